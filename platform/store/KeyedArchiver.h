#pragma once

#include "platform/foundation/AtomicFile.h"
#include "platform/store/ArchivedObject.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace ns {

// Records as keyed archives: binary property lists in the platform archiver's layout,
//
//   { "$archiver": "NSKeyedArchiver", "$version": 100000, "$top": { "root": UID 1 },
//     "$objects": [ "$null", <root>, ... ] }
//
// The root is a dictionary with one entry per field, holding the UID of the field's value,
// and "$class", the UID of { "$classname": <className>, "$classes": [<className>, "NSObject"] }.
// Strings, integers, reals and booleans sit inline in "$objects"; an array is an NSArray
// ({"NS.objects": [UIDs]}), an object an NSDictionary ({"NS.keys", "NS.objects"}), null an
// NSNull. Reading also takes the mutable collection and string classes, inline values, and
// the "$null" UID 0, which leaves a field absent.
//
// Anything else reads as nullopt: a missing or empty file, a truncated or foreign one (JSON,
// an XML property list, a binary one that is not a keyed archive), one the property-list
// library cannot be trusted with or would read its own way, or one laid out as no writer lays
// a file out (see BinaryPlistView::isSound), UIDs out of range, reference cycles, classes that
// have no JSON counterpart. Every reader here checks the whole file the same way first (see
// KeyedArchiveView), so the whole decoder and the readers of a few fields find the same
// records in the same files. Reading never throws and takes time linear in the size of the
// record.
//
// Only what reads back whole is written: a record holding a string with U+0000 or bytes that
// are not UTF-8 (in a value, a key or the class name), nesting deeper than the reader's limit
// of 512, more values than it takes, or coming to over 64 MB is refused, and the file keeps
// what it had.
class KeyedArchiver {
  public:
    // Empty for a refused record.
    static std::vector<uint8_t> archivedData(const ArchivedObject& object);

    // Replaces the file atomically (see AtomicFile); false when the record was refused or the
    // file could not be written.
    static bool archiveRootObject(const ArchivedObject& object, const std::filesystem::path& path,
                                  FileProtection protection = FileProtection::Default);

    static std::optional<ArchivedObject> unarchiveObjectWithData(std::span<const uint8_t> data);
    static std::optional<ArchivedObject> unarchiveObjectWithFile(const std::filesystem::path& path);

    // The archive's class and those of `names` among its root's fields that hold a string, a
    // number or a boolean, read where they stand (see KeyedArchiveView): the file is read into
    // memory and checked as for unarchiving but not parsed, so a look at a few small fields of a large record
    // costs little. A field of another kind is left out. nullopt exactly where unarchiving
    // finds no record.
    static std::optional<ArchivedObject> scalarFieldsWithData(
        std::span<const uint8_t> data, std::span<const std::string_view> names);
    static std::optional<ArchivedObject> scalarFieldsWithFile(
        const std::filesystem::path& path, std::span<const std::string_view> names);

    // Makes every file write stop after `bytes` and fail (nullopt: writes work again).
    static void failWritesAfterBytesForTesting(std::optional<size_t> bytes);
};

}  // namespace ns
