#pragma once

#include <cstddef>
#include <string_view>

namespace ns {

// A look at the raw bytes of a binary property list before the property-list library parses
// them, for what that library cannot be trusted with: it aborts the process on a dictionary key
// holding U+0000, recurses once per level of nesting, and expands every shared reference into
// a copy of its own (a few hundred bytes can stand for billions of nodes).
//
// `isSafe` says yes only for a binary property list whose trailer and offset table lie inside
// the file, whose objects all start inside it with their lengths and references in range,
// whose strings hold no U+0000, whose references form no cycle, whose containers nest at most
// kMaxNesting deep, and which expands to no more objects than it has references (plus the top
// one). Writers share equal strings, numbers and references, never a container, so every file
// they write passes; a container shared twice is what makes a small file stand for a huge tree.
// Bytes that are not a binary property list (XML, JSON, anything) are not its business: yes.
// Linear in the size of the bytes; never throws.
class PlistPrecheck {
  public:
    static constexpr size_t kMaxNesting = 512;

    static bool isSafe(std::string_view bytes);
};

}  // namespace ns
