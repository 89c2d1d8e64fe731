#pragma once

#include "platform/store/BinaryPlistFormat.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ns {

// Random access into a binary property list ("bplist00") held in memory: an object is read
// where it stands, found through the offset table, and nothing else of the list is looked at.
// For a few values of a large list, where parsing all of it would cost far more.
//
// Every read checks its bounds and answers nullopt (or false) for what is missing, out of range
// or of another kind; nothing a read answers allocates but the text `string` returns. The
// caller's bytes must outlive the view.
class BinaryPlistView {
  public:
    using Ref = uint64_t;

    // nullopt when the bytes are not a binary property list with a sound trailer.
    static std::optional<BinaryPlistView> open(std::span<const uint8_t> bytes);

    Ref top() const { return top_; }
    size_t size() const { return bytes_.size(); }

    // Whether the whole list is one the property-list library reads back exactly as written,
    // laid out as writers lay it out:
    //  - the objects stand one after another in the order of the offset table, each within the
    //    room before the next one (or before the table);
    //  - each is a boolean, an integer of one to eight bytes, a real of four or eight, data, an
    //    ASCII string without U+0000, a UTF-16 string that is not empty and holds no U+0000
    //    and no surrogate outside a pair (the library reads those its own way), a UID of one
    //    to eight bytes below 2^32, or an array, a set or a dictionary whose references are in
    //    range and whose keys are strings: no null or fill marker, no date, no other kind;
    //  - from the top, no container is reached twice (no cycle, and no shared container, which
    //    lets a small file stand for a huge tree) nor nested more than 512 deep.
    // Every writer's file passes. Linear in the size of the list, recursing once per level of
    // nesting; what it allocates is two bits per object.
    bool isSound() const;

    // An object's marker kind (high nibble, see BinaryPlistFormat.h), its low nibble, its count
    // (characters, bytes or members: the low nibble, or the integer after it when that is 0xF)
    // and where its contents start.
    struct Object {
        uint8_t kind = 0;
        uint8_t low = 0;
        uint64_t count = 0;
        uint64_t contents = 0;
    };
    std::optional<Object> object(Ref ref) const {
        const uint64_t offset = offsetOf(ref);
        if (offset == 0) return std::nullopt;
        return objectAt(offset);
    }
    // Reference `index` of a container: an array's or a set's members, a dictionary's keys and
    // then its values; nullopt past its end.
    std::optional<Ref> member(const Object& container, uint64_t index) const {
        if (index >= referenceCount(container)) return std::nullopt;
        return reference(container.contents, index);
    }

    // Scalars.
    std::optional<std::string> string(Ref ref) const;  // ASCII or UTF-16, as UTF-8
    // Whether `ref` is a string whose text is `utf8`, compared where it stands. UTF-16 is
    // compared as `string` would convert it where it holds no surrogate outside a pair.
    bool textEquals(Ref ref, std::string_view utf8) const;
    bool textEquals(const Object& object, std::string_view utf8) const;
    std::optional<int64_t> integer(Ref ref) const;
    std::optional<double> real(Ref ref) const;
    std::optional<bool> boolean(Ref ref) const;
    std::optional<uint64_t> uid(Ref ref) const;
    std::optional<uint64_t> uid(const Object& object) const;
    std::optional<std::span<const uint8_t>> data(Ref ref) const;

    // Containers. A set is read as an array, as the property-list library reads it.
    std::optional<Ref> arrayMember(Ref array, uint64_t index) const;
    // Entries in a dictionary, members in an array or a set; nullopt for anything else.
    std::optional<uint64_t> containerCount(Ref container) const;
    // The value of the first entry whose key is the string `key`.
    std::optional<Ref> dictionaryValue(Ref dictionary, std::string_view key) const;
    // The key and the value of entry `index`.
    std::optional<Ref> dictionaryKeyAt(Ref dictionary, uint64_t index) const;
    std::optional<Ref> dictionaryValueAt(Ref dictionary, uint64_t index) const;

  private:
    BinaryPlistView(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    // Read often and cheap, so defined here, where the optionals they hand on need not go
    // through memory.

    // `width` bytes at `at`, big-endian; the caller has checked that they are there.
    static uint64_t readBigEndian(const uint8_t* at, size_t width) {
        switch (width) {
            case 1:
                return at[0];
            case 2:
                return uint64_t{at[0]} << 8 | at[1];
            case 4:
                return uint64_t{at[0]} << 24 | uint64_t{at[1]} << 16 | uint64_t{at[2]} << 8 | at[3];
            default: {
                uint64_t value = 0;
                for (size_t i = 0; i < width; ++i)
                    value = value << 8 | at[i];
                return value;
            }
        }
    }
    std::optional<uint64_t> bigEndian(uint64_t at, size_t width) const {
        if (at > bytes_.size() || width > bytes_.size() - at) return std::nullopt;
        return readBigEndian(bytes_.data() + at, width);
    }
    // Where object `ref` stands; 0 (no place an object can stand) when nowhere.
    uint64_t offsetOf(Ref ref) const {
        if (ref >= objectCount_) return 0;
        const uint64_t offset =
            readBigEndian(bytes_.data() + offsetTable_ + ref * offsetWidth_, offsetWidth_);
        // Objects stand between the magic and the offset table.
        return offset >= kFirstOffset && offset < offsetTable_ ? offset : 0;
    }
    std::optional<Object> objectAt(uint64_t offset) const {
        Object object;
        object.kind = bytes_[offset] >> 4;
        object.low = bytes_[offset] & 0xF;
        object.count = object.low;
        object.contents = offset + 1;
        if (object.low == 0xF && countsFollow(object.kind)) {
            // The count is an integer object of one to eight bytes.
            if (object.contents >= bytes_.size()) return std::nullopt;
            const uint8_t marker = bytes_[object.contents];
            if (marker >> 4 != bplist::kInteger || (marker & 0xF) > 3) return std::nullopt;
            const size_t width = size_t{1} << (marker & 0xF);
            const auto count = bigEndian(object.contents + 1, width);
            if (!count) return std::nullopt;
            object.count = *count;
            object.contents += 1 + width;
        }
        return object;
    }
    // The reference at place `index` of the container whose references start at `contents`.
    std::optional<Ref> reference(uint64_t contents, uint64_t index) const {
        if (contents > bytes_.size() || index >= (bytes_.size() - contents) / refWidth_) {
            return std::nullopt;
        }
        return readBigEndian(bytes_.data() + contents + index * refWidth_, refWidth_);
    }
    // Entries or members, and references, of a container.
    static uint64_t referenceCount(const Object& container) {
        if (container.kind == bplist::kDictionary) return 2 * container.count;
        return container.kind == bplist::kArray || container.kind == bplist::kSet ? container.count : 0;
    }
    // Whether the low nibble counts what follows (0xF: an integer object after it tells).
    static bool countsFollow(uint8_t kind) {
        using namespace bplist;
        return kind == kData || kind == kAsciiString || kind == kUtf16String || kind == kArray ||
               kind == kSet || kind == kDictionary;
    }
    static constexpr uint64_t kFirstOffset = bplist::kHeaderSize;
    // Bytes of contents that `object` takes; nullopt when that cannot be.
    std::optional<uint64_t> contentBytes(const Object& object) const;
    // The checks of isSound, one object each.
    bool isSoundObject(uint64_t offset, uint64_t end) const;
    class Reachable;

    std::span<const uint8_t> bytes_;
    size_t offsetWidth_ = 0;
    size_t refWidth_ = 0;
    uint64_t objectCount_ = 0;
    Ref top_ = 0;
    uint64_t offsetTable_ = 0;
};

}  // namespace ns
