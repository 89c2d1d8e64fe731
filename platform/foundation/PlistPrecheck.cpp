#include "platform/foundation/PlistPrecheck.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace ns {
namespace {

// How the library tells a binary list from an XML one.
constexpr std::string_view kMagic = "bplist00";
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

class BinaryChecker {
  public:
    explicit BinaryChecker(std::string_view bytes) : bytes_(bytes) {}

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
        if (object->kind == kUtf16String && !PlistPrecheck::isSoundUtf16({content, *length})) {
            return false;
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

// Walks XML as the library's reader walks it, one tag at a time without recursion, and counts
// how deep its dictionaries and arrays nest. The library builds a node for every dictionary
// and array it opens and frees them all by recursion (also when it gives up half way), so the
// deepest nesting it would reach anywhere is what counts (the plist element counts as a level). Where the library would stop, or
// where this reading is not sure to agree with it, the answer is no.
class XmlChecker {
  public:
    explicit XmlChecker(std::string_view bytes) : bytes_(bytes) {}

    bool run() {
        // XML has no place for one, and the library would keep it in a string that then could
        // not be written back whole (U+0000 cuts a string short).
        if (bytes_.find('\0') != std::string_view::npos) return false;
        while (true) {
            skipSpace();
            if (at_ >= bytes_.size()) return sawElement_;
            if (bytes_[at_] != '<') return false;
            ++at_;
            if (lookingAt("?")) {
                if (!skipPast("?>", true)) return false;
            } else if (lookingAt("!--")) {
                if (!skipPast("-->", false)) return false;
            } else if (lookingAt("!DOCTYPE")) {
                if (!skipDoctype()) return false;
            } else if (!element()) {
                return false;
            }
        }
    }

  private:
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    bool lookingAt(std::string_view text) const { return bytes_.substr(at_).starts_with(text); }

    void skipSpace() {
        while (at_ < bytes_.size() && isSpace(bytes_[at_]))
            ++at_;
    }

    // Moves past the closing quote of a quoted value that starts at at_; false without one.
    bool skipQuoted() {
        const size_t close = bytes_.find('"', at_ + 1);
        if (close == std::string_view::npos) return false;
        at_ = close + 1;
        return true;
    }

    // Moves past the next `end`; with `quotes`, an `end` inside double quotes does not count.
    bool skipPast(std::string_view end, bool quotes) {
        while (at_ < bytes_.size()) {
            if (lookingAt(end)) {
                at_ += end.size();
                return true;
            }
            if (quotes && bytes_[at_] == '"') {
                if (!skipQuoted()) return false;
                continue;
            }
            ++at_;
        }
        return false;
    }

    // Moves onto the next of `stops` outside double quotes; false at the end.
    bool findOutsideQuotes(std::string_view stops) {
        while (at_ < bytes_.size()) {
            if (bytes_[at_] == '"') {
                if (!skipQuoted()) return false;
                continue;
            }
            if (stops.find(bytes_[at_]) != std::string_view::npos) return true;
            ++at_;
        }
        return false;
    }

    // A document type declaration; one with definitions of its own ("[...]") is refused.
    bool skipDoctype() {
        at_ += std::string_view("!DOCTYPE").size();
        if (!findOutsideQuotes("[>")) return false;
        if (bytes_[at_] == '[') return false;
        ++at_;
        return true;
    }

    // One tag after its '<': a container opens or closes, a value is read to its end tag.
    bool element() {
        const size_t nameStart = at_;
        while (at_ < bytes_.size() && !isSpace(bytes_[at_]) && bytes_[at_] != '<' &&
               bytes_[at_] != '>') {
            ++at_;
        }
        std::string_view name = bytes_.substr(nameStart, at_ - nameStart);
        if (!findOutsideQuotes("<>") || bytes_[at_] != '>') return false;
        const bool empty = bytes_[at_ - 1] == '/';
        if (empty && name.ends_with('/')) name.remove_suffix(1);
        ++at_;
        sawElement_ = true;
        if (name == "plist" || name == "dict" || name == "array") {
            if (empty) return name != "plist";
            open_.push_back(name);
            return open_.size() <= PlistPrecheck::kMaxNesting;
        }
        if (name == "/plist" || name == "/dict" || name == "/array") {
            // Only the element open last closes.
            if (open_.empty() || open_.back() != name.substr(1)) return false;
            open_.pop_back();
            return true;
        }
        static constexpr std::string_view kValues[] = {"key",  "string", "integer", "real",
                                                       "true", "false",  "data",    "date"};
        if (std::find(std::begin(kValues), std::end(kValues), name) == std::end(kValues)) {
            return false;
        }
        return empty || skipText(name);
    }

    // A value's text up to its end tag: comments and character data sections are part of it,
    // any other tag inside is refused.
    bool skipText(std::string_view name) {
        while (true) {
            const size_t open = bytes_.find('<', at_);
            if (open == std::string_view::npos) return false;
            at_ = open + 1;
            if (lookingAt("!--")) {
                if (!skipPast("-->", false)) return false;
            } else if (lookingAt("![CDATA[")) {
                if (!skipPast("]]>", false)) return false;
            } else if (lookingAt("/")) {
                break;
            } else {
                return false;
            }
        }
        ++at_;
        if (!lookingAt(name)) return false;
        at_ += name.size();
        skipSpace();
        if (!lookingAt(">")) return false;
        ++at_;
        return true;
    }

    std::string_view bytes_;
    size_t at_ = 0;
    std::vector<std::string_view> open_;  // the plists, dictionaries and arrays not closed yet
    bool sawElement_ = false;
};

}  // namespace

// The library reads an unpaired surrogate its own way (dropping it, or pairing it with one
// further on), so no other reader could agree with what it makes of one; a writer never writes
// one.
bool PlistPrecheck::isSoundUtf16(std::string_view bigEndianUnits) {
    bool awaitingLow = false;
    for (size_t i = 0; i + 1 < bigEndianUnits.size(); i += 2) {
        const auto unit = static_cast<uint16_t>(static_cast<uint8_t>(bigEndianUnits[i]) << 8 |
                                                static_cast<uint8_t>(bigEndianUnits[i + 1]));
        const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        if (unit == 0 || awaitingLow != low) return false;
        awaitingLow = unit >= 0xD800 && unit <= 0xDBFF;
    }
    return !awaitingLow;
}

bool PlistPrecheck::isSafe(std::string_view bytes, size_t maxBytes) {
    if (bytes.size() > maxBytes) return false;
    try {
        if (bytes.starts_with(kMagic)) return BinaryChecker(bytes).run();
        return XmlChecker(bytes).run();
    } catch (...) {
        return false;  // out of memory on a hostile table
    }
}

}  // namespace ns
