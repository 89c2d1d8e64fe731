/*
 * Builds a binary property list in memory and lays it out in finish. Each scalar is encoded at
 * once into scalars_ and recorded in objects_ as a byte range; each container is recorded as a run
 * of refs_, and reserve gives a container its Ref before its members exist, to be filled by
 * setContainer or setDictionary. Equal strings, and equal UIDs within the table, share one object.
 * finish sizes everything first, then writes the header, the objects in creation order, the offset
 * table and the trailer into one buffer of exactly that size.
 */
#include "platform/store/BinaryPlistWriter.h"

#include "platform/foundation/Utf16.h"
#include "platform/store/BinaryPlistFormat.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace ns {
namespace {

using namespace bplist;

// Most significant byte first: 0x1234 at width 2 gives 12 34.
void putBigEndian(std::vector<uint8_t>& out, uint64_t value, size_t width) {
    for (size_t i = width; i-- > 0;)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// 1, 2, 4 or 8: the fewest bytes of those that hold `value`.
size_t widthFor(uint64_t value) {
    if (value <= 0xFF) return 1;
    if (value <= 0xFFFF) return 2;
    if (value <= 0xFFFFFFFF) return 4;
    return 8;
}

void putUnsigned(std::vector<uint8_t>& out, uint64_t value) {
    const size_t width = widthFor(value);
    // The low nibble is log2 of the width: 300 takes two bytes and is written 0x11 01 2C.
    out.push_back(static_cast<uint8_t>(kInteger << 4 | std::countr_zero(width)));
    putBigEndian(out, value, width);
}

// A marker whose low nibble counts; 15 and more follow it as an integer object.
void putMarker(std::vector<uint8_t>& out, uint8_t kind, uint64_t count) {
    // Counts up to 14 fit the nibble; twenty data bytes, for instance, get 0x4F and then the
    // integer 0x10 0x14.
    if (count < 0xF) {
        out.push_back(static_cast<uint8_t>(kind << 4 | count));
        return;
    }
    out.push_back(static_cast<uint8_t>(kind << 4 | 0xF));
    putUnsigned(out, count);
}

}  // namespace

BinaryPlistWriter::Ref BinaryPlistWriter::scalarFrom(uint64_t start) {
    // Objects made here are scalars, container 0, spanning the bytes appended since start; the Ref
    // is their index in objects_.
    objects_.push_back({0, start, scalars_.size() - start});
    return objects_.size() - 1;
}

BinaryPlistWriter::Ref BinaryPlistWriter::string(std::string_view utf8) {
    // The same text always answers the same Ref, so repeated dictionary keys are written once.
    if (auto found = strings_.find(utf8); found != strings_.end()) return found->second;
    const Ref ref = distinctString(utf8);
    strings_.emplace(utf8, ref);
    return ref;
}

BinaryPlistWriter::Ref BinaryPlistWriter::distinctString(std::string_view utf8) {
    const uint64_t start = scalars_.size();
    // Any byte of 0x80 or more sends the whole text to UTF-16, whose count is in code units.
    const bool ascii = std::all_of(utf8.begin(), utf8.end(),
                                   [](char c) { return static_cast<uint8_t>(c) < 0x80; });
    if (ascii) {
        putMarker(scalars_, kAsciiString, utf8.size());
        scalars_.insert(scalars_.end(), utf8.begin(), utf8.end());
    } else {
        const auto units = toUtf16(utf8);
        putMarker(scalars_, kUtf16String, units.size());
        for (char16_t unit : units)
            putBigEndian(scalars_, unit, 2);
    }
    return scalarFrom(start);
}

BinaryPlistWriter::Ref BinaryPlistWriter::integer(int64_t value) {
    const uint64_t start = scalars_.size();
    if (value >= 0) {
        putUnsigned(scalars_, static_cast<uint64_t>(value));
    } else {
        // Only eight-byte integers are signed in this format.
        scalars_.push_back(static_cast<uint8_t>(kInteger << 4 | 3));
        // Two's complement in eight bytes: -1 becomes 0x13 and eight 0xFF bytes.
        putBigEndian(scalars_, static_cast<uint64_t>(value), 8);
    }
    return scalarFrom(start);
}

BinaryPlistWriter::Ref BinaryPlistWriter::real(double value) {
    const uint64_t start = scalars_.size();
    // Every real takes eight bytes, even one a float would hold.
    scalars_.push_back(kReal64);
    putBigEndian(scalars_, std::bit_cast<uint64_t>(value), 8);
    return scalarFrom(start);
}

BinaryPlistWriter::Ref BinaryPlistWriter::boolean(bool value) {
    const uint64_t start = scalars_.size();
    scalars_.push_back(value ? kTrue : kFalse);
    return scalarFrom(start);
}

BinaryPlistWriter::Ref BinaryPlistWriter::data(std::span<const uint8_t> bytes) {
    const uint64_t start = scalars_.size();
    putMarker(scalars_, kData, bytes.size());
    scalars_.insert(scalars_.end(), bytes.begin(), bytes.end());
    return scalarFrom(start);
}

BinaryPlistWriter::Ref BinaryPlistWriter::uid(uint64_t value) {
    // A UID this far past every object made so far names no place in a table; it is written
    // as it comes rather than making room for it.
    const bool tabled = value <= objects_.size() + 1024;
    if (tabled && value < uids_.size() && uids_[value] != kNone) return uids_[value];
    const uint64_t start = scalars_.size();
    const size_t width = widthFor(value);
    // The low nibble is the width less one; widthFor gives 1, 2, 4 or 8, so it is 0, 1, 3 or 7.
    scalars_.push_back(static_cast<uint8_t>(kUid << 4 | (width - 1)));
    putBigEndian(scalars_, value, width);
    const Ref ref = scalarFrom(start);
    if (tabled) {
        // The table at least doubles, new slots holding kNone, so repeated growth stays amortized.
        if (value >= uids_.size()) uids_.resize(std::max<size_t>(value + 1, uids_.size() * 2), kNone);
        uids_[value] = ref;
    }
    return ref;
}

void BinaryPlistWriter::reserveCapacity(size_t objects, size_t refs, size_t scalarBytes) {
    objects_.reserve(objects);
    refs_.reserve(refs);
    scalars_.reserve(scalarBytes);
}

BinaryPlistWriter::Ref BinaryPlistWriter::reserve() {
    // A placeholder empty array; one never filled is written as an empty array.
    objects_.push_back({kArray, 0, 0});
    return objects_.size() - 1;
}

void BinaryPlistWriter::setContainer(Ref at, uint8_t kind, std::span<const Ref> refs,
                                     std::span<const Ref> moreRefs) {
    // A container's references are one contiguous run of refs_, the first span then the second, so
    // a dictionary's keys come before its values.
    objects_[at] = {kind, refs_.size(), refs.size() + moreRefs.size()};
    refs_.insert(refs_.end(), refs.begin(), refs.end());
    refs_.insert(refs_.end(), moreRefs.begin(), moreRefs.end());
}

void BinaryPlistWriter::setDictionary(
    Ref at, const std::vector<std::pair<std::string_view, Ref>>& entries) {
    // Keys fill the first half and values the second; each key becomes a shared string.
    std::vector<Ref> refs(entries.size() * 2);
    for (size_t i = 0; i < entries.size(); ++i) {
        refs[i] = string(entries[i].first);
        refs[entries.size() + i] = entries[i].second;
    }
    setContainer(at, kDictionary, refs);
}

BinaryPlistWriter::Ref BinaryPlistWriter::array(std::initializer_list<Ref> members) {
    return array(std::span<const Ref>(members.begin(), members.size()));
}

BinaryPlistWriter::Ref BinaryPlistWriter::array(std::span<const Ref> members) {
    const Ref at = reserve();
    setContainer(at, kArray, members);
    return at;
}

void BinaryPlistWriter::setDictionary(Ref at, std::span<const Ref> keys,
                                      std::span<const Ref> values) {
    setContainer(at, kDictionary, keys, values);
}

BinaryPlistWriter::Ref BinaryPlistWriter::dictionary(std::span<const Ref> keys,
                                                     std::span<const Ref> values) {
    const Ref at = reserve();
    setDictionary(at, keys, values);
    return at;
}

BinaryPlistWriter::Ref BinaryPlistWriter::dictionary(
    const std::vector<std::pair<std::string_view, Ref>>& entries) {
    const Ref at = reserve();
    setDictionary(at, entries);
    return at;
}

std::vector<uint8_t> BinaryPlistWriter::finish(Ref top) const {
    // Every reference is below the object count, so the width that holds the count holds them all.
    const size_t refWidth = widthFor(objects_.size());
    const auto markerSize = [](uint64_t count) -> size_t {
        // A count of 15 or more takes the marker, an integer marker and the integer: 20 takes
        // three bytes.
        return count < 0xF ? 1 : 2 + widthFor(count);
    };
    // The objects' sizes are added up twice, for the file's size first and for its table of
    // places last, rather than kept: a large record has millions of them.
    const auto objectSize = [&](const Object& object) -> uint64_t {
        if (object.container == 0) return object.length;
        // A dictionary records two references per entry but counts entries.
        const uint64_t count = object.container == kDictionary ? object.length / 2 : object.length;
        return markerSize(count) + object.length * refWidth;
    };
    uint64_t size = kHeaderSize;
    for (const Object& object : objects_)
        size += objectSize(object);
    // A one-letter ASCII string (two bytes) and an array of it (one plus one) put the table at 12,
    // with one-byte offsets and a 46-byte file.
    const uint64_t tableStart = size;
    // Every offset lies below tableStart, so this width holds them all.
    const size_t offsetWidth = widthFor(tableStart);
    // Zero-filled, so the trailer bytes skipped below stay zero.
    std::vector<uint8_t> out(tableStart + objects_.size() * offsetWidth + kTrailerSize);

    uint8_t* at = out.data();
    const auto put = [&at](uint64_t value, size_t width) {
        for (size_t i = width; i-- > 0;)
            *at++ = static_cast<uint8_t>(value >> (8 * i));
    };
    std::memcpy(at, "bplist00", kHeaderSize);
    at += kHeaderSize;
    for (const Object& object : objects_) {
        if (object.container == 0) {
            std::memcpy(at, scalars_.data() + object.start, object.length);
            at += object.length;
            continue;
        }
        const uint64_t count = object.container == kDictionary ? object.length / 2 : object.length;
        if (count < 0xF) {
            *at++ = static_cast<uint8_t>(object.container << 4 | count);
        } else {
            *at++ = static_cast<uint8_t>(object.container << 4 | 0xF);
            const size_t width = widthFor(count);
            *at++ = static_cast<uint8_t>(kInteger << 4 | std::countr_zero(width));
            put(count, width);
        }
        for (uint64_t i = 0; i < object.length; ++i)
            put(refs_[object.start + i], refWidth);
    }
    uint64_t offset = kHeaderSize;
    // The second pass over the sizes yields each object's offset in order.
    for (const Object& object : objects_) {
        put(offset, offsetWidth);
        offset += objectSize(object);
    }
    // Trailer: five unused bytes, the sort version, the two widths, then three counts.
    at += 6;
    *at++ = static_cast<uint8_t>(offsetWidth);
    *at++ = static_cast<uint8_t>(refWidth);
    put(objects_.size(), 8);
    put(top, 8);
    put(tableStart, 8);
    return out;
}

}  // namespace ns
