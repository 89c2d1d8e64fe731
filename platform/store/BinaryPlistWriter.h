#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ns {

// Writes a binary property list ("bplist00") in time and memory linear in what it holds.
//
// The property-list library reads these files; its own writer looks every object up in a table
// of fixed size to share equal ones, which makes a record of a few hundred thousand values take
// minutes. Here the caller decides what is shared: equal strings and UIDs are written once
// (scalars only, so a reader never meets a container twice), everything else as it comes.
//
// Objects are referred to by the `Ref` their maker returns; a container may name objects made
// after it by reserving its place first (`reserve`, then `setDictionary`).
class BinaryPlistWriter {
  public:
    using Ref = uint64_t;

    Ref string(std::string_view utf8);
    // A string the caller already shares itself (it never asks twice for the same text): it is
    // neither looked up nor remembered.
    Ref distinctString(std::string_view utf8);
    Ref integer(int64_t value);
    Ref real(double value);
    Ref boolean(bool value);
    Ref data(std::span<const uint8_t> bytes);
    Ref uid(uint64_t value);

    Ref array(std::initializer_list<Ref> members);
    Ref array(std::span<const Ref> members);
    // Keys are strings, shared like every other string.
    Ref dictionary(const std::vector<std::pair<std::string_view, Ref>>& entries);
    // Keys made already (by `string`), each with the value at its place in `values`.
    Ref dictionary(std::span<const Ref> keys, std::span<const Ref> values);

    // Room for what is to come, at most this much: memory not used is never touched, and
    // tables that do not grow are not copied.
    void reserveCapacity(size_t objects, size_t refs, size_t scalarBytes);

    Ref reserve();
    void setDictionary(Ref at, const std::vector<std::pair<std::string_view, Ref>>& entries);
    void setDictionary(Ref at, std::span<const Ref> keys, std::span<const Ref> values);

    // The whole file, with `top` as its root object.
    std::vector<uint8_t> finish(Ref top) const;

  private:
    // A scalar's encoded bytes are in `scalars_` at [start, start + length); a container's
    // marker kind is kArray or kDictionary and its references are in `refs_` at
    // [start, start + length) (a dictionary's keys first, then its values). Everything lives in
    // these flat tables, so a value costs no allocation of its own.
    struct Object {
        uint8_t container = 0;
        uint64_t start = 0;
        uint64_t length = 0;
    };

    // Ends the scalar whose bytes were appended to `scalars_` since `start`.
    Ref scalarFrom(uint64_t start);
    // A dictionary's references are its keys, then its values.
    void setContainer(Ref at, uint8_t kind, std::span<const Ref> refs,
                      std::span<const Ref> moreRefs = {});

    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };

    std::vector<Object> objects_;
    std::vector<uint8_t> scalars_;
    std::vector<Ref> refs_;
    std::unordered_map<std::string, Ref, TextHash, std::equal_to<>> strings_;
    // UID values are places in an archive's object table, so they are dense: a UID's object is
    // found by its value (kNone where there is none yet).
    static constexpr Ref kNone = ~Ref{0};
    std::vector<Ref> uids_;
};

}  // namespace ns
