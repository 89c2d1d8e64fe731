#include "platform/store/BinaryPlistView.h"

#include "platform/foundation/Utf16.h"
#include "platform/store/BinaryPlistFormat.h"

#include <bit>
#include <cstring>

namespace ns {
namespace {

using namespace bplist;

bool isWidth(size_t width) {
    return width == 1 || width == 2 || width == 4 || width == 8;
}

// Whether the low nibble counts what follows (and 0xF means an integer object tells the count).
bool counts(uint8_t kind) {
    return kind == kData || kind == kAsciiString || kind == kUtf16String || kind == kArray ||
           kind == kSet || kind == kDictionary;
}

}  // namespace

std::optional<BinaryPlistView> BinaryPlistView::open(std::span<const uint8_t> bytes) {
    if (bytes.size() < kHeaderSize + kTrailerSize ||
        std::memcmp(bytes.data(), "bplist00", kHeaderSize) != 0) {
        return std::nullopt;
    }
    BinaryPlistView view(bytes);
    const uint64_t trailer = bytes.size() - kTrailerSize;
    view.offsetWidth_ = bytes[trailer + 6];
    view.refWidth_ = bytes[trailer + 7];
    if (!isWidth(view.offsetWidth_) || !isWidth(view.refWidth_)) return std::nullopt;
    view.objectCount_ = *view.bigEndian(trailer + 8, 8);
    view.top_ = *view.bigEndian(trailer + 16, 8);
    view.offsetTable_ = *view.bigEndian(trailer + 24, 8);
    if (view.top_ >= view.objectCount_ || view.offsetTable_ < kHeaderSize || view.offsetTable_ > trailer ||
        view.objectCount_ > (trailer - view.offsetTable_) / view.offsetWidth_) {
        return std::nullopt;
    }
    return view;
}

std::optional<uint64_t> BinaryPlistView::bigEndian(uint64_t at, size_t width) const {
    if (at > bytes_.size() || width > bytes_.size() - at) return std::nullopt;
    uint64_t value = 0;
    for (size_t i = 0; i < width; ++i)
        value = value << 8 | bytes_[at + i];
    return value;
}

std::optional<BinaryPlistView::Header> BinaryPlistView::header(Ref ref) const {
    if (ref >= objectCount_) return std::nullopt;
    const auto offset = bigEndian(offsetTable_ + ref * offsetWidth_, offsetWidth_);
    // Objects stand between the magic and the offset table.
    if (!offset || *offset < kHeaderSize || *offset >= offsetTable_) return std::nullopt;
    Header header;
    header.kind = bytes_[*offset] >> 4;
    header.low = bytes_[*offset] & 0xF;
    header.count = header.low;
    header.contents = *offset + 1;
    if (counts(header.kind) && header.low == 0xF) {
        const auto marker = bigEndian(header.contents, 1);
        if (!marker || *marker >> 4 != kInteger || (*marker & 0xF) > 3) return std::nullopt;
        const size_t width = size_t{1} << (*marker & 0xF);
        const auto count = bigEndian(header.contents + 1, width);
        if (!count) return std::nullopt;
        header.count = *count;
        header.contents += 1 + width;
    }
    return header;
}

std::optional<BinaryPlistView::Ref> BinaryPlistView::reference(uint64_t contents,
                                                               uint64_t index) const {
    if (contents > bytes_.size() || index >= (bytes_.size() - contents) / refWidth_) {
        return std::nullopt;
    }
    return bigEndian(contents + index * refWidth_, refWidth_);
}

std::optional<std::string> BinaryPlistView::string(Ref ref) const {
    const auto header = this->header(ref);
    if (!header) return std::nullopt;
    const uint64_t available = bytes_.size() - header->contents;
    if (header->kind == kAsciiString) {
        if (header->count > available) return std::nullopt;
        return std::string(reinterpret_cast<const char*>(bytes_.data() + header->contents),
                           header->count);
    }
    if (header->kind == kUtf16String) {
        if (header->count > available / 2) return std::nullopt;
        std::u16string units(header->count, u'\0');
        for (uint64_t i = 0; i < header->count; ++i)
            units[i] = static_cast<char16_t>(*bigEndian(header->contents + 2 * i, 2));
        return toUtf8(units);
    }
    return std::nullopt;
}

std::optional<int64_t> BinaryPlistView::integer(Ref ref) const {
    const auto header = this->header(ref);
    // Eight-byte integers are signed; shorter ones are not. Sixteen-byte ones are not read.
    if (!header || header->kind != kInteger || header->low > 3) return std::nullopt;
    const auto value = bigEndian(header->contents, size_t{1} << header->low);
    if (!value) return std::nullopt;
    return static_cast<int64_t>(*value);
}

std::optional<double> BinaryPlistView::real(Ref ref) const {
    const auto header = this->header(ref);
    if (!header || header->kind != kReal) return std::nullopt;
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
    const auto header = this->header(ref);
    if (!header || header->kind != kSimple || (header->low != 0x8 && header->low != 0x9)) {
        return std::nullopt;
    }
    return header->low == 0x9;
}

std::optional<uint64_t> BinaryPlistView::uid(Ref ref) const {
    const auto header = this->header(ref);
    if (!header || header->kind != kUid || header->low > 7) return std::nullopt;
    return bigEndian(header->contents, size_t{header->low} + 1);
}

std::optional<BinaryPlistView::Ref> BinaryPlistView::arrayMember(Ref array, uint64_t index) const {
    const auto header = this->header(array);
    // The property-list library reads a set as an array; so does every reader here.
    if (!header || (header->kind != kArray && header->kind != kSet) || index >= header->count)
        return std::nullopt;
    return reference(header->contents, index);
}

std::optional<BinaryPlistView::Ref> BinaryPlistView::dictionaryValue(Ref dictionary,
                                                                    std::string_view key) const {
    const auto header = this->header(dictionary);
    if (!header || header->kind != kDictionary ||
        header->count > (bytes_.size() - header->contents) / (2 * refWidth_)) {
        return std::nullopt;
    }
    for (uint64_t i = 0; i < header->count; ++i) {
        const auto keyRef = reference(header->contents, i);
        if (!keyRef) return std::nullopt;
        if (string(*keyRef) == key) return reference(header->contents, header->count + i);
    }
    return std::nullopt;
}

}  // namespace ns
