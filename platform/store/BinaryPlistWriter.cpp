#include "platform/store/BinaryPlistWriter.h"

#include "platform/foundation/Utf16.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace ns {
namespace {

// The high nibble of an object's marker byte.
constexpr uint8_t kInteger = 0x1;
constexpr uint8_t kData = 0x4;
constexpr uint8_t kAsciiString = 0x5;
constexpr uint8_t kUtf16String = 0x6;
constexpr uint8_t kArray = 0xA;
constexpr uint8_t kDictionary = 0xD;
constexpr uint8_t kFalse = 0x08;
constexpr uint8_t kTrue = 0x09;
constexpr uint8_t kReal64 = 0x23;
constexpr uint8_t kUid = 0x80;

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
    out.push_back(static_cast<uint8_t>(kInteger << 4 | std::countr_zero(width)));
    putBigEndian(out, value, width);
}

// A marker whose low nibble counts; 15 and more follow it as an integer object.
void putMarker(std::vector<uint8_t>& out, uint8_t kind, uint64_t count) {
    if (count < 0xF) {
        out.push_back(static_cast<uint8_t>(kind << 4 | count));
        return;
    }
    out.push_back(static_cast<uint8_t>(kind << 4 | 0xF));
    putUnsigned(out, count);
}

}  // namespace

BinaryPlistWriter::Ref BinaryPlistWriter::scalar(const std::vector<uint8_t>& encoded) {
    objects_.push_back({0, scalars_.size(), encoded.size(), {}});
    scalars_.insert(scalars_.end(), encoded.begin(), encoded.end());
    return objects_.size() - 1;
}

BinaryPlistWriter::Ref BinaryPlistWriter::string(std::string_view utf8) {
    if (auto found = strings_.find(std::string(utf8)); found != strings_.end()) {
        return found->second;
    }
    std::vector<uint8_t> encoded;
    const bool ascii = std::all_of(utf8.begin(), utf8.end(),
                                   [](char c) { return static_cast<uint8_t>(c) < 0x80; });
    if (ascii) {
        putMarker(encoded, kAsciiString, utf8.size());
        encoded.insert(encoded.end(), utf8.begin(), utf8.end());
    } else {
        const auto units = toUtf16(utf8);
        putMarker(encoded, kUtf16String, units.size());
        for (char16_t unit : units)
            putBigEndian(encoded, unit, 2);
    }
    const Ref ref = scalar(encoded);
    strings_.emplace(utf8, ref);
    return ref;
}

BinaryPlistWriter::Ref BinaryPlistWriter::integer(int64_t value) {
    std::vector<uint8_t> encoded;
    if (value >= 0) {
        putUnsigned(encoded, static_cast<uint64_t>(value));
    } else {
        // Only eight-byte integers are signed in this format.
        encoded.push_back(static_cast<uint8_t>(kInteger << 4 | 3));
        putBigEndian(encoded, static_cast<uint64_t>(value), 8);
    }
    return scalar(encoded);
}

BinaryPlistWriter::Ref BinaryPlistWriter::real(double value) {
    std::vector<uint8_t> encoded{kReal64};
    putBigEndian(encoded, std::bit_cast<uint64_t>(value), 8);
    return scalar(encoded);
}

BinaryPlistWriter::Ref BinaryPlistWriter::boolean(bool value) {
    return scalar({value ? kTrue : kFalse});
}

BinaryPlistWriter::Ref BinaryPlistWriter::data(std::span<const uint8_t> bytes) {
    std::vector<uint8_t> encoded;
    putMarker(encoded, kData, bytes.size());
    encoded.insert(encoded.end(), bytes.begin(), bytes.end());
    return scalar(encoded);
}

BinaryPlistWriter::Ref BinaryPlistWriter::uid(uint64_t value) {
    if (auto found = uids_.find(value); found != uids_.end()) return found->second;
    const size_t width = widthFor(value);
    std::vector<uint8_t> encoded{static_cast<uint8_t>(kUid | (width - 1))};
    putBigEndian(encoded, value, width);
    const Ref ref = scalar(encoded);
    uids_.emplace(value, ref);
    return ref;
}

BinaryPlistWriter::Ref BinaryPlistWriter::reserve() {
    objects_.push_back({kArray, 0, 0, {}});
    return objects_.size() - 1;
}

void BinaryPlistWriter::setArray(Ref at, std::vector<Ref> members) {
    objects_[at] = {kArray, 0, 0, std::move(members)};
}

std::vector<BinaryPlistWriter::Ref> BinaryPlistWriter::entryRefs(
    const std::vector<std::pair<std::string_view, Ref>>& entries) {
    std::vector<Ref> refs(entries.size() * 2);
    for (size_t i = 0; i < entries.size(); ++i) {
        refs[i] = string(entries[i].first);
        refs[entries.size() + i] = entries[i].second;
    }
    return refs;
}

void BinaryPlistWriter::setDictionary(
    Ref at, const std::vector<std::pair<std::string_view, Ref>>& entries) {
    auto refs = entryRefs(entries);
    objects_[at] = {kDictionary, 0, 0, std::move(refs)};
}

BinaryPlistWriter::Ref BinaryPlistWriter::array(std::vector<Ref> members) {
    const Ref at = reserve();
    setArray(at, std::move(members));
    return at;
}

BinaryPlistWriter::Ref BinaryPlistWriter::dictionary(
    const std::vector<std::pair<std::string_view, Ref>>& entries) {
    const Ref at = reserve();
    setDictionary(at, entries);
    return at;
}

std::vector<uint8_t> BinaryPlistWriter::finish(Ref top) const {
    const size_t refWidth = widthFor(objects_.size());
    std::vector<uint8_t> out{'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    std::vector<uint64_t> offsets;
    offsets.reserve(objects_.size());
    for (const auto& object : objects_) {
        offsets.push_back(out.size());
        if (object.container == 0) {
            out.insert(out.end(), scalars_.begin() + static_cast<ptrdiff_t>(object.offset),
                       scalars_.begin() + static_cast<ptrdiff_t>(object.offset + object.length));
            continue;
        }
        const uint64_t count =
            object.container == kDictionary ? object.refs.size() / 2 : object.refs.size();
        putMarker(out, object.container, count);
        for (Ref ref : object.refs)
            putBigEndian(out, ref, refWidth);
    }
    const uint64_t tableStart = out.size();
    const size_t offsetWidth = widthFor(tableStart);
    for (uint64_t offset : offsets)
        putBigEndian(out, offset, offsetWidth);
    // Trailer: five unused bytes, the sort version, the two widths, then three counts.
    out.insert(out.end(), 6, 0);
    out.push_back(static_cast<uint8_t>(offsetWidth));
    out.push_back(static_cast<uint8_t>(refWidth));
    putBigEndian(out, objects_.size(), 8);
    putBigEndian(out, top, 8);
    putBigEndian(out, tableStart, 8);
    return out;
}

}  // namespace ns
