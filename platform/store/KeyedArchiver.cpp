#include "platform/store/KeyedArchiver.h"

#include "platform/foundation/RegularFile.h"
#include "platform/foundation/PlistWalk.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Utf16.h"
#include "platform/store/BinaryPlistWriter.h"
#include "platform/store/KeyedArchiveFormat.h"
#include "platform/store/KeyedArchiveView.h"

#include <plist/plist.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <span>
#include <memory>
#include <string>
#include <utility>
#include <nlohmann/json.hpp>

namespace ns {
namespace {

using json = nlohmann::json;
using namespace archive;

// The members of a property-list array, walked once: the library finds an item by index by
// walking the list from its start.
std::vector<plist_t> itemsOf(plist_t array) {
    std::vector<plist_t> items;
    items.reserve(plist_array_get_size(array));
    PlistArrayWalk walk(array);
    while (plist_t item = walk.next())
        items.push_back(item);
    return items;
}

// Text the library cannot write so that it reads back the same: U+0000 cuts it short, and
// bytes that are not UTF-8 (a hand-made file can hold them) come back as something else.
bool unwritable(const std::string& text) {
    if (text.find('\0') != std::string::npos) return true;
    const bool ascii = std::all_of(text.begin(), text.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return !ascii && toUtf8(toUtf16(text)) != text;
}

// The UID of each distinct string of an archived object, found by its text where it stands in
// the object (which outlives the table). Open addressing, so a record of hundreds of thousands
// of strings costs no allocation per string and one probe or two per look-up.
class SharedStrings {
  public:
    static constexpr uint64_t kAbsent = ~uint64_t{0};

    // The UID kept for `text`; a fresh entry holds kAbsent for the caller to fill in.
    uint64_t& find(const std::string& text) {
        if ((entries_.size() + 1) * 4 > slots_.size() * 3) grow();
        const uint64_t hash = std::hash<std::string_view>{}(text);
        const auto tag = static_cast<uint32_t>(hash >> 32);
        for (size_t at = hash & (slots_.size() - 1);; at = (at + 1) & (slots_.size() - 1)) {
            Slot& slot = slots_[at];
            if (slot.entry == 0) {
                entries_.push_back({&text, kAbsent});
                slot = {tag, static_cast<uint32_t>(entries_.size())};
                return entries_.back().uid;
            }
            Entry& entry = entries_[slot.entry - 1];
            if (slot.tag == tag && *entry.text == text) return entry.uid;
        }
    }

    void reserve(size_t strings) {
        size_t size = 64;
        while (size * 3 < strings * 4 + 4)
            size *= 2;
        if (size > slots_.size()) rehash(size);
        entries_.reserve(strings);
    }

  private:
    // Slots are small, so that the table's misses stay few; the texts are looked at only when
    // the hash's high half matches.
    struct Slot {
        uint32_t tag = 0;    // the hash's high half
        uint32_t entry = 0;  // 1 + the place in `entries_`; 0: empty
    };
    struct Entry {
        const std::string* text;
        uint64_t uid;
    };

    void grow() { rehash(std::max<size_t>(64, slots_.size() * 2)); }

    void rehash(size_t size) {
        slots_.assign(size, Slot{});
        for (size_t i = 0; i < entries_.size(); ++i) {
            const uint64_t hash = std::hash<std::string_view>{}(*entries_[i].text);
            size_t at = hash & (size - 1);
            while (slots_[at].entry != 0)
                at = (at + 1) & (size - 1);
            slots_[at] = {static_cast<uint32_t>(hash >> 32), static_cast<uint32_t>(i + 1)};
        }
    }

    std::vector<Slot> slots_;
    std::vector<Entry> entries_;
};

// Writes only what the decoder below reads back: a record it would refuse or read differently
// (a string holding U+0000 or bytes that are not UTF-8; nesting past its depth limit; more
// values than it takes; a file over its size limit) is not written at all. The file is written
// by our own writer (see BinaryPlistWriter) and read by the property-list library.
class Encoder {
  public:
    using Ref = BinaryPlistWriter::Ref;

    Encoder() { append(writer_.string("$null")); }

    std::optional<std::vector<uint8_t>> archive(const ArchivedObject& object) {
        if (unwritable(object.className)) return std::nullopt;
        Extent extent;
        for (const auto& [key, value] : object.fields)
            measure(*value, extent);
        if (extent.values > kMaxDecodedValues) return std::nullopt;
        reserveFor(extent);
        const uint64_t rootUid = reserveObject();
        std::vector<std::pair<std::string_view, Ref>> fields;
        for (const auto& [key, value] : object.fields) {
            if (unwritable(key)) return std::nullopt;
            fields.emplace_back(key, writer_.uid(encode(*value, 1)));
        }
        if (refused_) return std::nullopt;
        fields.emplace_back("$class", writer_.uid(classUid(object.className)));
        writer_.setDictionary(objects_[rootUid], fields);

        const Ref top = writer_.dictionary({
            {"$archiver", writer_.string(kArchiver)},
            {"$version", writer_.integer(kVersion)},
            {"$top", writer_.dictionary({{"root", writer_.uid(rootUid)}})},
            {"$objects", writer_.array(objects_)},
        });
        auto data = writer_.finish(top);
        if (data.size() > kMaxFileBytes) return std::nullopt;
        return data;
    }

  private:
    // How much a value holds, counted before it is encoded.
    struct Extent {
        size_t values = 0;       // as the decoder counts them: members, keys and containers
        size_t containers = 0;
        size_t strings = 0;      // keys included
        size_t stringBytes = 0;
    };

    static void measure(const json& value, Extent& extent) {
        ++extent.values;
        if (extent.values > kMaxDecodedValues) return;
        if (value.is_string()) {
            ++extent.strings;
            extent.stringBytes += value.get_ref<const std::string&>().size();
        } else if (value.is_array()) {
            ++extent.containers;
            for (const auto& element : value.get_ref<const json::array_t&>())
                measure(element, extent);
        } else if (value.is_object()) {
            ++extent.containers;
            for (const auto& [key, member] : value.get_ref<const json::object_t&>()) {
                ++extent.values;
                ++extent.strings;
                extent.stringBytes += key.size();
                measure(member, extent);
            }
        }
    }

    // Bounds from above, so that no table grows while encoding: a value makes at most its own
    // object, a UID and, as a container, two arrays; a string takes at most two bytes a byte.
    void reserveFor(const Extent& extent) {
        constexpr size_t kFixed = 64;
        writer_.reserveCapacity(4 * extent.values + kFixed,
                                extent.values + 6 * extent.containers + kFixed,
                                2 * extent.stringBytes + 9 * extent.values + kFixed);
        objects_.reserve(extent.values + kFixed);
        strings_.reserve(extent.strings);
    }

    uint64_t append(Ref ref) {
        objects_.push_back(ref);
        return objects_.size() - 1;
    }

    // An entry whose UID is taken before what it holds is encoded, as the platform does.
    uint64_t reserveObject() { return append(writer_.reserve()); }

    uint64_t classUid(const std::string& name) {
        const auto found = classes_.find(name);
        if (found != classes_.end()) return found->second;
        // The format names every archived class's chain of classes up to the root class of
        // the platform it comes from; readers of the format expect that name, so it stays
        // although no class here is called so.
        const Ref chain = writer_.array({writer_.string(name), writer_.string("NSObject")});
        const uint64_t uid = append(writer_.dictionary(
            {{"$classes", chain}, {"$classname", writer_.string(name)}}));
        classes_.emplace(name, uid);
        return uid;
    }

    // Equal strings are stored once and shared, which keeps lists of server entries (each
    // repeating the same keys) small.
    uint64_t stringUid(const std::string& text) {
        uint64_t& uid = strings_.find(text);
        if (uid != SharedStrings::kAbsent) return uid;
        // A string already stored was already checked.
        if (unwritable(text)) refused_ = true;
        uid = append(writer_.distinctString(text));
        return uid;
    }

    // A container of the platform's collection classes: {NS.keys,} NS.objects and $class.
    // Members are gathered on the encoder's own stacks (a nested container works above its
    // parent's members and takes its own off before it returns), so no container costs an
    // allocation of its own.
    uint64_t encode(const json& value, int depth) {
        if (depth > kMaxDepth || ++encodedValues_ > kMaxDecodedValues) refused_ = true;
        if (refused_) return 0;
        switch (value.type()) {
            case json::value_t::string:
                return stringUid(value.get_ref<const std::string&>());
            case json::value_t::boolean:
                return append(writer_.boolean(value.get<bool>()));
            case json::value_t::number_integer:
                return append(writer_.integer(value.get<int64_t>()));
            case json::value_t::number_unsigned: {
                // Archived integers are signed; larger values keep their magnitude as reals.
                const auto u = value.get<uint64_t>();
                if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
                    return append(writer_.real(static_cast<double>(u)));
                }
                return append(writer_.integer(static_cast<int64_t>(u)));
            }
            case json::value_t::number_float:
                return append(writer_.real(value.get<double>()));
            case json::value_t::array: {
                const uint64_t uid = reserveObject();
                const size_t base = members_.size();
                for (const auto& element : value.get_ref<const json::array_t&>())
                    members_.push_back(writer_.uid(encode(element, depth + 1)));
                const Ref objects = writer_.array(std::span(members_).subspan(base));
                members_.resize(base);
                const Ref entries[] = {objects, writer_.uid(classUid(kArrayClass, arrayClass_))};
                writer_.setDictionary(objects_[uid], collectionKeys().subspan(1), entries);
                return uid;
            }
            case json::value_t::object: {
                const uint64_t uid = reserveObject();
                const size_t base = members_.size();
                const size_t keyBase = keys_.size();
                for (const auto& [key, member] : value.get_ref<const json::object_t&>()) {
                    if (++encodedValues_ > kMaxDecodedValues) refused_ = true;
                    keys_.push_back(writer_.uid(stringUid(key)));
                    members_.push_back(writer_.uid(encode(member, depth + 1)));
                }
                const Ref keys = writer_.array(std::span(keys_).subspan(keyBase));
                const Ref objects = writer_.array(std::span(members_).subspan(base));
                keys_.resize(keyBase);
                members_.resize(base);
                const Ref entries[] = {keys, objects,
                                       writer_.uid(classUid(kDictionaryClass, dictionaryClass_))};
                writer_.setDictionary(objects_[uid], collectionKeys(), entries);
                return uid;
            }
            case json::value_t::binary:
                return append(writer_.data(value.get_binary()));
            default: {
                const Ref entries[] = {writer_.uid(classUid(kNullClass, nullClass_))};
                return append(writer_.dictionary(collectionKeys().subspan(2), entries));
            }
        }
    }

    // "NS.keys", "NS.objects", "$class": the keys of a collection, in that order.
    std::span<const Ref> collectionKeys() {
        if (collectionKeys_.empty()) {
            collectionKeys_ = {writer_.string("NS.keys"), writer_.string("NS.objects"),
                               writer_.string("$class")};
        }
        return collectionKeys_;
    }

    // The class entries met on every container, found once.
    static constexpr const char* kArrayClass = "NSArray";
    static constexpr const char* kDictionaryClass = "NSDictionary";
    static constexpr const char* kNullClass = "NSNull";
    static constexpr uint64_t kNoUid = ~uint64_t{0};
    uint64_t classUid(const char* name, uint64_t& known) {
        if (known == kNoUid) known = classUid(name);
        return known;
    }

    BinaryPlistWriter writer_;
    std::vector<Ref> objects_;  // "$objects": an entry's UID is its place here
    size_t encodedValues_ = 0;
    bool refused_ = false;
    std::map<std::string, uint64_t> classes_;
    uint64_t arrayClass_ = kNoUid;
    uint64_t dictionaryClass_ = kNoUid;
    uint64_t nullClass_ = kNoUid;
    SharedStrings strings_;
    std::vector<Ref> collectionKeys_;
    std::vector<Ref> keys_;     // the keys of the dictionaries being encoded, innermost last
    std::vector<Ref> members_;  // the members of the containers being encoded, innermost last
};

std::optional<std::string> stringOf(plist_t node) {
    if (!node || plist_get_node_type(node) != PLIST_STRING) return std::nullopt;
    uint64_t length = 0;
    const char* text = plist_get_string_ptr(node, &length);
    return std::string(text ? text : "", text ? length : 0);
}

std::optional<uint64_t> uidOf(plist_t node) {
    if (!node || plist_get_node_type(node) != PLIST_UID) return std::nullopt;
    uint64_t uid = 0;
    plist_get_uid_val(node, &uid);
    return uid;
}

class Decoder {
  public:
    explicit Decoder(plist_t objects)
        : objects_(itemsOf(objects)),
          inProgress_(objects_.size(), false),
          classKinds_(objects_.size(), Kind::Unknown) {}

    std::optional<ArchivedObject> decodeRoot(uint64_t uid) {
        plist_t root = object(uid);
        if (!root || uid == 0 || plist_get_node_type(root) != PLIST_DICT) return std::nullopt;
        auto className = classNameOf(root);
        if (!className) return std::nullopt;

        ArchivedObject result;
        result.className = std::move(*className);
        inProgress_[uid] = true;
        PlistDictWalk walk(root);
        std::string key;
        plist_t value = nullptr;
        while (walk.next(key, value)) {
            if (key == "$class") continue;
            if (uidOf(value) == uint64_t{0}) continue;  // "$null": the field is absent
            auto decoded = resolve(value, 1);
            if (!decoded) return std::nullopt;
            result.fields.emplace_back(std::move(key), std::move(*decoded));
        }
        return result;
    }

  private:
    plist_t object(uint64_t uid) const {
        return uid < objects_.size() ? objects_[uid] : nullptr;
    }

    std::optional<std::string> classNameOf(plist_t dict) const {
        const auto uid = uidOf(plist_dict_get_item(dict, "$class"));
        if (!uid) return std::nullopt;
        plist_t entry = object(*uid);
        if (!entry || plist_get_node_type(entry) != PLIST_DICT) return std::nullopt;
        return stringOf(plist_dict_get_item(entry, "$classname"));
    }

    // A member as it appears inside a container or field: a UID, or a value written inline.
    std::optional<json> resolve(plist_t node, int depth) {
        if (auto uid = uidOf(node)) return decodeReference(*uid, depth);
        return scalar(node);
    }

    std::optional<json> decodeReference(uint64_t uid, int depth) {
        if (uid == 0) return json(nullptr);
        plist_t node = object(uid);
        if (!node || depth > kMaxDepth || inProgress_[uid]) return std::nullopt;
        if (++decodedValues_ > kMaxDecodedValues) return std::nullopt;
        if (plist_get_node_type(node) != PLIST_DICT) return scalar(node);

        inProgress_[uid] = true;
        auto result = decodeInstance(node, depth);
        inProgress_[uid] = false;
        return result;
    }

    // What an instance's class makes of it; worked out once per class entry, since every entry
    // of a long list names the same few.
    enum class Kind : int8_t { Unknown, Null, String, Array, Dictionary, Other };

    Kind kindOf(plist_t dict) {
        const auto uid = uidOf(plist_dict_get_item(dict, "$class"));
        if (!uid || *uid >= objects_.size()) return Kind::Other;
        Kind& kind = classKinds_[*uid];
        if (kind != Kind::Unknown) return kind;
        plist_t entry = objects_[*uid];
        const auto name = entry && plist_get_node_type(entry) == PLIST_DICT
                              ? stringOf(plist_dict_get_item(entry, "$classname"))
                              : std::nullopt;
        if (name == "NSNull") {
            kind = Kind::Null;
        } else if (name == "NSString" || name == "NSMutableString") {
            kind = Kind::String;
        } else if (name == "NSArray" || name == "NSMutableArray") {
            kind = Kind::Array;
        } else if (name == "NSDictionary" || name == "NSMutableDictionary") {
            kind = Kind::Dictionary;
        } else {
            kind = Kind::Other;
        }
        return kind;
    }

    static plist_t arrayMember(plist_t dict, const char* key) {
        plist_t members = plist_dict_get_item(dict, key);
        return members && plist_get_node_type(members) == PLIST_ARRAY ? members : nullptr;
    }

    std::optional<json> decodeInstance(plist_t node, int depth) {
        switch (kindOf(node)) {
            case Kind::Null:
                return json(nullptr);
            case Kind::String: {
                auto text = stringOf(plist_dict_get_item(node, "NS.string"));
                if (!text) return std::nullopt;
                return json(std::move(*text));
            }
            case Kind::Array: {
                plist_t members = arrayMember(node, "NS.objects");
                if (!members) return std::nullopt;
                json array = json::array();
                PlistArrayWalk walk(members);
                while (plist_t item = walk.next()) {
                    auto member = resolve(item, depth + 1);
                    if (!member) return std::nullopt;
                    array.push_back(std::move(*member));
                }
                return array;
            }
            case Kind::Dictionary: {
                plist_t keys = arrayMember(node, "NS.keys");
                plist_t members = arrayMember(node, "NS.objects");
                if (!keys || !members || plist_array_get_size(keys) != plist_array_get_size(members)) {
                    return std::nullopt;
                }
                json object = json::object();
                PlistArrayWalk keyWalk(keys);
                PlistArrayWalk memberWalk(members);
                while (plist_t keyItem = keyWalk.next()) {
                    auto key = resolve(keyItem, depth + 1);
                    if (!key || !key->is_string()) return std::nullopt;
                    auto member = resolve(memberWalk.next(), depth + 1);
                    if (!member) return std::nullopt;
                    object[key->get_ref<const std::string&>()] = std::move(*member);
                }
                return object;
            }
            default:
                return std::nullopt;
        }
    }

    static std::optional<json> scalar(plist_t node) {
        if (!node) return std::nullopt;
        switch (plist_get_node_type(node)) {
            case PLIST_DATA: {
                uint64_t length = 0;
                const char* bytes = plist_get_data_ptr(node, &length);
                const auto* begin = reinterpret_cast<const uint8_t*>(bytes);
                return json::binary(std::vector<uint8_t>(begin, begin + (bytes ? length : 0)));
            }
            default:
                return PropertyList::scalarToJson(node);
        }
    }

    std::vector<plist_t> objects_;
    std::vector<bool> inProgress_;
    std::vector<Kind> classKinds_;
    size_t decodedValues_ = 0;
};

std::optional<ArchivedObject> unarchive(std::span<const uint8_t> data) {
    static constexpr char kMagic[] = "bplist00";
    if (data.size() < sizeof kMagic - 1 || data.size() > std::numeric_limits<uint32_t>::max() ||
        std::memcmp(data.data(), kMagic, sizeof kMagic - 1) != 0) {
        return std::nullopt;
    }
    // What the view refuses the library never sees: it may not be safe to parse (see
    // BinaryPlistView::isSound), and the two readers must find the same records.
    if (!KeyedArchiveView::open(data)) return std::nullopt;
    plist_t parsed = nullptr;
    plist_from_bin(reinterpret_cast<const char*>(data.data()), static_cast<uint32_t>(data.size()),
                   &parsed);
    PlistPtr top(parsed);
    if (!top || plist_get_node_type(top.get()) != PLIST_DICT) return std::nullopt;
    if (stringOf(plist_dict_get_item(top.get(), "$archiver")) != kArchiver) return std::nullopt;
    plist_t objects = plist_dict_get_item(top.get(), "$objects");
    plist_t topRefs = plist_dict_get_item(top.get(), "$top");
    if (!objects || plist_get_node_type(objects) != PLIST_ARRAY || !topRefs ||
        plist_get_node_type(topRefs) != PLIST_DICT) {
        return std::nullopt;
    }
    const auto rootUid = uidOf(plist_dict_get_item(topRefs, "root"));
    if (!rootUid) return std::nullopt;
    return Decoder(objects).decodeRoot(*rootUid);
}

}  // namespace

std::vector<uint8_t> KeyedArchiver::archivedData(const ArchivedObject& object) {
    return Encoder().archive(object).value_or(std::vector<uint8_t>());
}

bool KeyedArchiver::archiveRootObject(const ArchivedObject& object,
                                      const std::filesystem::path& path,
                                      FileProtection protection) {
    const auto data = archivedData(object);
    return !data.empty() && AtomicFile::write(path, data, protection);
}

std::optional<ArchivedObject> KeyedArchiver::unarchiveObjectWithData(
    std::span<const uint8_t> data) {
    try {
        return unarchive(data);
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<ArchivedObject> KeyedArchiver::unarchiveObjectWithFile(
    const std::filesystem::path& path) {
    const auto content = readRegularFile(path, kMaxFileBytes);
    if (!content || content->empty()) return std::nullopt;
    return unarchiveObjectWithData(
        {reinterpret_cast<const uint8_t*>(content->data()), content->size()});
}

namespace {

std::optional<ArchivedObject> scalarFieldsOf(const std::optional<KeyedArchiveView>& archive,
                                             std::span<const std::string_view> names) {
    if (!archive) return std::nullopt;
    return archive->scalarFields(names);
}

}  // namespace

std::optional<ArchivedObject> KeyedArchiver::scalarFieldsWithFile(
    const std::filesystem::path& path, std::span<const std::string_view> names) {
    return scalarFieldsOf(KeyedArchiveView::openFile(path), names);
}

std::optional<ArchivedObject> KeyedArchiver::scalarFieldsWithData(
    std::span<const uint8_t> data, std::span<const std::string_view> names) {
    return scalarFieldsOf(KeyedArchiveView::open(data), names);
}

void KeyedArchiver::failWritesAfterBytesForTesting(std::optional<size_t> bytes) {
    AtomicFile::failWritesAfterBytesForTesting(bytes);
}

}  // namespace ns
