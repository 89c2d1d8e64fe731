#pragma once

#include <cstddef>
#include <string_view>

namespace ns {

// A look at the raw bytes of a property list before the property-list library parses them,
// for what that library cannot be trusted with: it aborts the process on a dictionary key
// holding U+0000, frees (and writes) a tree by recursing once per level of nesting, so a few
// megabytes of nested XML overflow the stack, and expands every shared reference of a binary
// list into a copy of its own (a few hundred bytes can stand for billions of nodes).
//
// `isSafe` says yes only for bytes of at most `maxBytes` that are
//  - a binary property list ("bplist00", as the library tells them apart) whose trailer and
//    offset table lie inside the file, whose objects all start inside it with their lengths
//    and references in range, whose strings hold no U+0000 and no surrogate outside a pair
//    (the library reads one differently from any other reader), whose references form no cycle,
//    whose containers nest at most kMaxNesting deep, and which expands to no more objects than
//    it has references (plus the top one). Writers share equal strings, numbers and
//    references, never a container, so every file they write passes; a container shared twice
//    is what makes a small file stand for a huge tree.
//  - or an XML property list without a NUL byte, read the way the library reads it (its
//    declarations, comments, quoted attribute values, character data sections), whose
//    dictionaries and arrays nest at most kMaxNesting deep. Anything the library's XML reader would stop at is turned away
//    here too; this check is stricter still and also turns away an embedded document type
//    definition, elements a property list does not have and closing tags that close nothing.
// Anything else (JSON, text, truncated lists) is no property list: no.
// Linear in the size of the bytes; never throws.
class PlistPrecheck {
  public:
    static constexpr size_t kMaxNesting = 512;
    // What a record or a settings file may come to when nobody says otherwise.
    static constexpr size_t kDefaultMaxBytes = 64u << 20;

    static bool isSafe(std::string_view bytes, size_t maxBytes = kDefaultMaxBytes);

    // Whether big-endian UTF-16 (an even number of bytes) holds no U+0000 and every surrogate
    // in a pair, high then low: the text of a binary list's UTF-16 string that the library
    // reads as any other reader does.
    static bool isSoundUtf16(std::string_view bigEndianUnits);
};

}  // namespace ns
