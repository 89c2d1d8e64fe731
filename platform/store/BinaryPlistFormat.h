#pragma once

#include <cstddef>
#include <cstdint>

// What the writer and the view of binary property lists ("bplist00") agree on.
namespace ns::bplist {

// The high nibble of an object's marker byte; the low nibble is a size or a count.
constexpr uint8_t kSimple = 0x0;  // null, false, true
constexpr uint8_t kInteger = 0x1;
constexpr uint8_t kReal = 0x2;
constexpr uint8_t kData = 0x4;
constexpr uint8_t kAsciiString = 0x5;
constexpr uint8_t kUtf16String = 0x6;
constexpr uint8_t kUid = 0x8;
constexpr uint8_t kArray = 0xA;
constexpr uint8_t kSet = 0xC;
constexpr uint8_t kDictionary = 0xD;

// Whole marker bytes.
constexpr uint8_t kFalse = 0x08;
constexpr uint8_t kTrue = 0x09;
constexpr uint8_t kReal64 = 0x23;

// "bplist00", then the objects, the table of their offsets and this trailer: five unused bytes,
// the sort version, the offsets' width, the references' width, then eight bytes each for the
// number of objects, the top object and where the offset table starts.
constexpr size_t kHeaderSize = 8;
constexpr size_t kTrailerSize = 32;

}  // namespace ns::bplist
