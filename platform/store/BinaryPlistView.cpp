/*
 * Reads values out of a binary property list where they stand. open checks the magic and trailer
 * and records the widths, the object count, the top and the offset table; every accessor then goes
 * from a Ref through offsetOf and objectAt to the bytes it reads, checking bounds on the way.
 * isSound is the one whole-list pass: it sweeps the objects in offset-table order through
 * isSoundObject, marking containers in an ObjectBits, then lets Reachable descend from the top to
 * refuse repeated or overdeep containers.
 */
#include "platform/store/BinaryPlistView.h"

#include "platform/foundation/PlistPrecheck.h"
#include "platform/foundation/Utf16.h"
#include "platform/store/BinaryPlistFormat.h"

#include <bit>
#include <cstring>
#include <vector>

namespace ns {
namespace {

using namespace bplist;

// Offsets and references take one to eight bytes, as the trailer says; the library reads every
// such width (its writer takes three bytes where three are enough).
bool isWidth(size_t width) {
    // A width of zero reads nothing, and more than eight bytes cannot fit a uint64_t, so open
    // refuses both.
    return width >= 1 && width <= 8;
}

bool isContainer(uint8_t kind) {
    return kind == kArray || kind == kSet || kind == kDictionary;
}

// The deepest container Reachable accepts, the top counting as depth 1.
constexpr size_t kMaxNesting = 512;

}  // namespace

std::optional<BinaryPlistView> BinaryPlistView::open(std::span<const uint8_t> bytes) {
    // Forty bytes at least, the magic and the 32-byte trailer, so the trailer reads below never
    // leave the bytes.
    if (bytes.size() < kHeaderSize + kTrailerSize ||
        std::memcmp(bytes.data(), "bplist00", kHeaderSize) != 0) {
        return std::nullopt;
    }
    BinaryPlistView view(bytes);
    const uint64_t trailer = bytes.size() - kTrailerSize;
    // Bytes 6 and 7 of the trailer; the sort version before them is not read.
    view.offsetWidth_ = bytes[trailer + 6];
    view.refWidth_ = bytes[trailer + 7];
    if (!isWidth(view.offsetWidth_) || !isWidth(view.refWidth_)) return std::nullopt;
    // Each of these reads lies inside the trailer, so its optional always holds a value.
    view.objectCount_ = *view.bigEndian(trailer + 8, 8);
    view.top_ = *view.bigEndian(trailer + 16, 8);
    view.offsetTable_ = *view.bigEndian(trailer + 24, 8);
    // These checks let offsetOf read the table unchecked: it starts after the magic, ends before
    // the trailer and holds objectCount_ entries; three one-byte offsets with the table at byte 20
    // need bytes 20 to 22 before the trailer.
    if (view.top_ >= view.objectCount_ || view.offsetTable_ < kHeaderSize || view.offsetTable_ > trailer ||
        view.objectCount_ > (trailer - view.offsetTable_) / view.offsetWidth_) {
        return std::nullopt;
    }
    return view;
}

std::optional<uint64_t> BinaryPlistView::contentBytes(const Object& object) const {
    // Counts past the size of the file are no counts, and cannot overflow what follows.
    if (object.count > bytes_.size()) return std::nullopt;
    switch (object.kind) {
        case kSimple:
            return 0;
        case kInteger:
        case kReal:
            // Integers and reals take 2^low bytes, one to eight; a nibble above 3, such as a
            // sixteen-byte integer, is refused.
            return object.low > 3 ? std::nullopt : std::optional<uint64_t>(uint64_t{1} << object.low);
        case kData:
        case kAsciiString:
            return object.count;
        case kUtf16String:
            return 2 * object.count;
        case kUid:
            return uint64_t{object.low} + 1;
        case kArray:
        case kSet:
            return object.count * refWidth_;
        case kDictionary:
            return 2 * object.count * refWidth_;
        default:
            return std::nullopt;
    }
}

std::optional<std::string> BinaryPlistView::string(Ref ref) const {
    const auto header = object(ref);
    if (!header) return std::nullopt;
    // objectAt only moves contents past a count it has read within the bytes, so contents never
    // passes their end and this cannot wrap.
    const uint64_t available = bytes_.size() - header->contents;
    if (header->kind == kAsciiString) {
        if (header->count > available) return std::nullopt;
        return std::string(reinterpret_cast<const char*>(bytes_.data() + header->contents),
                           header->count);
    }
    if (header->kind == kUtf16String) {
        // Two bytes per unit; comparing with half of what remains keeps 2 * count from
        // overflowing.
        if (header->count > available / 2) return std::nullopt;
        std::u16string units(header->count, u'\0');
        for (uint64_t i = 0; i < header->count; ++i)
            units[i] = static_cast<char16_t>(*bigEndian(header->contents + 2 * i, 2));
        return toUtf8(units);
    }
    return std::nullopt;
}

bool BinaryPlistView::textEquals(Ref ref, std::string_view utf8) const {
    const auto header = object(ref);
    return header && textEquals(*header, utf8);
}

bool BinaryPlistView::textEquals(const Object& object, std::string_view utf8) const {
    const Object* header = &object;
    const uint64_t available = bytes_.size() - header->contents;
    if (header->kind == kAsciiString) {
        return header->count == utf8.size() && header->count <= available &&
               std::memcmp(bytes_.data() + header->contents, utf8.data(), utf8.size()) == 0;
    }
    if (header->kind != kUtf16String || header->count > available / 2) return false;
    // Each unit (or pair) is encoded as it comes and compared with the text at that place.
    size_t at = 0;
    // Encodes one code point as UTF-8 and checks it against utf8 at `at`, advancing on a match;
    // `at` never passes utf8.size(), so the subtraction cannot wrap.
    const auto matches = [&](char32_t codePoint) {
        char encoded[4];
        size_t length = 0;
        if (codePoint < 0x80) {
            encoded[length++] = static_cast<char>(codePoint);
        } else if (codePoint < 0x800) {
            encoded[length++] = static_cast<char>(0xC0 | codePoint >> 6);
            encoded[length++] = static_cast<char>(0x80 | (codePoint & 0x3F));
        } else if (codePoint < 0x10000) {
            encoded[length++] = static_cast<char>(0xE0 | codePoint >> 12);
            encoded[length++] = static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
            encoded[length++] = static_cast<char>(0x80 | (codePoint & 0x3F));
        } else {
            encoded[length++] = static_cast<char>(0xF0 | codePoint >> 18);
            encoded[length++] = static_cast<char>(0x80 | (codePoint >> 12 & 0x3F));
            encoded[length++] = static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
            encoded[length++] = static_cast<char>(0x80 | (codePoint & 0x3F));
        }
        if (utf8.size() - at < length || std::memcmp(utf8.data() + at, encoded, length) != 0)
            return false;
        at += length;
        return true;
    };
    for (uint64_t i = 0; i < header->count; ++i) {
        const auto unit = static_cast<char32_t>(*bigEndian(header->contents + 2 * i, 2));
        char32_t codePoint = unit;
        // A high surrogate followed by a low one is one code point: D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600, encoded F0 9F 98 80.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < header->count) {
            const auto next = static_cast<char32_t>(*bigEndian(header->contents + 2 * i + 2, 2));
            if (next >= 0xDC00 && next <= 0xDFFF) {
                codePoint = 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00);
                ++i;
            }
        }
        // An unpaired surrogate is compared as the encoding of U+FFFD.
        if (codePoint >= 0xD800 && codePoint <= 0xDFFF) codePoint = 0xFFFD;
        if (!matches(codePoint)) return false;
    }
    // Matching every unit is not enough; utf8 must have no bytes left over.
    return at == utf8.size();
}

std::optional<int64_t> BinaryPlistView::integer(Ref ref) const {
    const auto header = object(ref);
    // Eight-byte integers are signed; shorter ones are not. Sixteen-byte ones are not read.
    if (!header || header->kind != kInteger || header->low > 3) return std::nullopt;
    // One, two or four bytes read as nonnegative; an eight-byte value with its top bit set turns
    // negative in the cast, so eight 0xFF bytes give -1.
    const auto value = bigEndian(header->contents, size_t{1} << header->low);
    if (!value) return std::nullopt;
    return static_cast<int64_t>(*value);
}

std::optional<double> BinaryPlistView::real(Ref ref) const {
    const auto header = object(ref);
    if (!header || header->kind != kReal) return std::nullopt;
    // A low nibble of 2 is a four-byte float, widened to double; 3 is a double.
    if (header->low == 2) {
        const auto bits = bigEndian(header->contents, 4);
        if (!bits) return std::nullopt;
        return std::bit_cast<float>(static_cast<uint32_t>(*bits));
    }
    if (header->low == 3) {
        const auto bits = bigEndian(header->contents, 8);
        if (!bits) return std::nullopt;
        return std::bit_cast<double>(*bits);
    }
    return std::nullopt;
}

std::optional<bool> BinaryPlistView::boolean(Ref ref) const {
    const auto header = object(ref);
    // Booleans are the whole markers kFalse (0x08) and kTrue (0x09): kind 0 with low 8 or 9.
    if (!header || header->kind != kSimple || (header->low != 0x8 && header->low != 0x9)) {
        return std::nullopt;
    }
    return header->low == 0x9;
}

std::optional<uint64_t> BinaryPlistView::uid(Ref ref) const {
    const auto header = object(ref);
    return header ? uid(*header) : std::nullopt;
}

std::optional<uint64_t> BinaryPlistView::uid(const Object& object) const {
    // Low nibble 0 to 7 means one to eight bytes; bigEndian answers nullopt when they run past the
    // end.
    if (object.kind != kUid || object.low > 7) return std::nullopt;
    return bigEndian(object.contents, size_t{object.low} + 1);
}

std::optional<std::span<const uint8_t>> BinaryPlistView::data(Ref ref) const {
    const auto header = object(ref);
    // The span answered points into the caller's bytes.
    if (!header || header->kind != kData || header->count > bytes_.size() - header->contents) {
        return std::nullopt;
    }
    return bytes_.subspan(header->contents, header->count);
}

std::optional<BinaryPlistView::Ref> BinaryPlistView::arrayMember(Ref array, uint64_t index) const {
    const auto header = this->object(array);
    // The property-list library reads a set as an array; so does every reader here.
    if (!header || (header->kind != kArray && header->kind != kSet) || index >= header->count)
        return std::nullopt;
    // reference checks the slot against the bytes that remain, so a count running past the file
    // answers nullopt.
    return reference(header->contents, index);
}

std::optional<uint64_t> BinaryPlistView::containerCount(Ref container) const {
    const auto header = object(container);
    if (!header || !isContainer(header->kind)) return std::nullopt;
    return header->count;
}

std::optional<BinaryPlistView::Ref> BinaryPlistView::dictionaryKeyAt(Ref dictionary,
                                                                    uint64_t index) const {
    const auto header = object(dictionary);
    if (!header || header->kind != kDictionary || index >= header->count) return std::nullopt;
    return reference(header->contents, index);
}

std::optional<BinaryPlistView::Ref> BinaryPlistView::dictionaryValueAt(Ref dictionary,
                                                                      uint64_t index) const {
    const auto header = object(dictionary);
    if (!header || header->kind != kDictionary || index >= header->count) return std::nullopt;
    // Values follow all the keys: with three entries, value 1 is reference 4.
    return reference(header->contents, header->count + index);
}

std::optional<BinaryPlistView::Ref> BinaryPlistView::dictionaryValue(Ref dictionary,
                                                                    std::string_view key) const {
    const auto header = object(dictionary);
    // One bound covers every key and value reference up front; the loop is linear in the entries,
    // the first matching key wins, and a key that is not a string never matches.
    if (!header || header->kind != kDictionary ||
        header->count > (bytes_.size() - header->contents) / (2 * refWidth_)) {
        return std::nullopt;
    }
    for (uint64_t i = 0; i < header->count; ++i) {
        const auto keyRef = reference(header->contents, i);
        if (!keyRef) return std::nullopt;
        if (textEquals(*keyRef, key)) return reference(header->contents, header->count + i);
    }
    return std::nullopt;
}

// One object of isSound, standing at `offset` with room up to `end`.
bool BinaryPlistView::isSoundObject(uint64_t offset, uint64_t end) const {
    // The caller passes a nonzero offset from offsetOf, below end, so objectAt's first read is
    // inside the bytes.
    const auto object = objectAt(offset);
    if (!object) return false;
    const auto length = contentBytes(*object);
    // The contents must end by `end`, the next object's offset or the offset table.
    if (!length || object->contents > end || end - object->contents < *length) return false;
    const auto* contents = bytes_.data() + object->contents;
    switch (object->kind) {
        case kSimple:
            return object->low == 0x8 || object->low == 0x9;
        case kReal:
            return object->low == 2 || object->low == 3;
        case kInteger:
        case kData:
            return true;
        case kAsciiString:
            return std::memchr(contents, 0, *length) == nullptr;
        case kUtf16String:
            // The library reads an empty one as no string at all.
            return object->count > 0 &&
                   PlistPrecheck::isSoundUtf16({reinterpret_cast<const char*>(contents), *length});
        case kUid:
            // Larger ones the library refuses.
            return object->low <= 7 && *bigEndian(object->contents, object->low + 1) <= UINT32_MAX;
        case kArray:
        case kSet:
        case kDictionary: {
            // Every reference must name an object; for a dictionary the first count references are
            // keys and must point at an ASCII or UTF-16 string, while values are only
            // range-checked.
            const uint64_t references = referenceCount(*object);
            const uint64_t keys = object->kind == kDictionary ? object->count : 0;
            for (uint64_t i = 0; i < references; ++i) {
                const uint64_t ref = readBigEndian(contents + i * refWidth_, refWidth_);
                if (ref >= objectCount_) return false;
                if (i >= keys) continue;
                const uint64_t key = offsetOf(ref);
                // offsetOf answers 0 for a bad place, which reads as kind 0 and is refused.
                const uint8_t kind = key != 0 ? bytes_[key] >> 4 : 0;
                if (kind != kAsciiString && kind != kUtf16String) return false;
            }
            return true;
        }
        default:
            return false;
    }
}

// A bit per object.
class ObjectBits {
  public:
    // Words round up: 65 objects take two.
    explicit ObjectBits(uint64_t objects) : words_((objects + 63) / 64, 0) {}
    bool test(uint64_t object) const { return (words_[object / 64] >> (object % 64) & 1) != 0; }
    void set(uint64_t object) { words_[object / 64] |= uint64_t{1} << (object % 64); }

  private:
    std::vector<uint64_t> words_;
};

// The containers reached from the top, each once (the sweep of isSound has marked which
// objects are containers, so only those are looked at again).
class BinaryPlistView::Reachable {
  public:
    Reachable(const BinaryPlistView& view, const ObjectBits& containers)
        : view_(view), containers_(containers), reached_(view.objectCount_) {}

    // Every object is sound (see isSound) by now.
    bool visit(Ref ref, size_t depth) {
        if (!containers_.test(ref)) return true;
        // A container reached a second time means a cycle or sharing, and fails the whole list, as
        // does passing kMaxNesting.
        if (reached_.test(ref) || depth > kMaxNesting) return false;
        reached_.set(ref);
        // Not checked here because the sweep has already read this object and its references.
        const auto object = view_.objectAt(view_.offsetOf(ref));
        const uint64_t references = referenceCount(*object);
        for (uint64_t i = 0; i < references; ++i) {
            if (!visit(readBigEndian(view_.bytes_.data() + object->contents + i * view_.refWidth_,
                                     view_.refWidth_),
                       depth + 1)) {
                return false;
            }
        }
        return true;
    }

  private:
    const BinaryPlistView& view_;
    const ObjectBits& containers_;
    ObjectBits reached_;
};

bool BinaryPlistView::isSound() const {
    try {
        // ObjectBits allocates a bit per object here and Reachable another; bad_alloc from a huge
        // object count becomes false below.
        ObjectBits containers(objectCount_);
        uint64_t offset = offsetOf(0);
        for (Ref ref = 0; ref < objectCount_; ++ref) {
            // An object's room ends at the next object's offset, or at the offset table for the
            // last, so offsets must strictly increase.
            const uint64_t next = ref + 1 < objectCount_ ? offsetOf(ref + 1) : offsetTable_;
            if (offset == 0 || next <= offset || !isSoundObject(offset, next)) return false;
            if (isContainer(bytes_[offset] >> 4)) containers.set(ref);
            offset = next;
        }
        // The tree is walked only after every object passed, since Reachable relies on those
        // checks.
        return Reachable(*this, containers).visit(top_, 1);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace ns
