#pragma once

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
// Every read checks its bounds and answers nullopt for what is missing, out of range or of
// another kind; the caller's bytes must outlive the view.
class BinaryPlistView {
  public:
    using Ref = uint64_t;

    // nullopt when the bytes are not a binary property list with a sound trailer.
    static std::optional<BinaryPlistView> open(std::span<const uint8_t> bytes);

    Ref top() const { return top_; }

    // Scalars.
    std::optional<std::string> string(Ref ref) const;  // ASCII or UTF-16, as UTF-8
    std::optional<int64_t> integer(Ref ref) const;
    std::optional<double> real(Ref ref) const;
    std::optional<bool> boolean(Ref ref) const;
    std::optional<uint64_t> uid(Ref ref) const;

    // Containers. A set is read as an array, as the property-list library reads it.
    std::optional<Ref> arrayMember(Ref array, uint64_t index) const;
    // The value of the entry whose key is the string `key`.
    std::optional<Ref> dictionaryValue(Ref dictionary, std::string_view key) const;

  private:
    BinaryPlistView(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    // An object's marker kind (high nibble), its count or size (low nibble, or the integer
    // after it when that is 0xF) and where its contents start.
    struct Header {
        uint8_t kind = 0;
        uint8_t low = 0;
        uint64_t count = 0;
        uint64_t contents = 0;
    };
    std::optional<Header> header(Ref ref) const;
    std::optional<uint64_t> bigEndian(uint64_t at, size_t width) const;
    // The reference at place `index` of the container whose references start at `contents`.
    std::optional<Ref> reference(uint64_t contents, uint64_t index) const;

    std::span<const uint8_t> bytes_;
    size_t offsetWidth_ = 0;
    size_t refWidth_ = 0;
    uint64_t objectCount_ = 0;
    Ref top_ = 0;
    uint64_t offsetTable_ = 0;
};

}  // namespace ns
