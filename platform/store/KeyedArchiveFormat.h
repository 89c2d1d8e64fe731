#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// What the keyed archiver's writer, its decoder and its view agree on (see KeyedArchiver.h).
namespace ns::archive {

constexpr const char* kArchiver = "NSKeyedArchiver";
constexpr uint64_t kVersion = 100000;
// Values nest at most this deep, the root's fields at depth 1.
constexpr int kMaxDepth = 512;
// Shared references are legal, so a small file could otherwise expand without bound: reading
// follows at most this many references.
constexpr size_t kMaxDecodedValues = 4'000'000;
constexpr uintmax_t kMaxFileBytes = 64u << 20;

// What a reader of an archive learnt lately, so that the entries of a long list, which name
// the same few classes and share their keys, are not worked out again one by one: the class
// of an entry, by its UID, whether a key (an object of the list, by its reference) is a given
// text, and which of the archive's own keys it is.
class ReadingMemo {
  public:
    static constexpr uint8_t kUnknown = 0xFF;

    // What was kept for the class `uid`, or kUnknown.
    uint8_t classKind(uint64_t uid) const {
        const auto& entry = classes_[uid % classes_.size()];
        return entry.uid == uid ? entry.kind : kUnknown;
    }
    void keepClassKind(uint64_t uid, uint8_t kind) { classes_[uid % classes_.size()] = {uid, kind}; }

    // Whether the key object `ref` is `text`, when that was kept: 1 or 0, or kUnknown.
    uint8_t keyIs(uint64_t ref, std::string_view text) const {
        const auto& entry = keys_[ref % keys_.size()];
        if (entry.ref != ref || entry.size != text.size() ||
            text.compare(0, text.size(), entry.text, entry.size) != 0) {
            return kUnknown;
        }
        return entry.equal ? 1 : 0;
    }
    void keepKeyIs(uint64_t ref, std::string_view text, bool equal) {
        if (text.size() > sizeof(Key::text)) return;
        Key& entry = keys_[ref % keys_.size()];
        entry.ref = ref;
        entry.size = static_cast<uint8_t>(text.size());
        text.copy(entry.text, text.size());
        entry.equal = equal;
    }

    // Which of the keys that archived dictionaries hold the key object `ref` is, when that was
    // kept (the caller numbers them), or kUnknown.
    uint8_t part(uint64_t ref) const {
        const auto& entry = parts_[ref % parts_.size()];
        return entry.ref == ref ? entry.part : kUnknown;
    }
    void keepPart(uint64_t ref, uint8_t part) { parts_[ref % parts_.size()] = {ref, part}; }

  private:
    struct Class {
        uint64_t uid = ~uint64_t{0};
        uint8_t kind = kUnknown;
    };
    struct Part {
        uint64_t ref = ~uint64_t{0};
        uint8_t part = kUnknown;
    };
    struct Key {
        uint64_t ref = ~uint64_t{0};
        uint8_t size = 0;
        bool equal = false;
        char text[22] = {};
    };
    std::array<Class, 8> classes_{};
    std::array<Key, 16> keys_{};
    std::array<Part, 16> parts_{};
};

}  // namespace ns::archive
