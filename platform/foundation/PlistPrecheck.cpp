#include "platform/foundation/PlistPrecheck.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace ns {
namespace {

constexpr std::string_view kMagic = "bplist";
constexpr size_t kHeaderBytes = 8;
constexpr size_t kTrailerBytes = 32;

// Object kinds, the high nibble of an object's marker byte.
enum Kind : uint8_t {
    kSimple = 0x0,
    kInteger = 0x1,
    kReal = 0x2,
    kDate = 0x3,
    kData = 0x4,
    kAsciiString = 0x5,
    kUtf16String = 0x6,
    kUtf8String = 0x7,
    kUid = 0x8,
    kArray = 0xA,
    kSet = 0xC,
    kDictionary = 0xD,
};

class Checker {
  public:
    explicit Checker(std::string_view bytes) : bytes_(bytes) {}

    bool run() {
        if (!readTrailer() || !readOffsets()) return false;
        for (uint64_t object : distinctObjects_) {
            if (!checkObject(offsets_[object])) return false;
        }
        return checkShape();
    }

  private:
    struct Object {
        uint8_t kind = 0;
        uint64_t count = 0;    // elements, characters or bytes, as the kind counts them
        uint64_t content = 0;  // where they start
    };

    std::optional<uint64_t> bigEndian(uint64_t at, size_t width) const {
        if (width == 0 || width > 8 || at > bytes_.size() || bytes_.size() - at < width) {
            return std::nullopt;
        }
        uint64_t value = 0;
        for (size_t i = 0; i < width; ++i)
            value = (value << 8) | static_cast<uint8_t>(bytes_[at + i]);
        return value;
    }

    bool readTrailer() {
        if (bytes_.size() < kHeaderBytes + kTrailerBytes) return false;
        const uint64_t trailer = bytes_.size() - kTrailerBytes;
        offsetWidth_ = static_cast<uint8_t>(bytes_[trailer + 6]);
        refWidth_ = static_cast<uint8_t>(bytes_[trailer + 7]);
        objectCount_ = *bigEndian(trailer + 8, 8);
        top_ = *bigEndian(trailer + 16, 8);
        tableStart_ = *bigEndian(trailer + 24, 8);
        if (offsetWidth_ < 1 || offsetWidth_ > 8 || refWidth_ < 1 || refWidth_ > 8) return false;
        if (objectCount_ == 0 || top_ >= objectCount_) return false;
        if (tableStart_ < kHeaderBytes || tableStart_ > trailer) return false;
        return objectCount_ <= (trailer - tableStart_) / offsetWidth_;
    }

    bool readOffsets() {
        offsets_.resize(objectCount_);
        std::vector<std::pair<uint64_t, uint64_t>> byOffset(objectCount_);
        for (uint64_t i = 0; i < objectCount_; ++i) {
            const uint64_t offset = *bigEndian(tableStart_ + i * offsetWidth_, offsetWidth_);
            if (offset < kHeaderBytes || offset >= tableStart_) return false;
            offsets_[i] = offset;
            byOffset[i] = {offset, i};
        }
        // Objects that share an offset are one object, looked at once.
        std::sort(byOffset.begin(), byOffset.end());
        canonical_.resize(objectCount_);
        for (size_t i = 0; i < byOffset.size(); ++i) {
            const bool first = i == 0 || byOffset[i].first != byOffset[i - 1].first;
            if (first) distinctObjects_.push_back(byOffset[i].second);
            canonical_[byOffset[i].second] = distinctObjects_.back();
        }
        return true;
    }

    // The object's kind, its count and where its content starts; nullopt when the count runs
    // past the object table.
    std::optional<Object> header(uint64_t offset) const {
        const auto marker = static_cast<uint8_t>(bytes_[offset]);
        Object object{static_cast<uint8_t>(marker >> 4), static_cast<uint64_t>(marker & 0xF),
                      offset + 1};
        const bool counted = object.kind == kData || object.kind == kAsciiString ||
                             object.kind == kUtf16String || object.kind == kUtf8String ||
                             object.kind == kArray || object.kind == kSet ||
                             object.kind == kDictionary;
        if (counted && object.count == 0xF) {
            if (object.content >= tableStart_) return std::nullopt;
            const auto intMarker = static_cast<uint8_t>(bytes_[object.content]);
            if ((intMarker >> 4) != kInteger || (intMarker & 0xF) > 3) return std::nullopt;
            const size_t width = size_t{1} << (intMarker & 0xF);
            auto count = bigEndian(object.content + 1, width);
            if (!count) return std::nullopt;
            object.count = *count;
            object.content += 1 + width;
        }
        return object;
    }

    // Bytes of content the object takes; nullopt when that overflows.
    std::optional<uint64_t> contentBytes(const Object& object) const {
        const uint64_t limit = tableStart_;
        switch (object.kind) {
            case kSimple:
                return 0;
            case kInteger:
            case kReal:
                return object.count > 4 ? std::nullopt : std::optional<uint64_t>(1u << object.count);
            case kDate:
                return 8;
            case kData:
            case kAsciiString:
            case kUtf8String:
                return object.count;
            case kUtf16String:
                return object.count > limit ? std::nullopt : std::optional<uint64_t>(2 * object.count);
            case kUid:
                return object.count + 1;
            case kArray:
            case kSet:
                return object.count > limit ? std::nullopt
                                            : std::optional<uint64_t>(object.count * refWidth_);
            case kDictionary:
                return object.count > limit
                           ? std::nullopt
                           : std::optional<uint64_t>(2 * object.count * refWidth_);
            default:
                return std::nullopt;
        }
    }

    bool checkObject(uint64_t offset) {
        const auto object = header(offset);
        if (!object) return false;
        const auto length = contentBytes(*object);
        if (!length || object->content > tableStart_ || tableStart_ - object->content < *length) {
            return false;
        }
        const char* content = bytes_.data() + object->content;
        if (object->kind == kAsciiString || object->kind == kUtf8String) {
            return std::find(content, content + *length, '\0') == content + *length;
        }
        if (object->kind == kUtf16String) {
            for (uint64_t i = 0; i < *length; i += 2) {
                if (content[i] == '\0' && content[i + 1] == '\0') return false;
            }
        }
        if (object->kind == kArray || object->kind == kSet || object->kind == kDictionary) {
            for (uint64_t at = object->content; at < object->content + *length; at += refWidth_) {
                if (*bigEndian(at, refWidth_) >= objectCount_) return false;
            }
            references_ += *length / refWidth_;
        }
        return true;
    }

    // From the top object, depth first without recursion: every container's nesting height and
    // expanded size, each distinct object looked at once; a reference back onto the path is a
    // cycle, and a tree larger than the references that spell it out shares a container.
    bool checkShape() {
        enum State : uint8_t { kUnseen, kOnPath, kDone };
        struct Frame {
            uint64_t object;
            uint64_t next;  // where its next reference is read
            uint64_t end;
            uint64_t height = 0;
            uint64_t expanded = 1;
        };
        const uint64_t expansionLimit = references_ + 1;
        std::vector<State> state(objectCount_, kUnseen);
        std::vector<uint64_t> height(objectCount_, 0);
        std::vector<uint64_t> expanded(objectCount_, 0);
        std::vector<Frame> path;
        auto enter = [&](uint64_t object) {
            state[object] = kOnPath;
            const auto header = this->header(offsets_[object]);
            uint64_t first = 0;
            uint64_t end = 0;
            if (header->kind == kArray || header->kind == kSet || header->kind == kDictionary) {
                first = header->content;
                end = first + *contentBytes(*header);
            }
            path.push_back(Frame{object, first, end});
        };
        auto addChild = [&](Frame& parent, uint64_t childHeight, uint64_t childExpanded) {
            parent.height = std::max(parent.height, childHeight + 1);
            parent.expanded += childExpanded;
            return parent.expanded <= expansionLimit;
        };
        enter(canonical_[top_]);
        while (!path.empty()) {
            Frame& frame = path.back();
            if (frame.next < frame.end) {
                const uint64_t child = canonical_[*bigEndian(frame.next, refWidth_)];
                frame.next += refWidth_;
                if (state[child] == kDone) {
                    if (path.size() + height[child] + 1 > PlistPrecheck::kMaxNesting) return false;
                    if (!addChild(frame, height[child], expanded[child])) return false;
                    continue;
                }
                if (state[child] == kOnPath) return false;
                if (path.size() >= PlistPrecheck::kMaxNesting) return false;
                enter(child);
                continue;
            }
            const Frame finished = frame;
            path.pop_back();
            state[finished.object] = kDone;
            height[finished.object] = finished.height;
            expanded[finished.object] = finished.expanded;
            if (!path.empty() && !addChild(path.back(), finished.height, finished.expanded)) {
                return false;
            }
        }
        return true;
    }

    std::string_view bytes_;
    uint8_t offsetWidth_ = 0;
    uint8_t refWidth_ = 0;
    uint64_t objectCount_ = 0;
    uint64_t top_ = 0;
    uint64_t tableStart_ = 0;
    std::vector<uint64_t> offsets_;
    std::vector<uint64_t> canonical_;        // per object, the first object at its offset
    std::vector<uint64_t> distinctObjects_;  // one per offset
    uint64_t references_ = 0;  // in all containers together
};

}  // namespace

bool PlistPrecheck::isSafe(std::string_view bytes) {
    if (!bytes.starts_with(kMagic)) return true;
    try {
        return Checker(bytes).run();
    } catch (...) {
        return false;  // out of memory on a hostile table
    }
}

}  // namespace ns
