#pragma once

#include "platform/store/ArchivedObject.h"
#include "platform/store/BinaryPlistView.h"
#include "platform/store/FileBytes.h"
#include "platform/store/KeyedArchiveFormat.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ns {

// A keyed archive (the layout in KeyedArchiver.h) read where it stands, for a screen that
// shows a few things of a record of long lists: what it reads is found through the file's
// tables, and only that is decoded.
//
// Opening checks the whole archive first, once, without parsing it: the property-list layer
// (BinaryPlistView::isSound) and then every reference the decoder would follow, counted and
// bounded as it bounds them. Whatever unarchiving refuses, opening refuses too, and unarchiving
// takes nothing that opening refused (it checks the same first), so both readers find the
// same records in the same files, and every value read here is the value unarchiving decodes.
// The check allocates a bit per object and a bit per archived entry, and stays linear in the
// size of the archive (a file that would make it look up keys beyond a budget proportional to
// its size is refused).
class KeyedArchiveView {
  public:
    // What a value decodes to.
    enum class Kind : uint8_t { Null, String, Integer, Real, Boolean, Data, Array, Dictionary };

    // A value of the archive, where it stands.
    class Value {
      public:
        Kind kind() const { return kind_; }

      private:
        friend class KeyedArchiveView;
        Value(Kind kind, BinaryPlistView::Ref ref) : kind_(kind), ref_(ref) {}
        Value(Kind kind, const BinaryPlistView::Object& members,
              const BinaryPlistView::Object& keys = {})
            : kind_(kind), members_(members), keys_(keys) {}

        Kind kind_;
        BinaryPlistView::Ref ref_ = 0;      // a scalar; a string object's text
        BinaryPlistView::Object members_;  // a collection's members
        BinaryPlistView::Object keys_;     // a dictionary's keys
    };

    // nullopt for bytes that are no keyed archive unarchiving takes. The bytes must outlive
    // the view.
    static std::optional<KeyedArchiveView> open(std::span<const uint8_t> bytes);
    // The file's bytes read into memory (see FileBytes.h), checked and kept while the view
    // lives: every later read of the view reads those bytes, whatever becomes of the file.
    // nullopt also for a file that is missing, empty, larger than a record may be, or that
    // kept changing while it was read.
    static std::optional<KeyedArchiveView> openFile(const std::filesystem::path& path);

    const std::string& className() const { return className_; }
    // Which file was opened, as it stood when it was read; nullopt for a view of bytes in
    // memory.
    std::optional<FileBytes::Identity> fileIdentity() const;

    // The class, and those of `names` among the root's fields that hold a string, a number or a
    // boolean (see KeyedArchiver::scalarFieldsWithData).
    ArchivedObject scalarFields(std::span<const std::string_view> names) const;

    // The root's field `name` as unarchiving lists it: the first of that name whose value is
    // not "$null"; nullopt when there is none.
    std::optional<Value> field(std::string_view name) const;

    // Members of an array, entries of a dictionary; 0 for any other value.
    uint64_t count(const Value& value) const;
    // Member `index` of an array.
    std::optional<Value> element(const Value& array, uint64_t index) const;
    // The member of `key` in a dictionary as decoding keeps it: the last entry of that key.
    std::optional<Value> member(const Value& dictionary, std::string_view key) const;
    // The value as unarchiving decodes it, whole.
    nlohmann::json decode(const Value& value) const;
    // The text of a string, without the detour through a decoded value; nullopt for any other
    // value.
    std::optional<std::string> text(const Value& value) const;

  private:
    KeyedArchiveView(BinaryPlistView view, BinaryPlistView::Object objects, BinaryPlistView::Ref root)
        : view_(view), objects_(objects), root_(root) {}

    // A member of a collection or a field as it is written: a UID of an archived entry, or a
    // value inline.
    Value resolve(BinaryPlistView::Ref item) const;
    static Value scalar(BinaryPlistView::Ref ref, const BinaryPlistView::Object& object);
    // Whether the key `item` of a dictionary is the text `key`.
    bool isKey(BinaryPlistView::Ref item, std::string_view key) const;

    std::shared_ptr<const FileBytes> file_;
    BinaryPlistView view_;
    BinaryPlistView::Object objects_;  // "$objects"
    BinaryPlistView::Ref root_;
    std::string className_;
    // Reading keeps what it learnt here, so a view is read by one thread at a time.
    mutable archive::ReadingMemo memo_;
};

}  // namespace ns
