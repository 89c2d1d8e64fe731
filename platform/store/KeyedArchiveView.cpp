/*
 * Opens a keyed archive stored as a binary property list and hands out its root's fields one value
 * at a time, decoding them into JSON only on request. `open` first walks every reference the
 * decoder can follow from the root, with `DecoderWalk`, under a limit on depth, on references
 * followed and on key look-ups. Only an archive that passes that walk becomes a view. After that,
 * `resolve`, `field`, `element` and `member` follow UIDs through the same `Layout` without a
 * budget. A shared `ReadingMemo` caches class kinds and key matches so that long lists of alike
 * entries are not compared again and again.
 */
#include "platform/store/KeyedArchiveView.h"

#include "platform/store/BinaryPlistFormat.h"
#include "platform/store/FileBytes.h"
#include "platform/store/KeyedArchiveFormat.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <iterator>
#include <new>
#include <vector>

namespace ns {
namespace {

using Ref = BinaryPlistView::Ref;
using namespace archive;

// What an archived entry is, by the name of its class.
enum class Instance : uint8_t { Null, String, Array, Dictionary, Other };

// The archive's layout as the decoder finds its way through it: a dictionary's key is looked up
// as the property-list library looks it up (its first entry of that key), and with a budget
// every entry looked at spends one of it; once it is spent, nothing more is found.
class Layout {
  public:
    using Object = BinaryPlistView::Object;

    // `objects` is the archive's "$objects" container, or nullopt where none is known yet (as when
    // reading the top dictionary). Without `budget` every look-up is free; with it, each entry
    // looked at spends one and the caller's counter goes down in place.
    Layout(const BinaryPlistView& view, std::optional<Object> objects, ReadingMemo& memo,
           uint64_t* budget = nullptr)
        : view_(view), objects_(objects), memo_(memo), budget_(budget) {}

    static bool isDictionary(const Object& object) { return object.kind == bplist::kDictionary; }
    static bool isString(const Object& object) {
        return object.kind == bplist::kAsciiString || object.kind == bplist::kUtf16String;
    }
    // The library reads a set as an array.
    static bool isArray(const Object& object) {
        return object.kind == bplist::kArray || object.kind == bplist::kSet;
    }
    // False both when `ref` names no object and when the object is of another kind.
    bool is(Ref ref, bool (*kind)(const Object&)) const {
        const auto object = view_.object(ref);
        return object && kind(*object);
    }

    // What an archived dictionary holds under the archive's own keys: the first entry of each,
    // found in one look at its keys.
    struct Parts {
        std::optional<Ref> classRef;  // "$class"
        std::optional<Ref> text;      // "NS.string"
        std::optional<Ref> keys;      // "NS.keys"
        std::optional<Ref> members;   // "NS.objects"
    };
    // One pass over the keys fills all four slots, spending one unit of budget per key. Each key's
    // part is kept in the memo by its reference, with 4 for "none of them", so the next entry
    // sharing that key object skips the string comparisons.
    Parts parts(const Object& node) const {
        static constexpr const char* kNames[] = {"$class", "NS.string", "NS.keys", "NS.objects"};
        Parts parts;
        if (!isDictionary(node)) return parts;
        std::optional<Ref>* slots[] = {&parts.classRef, &parts.text, &parts.keys, &parts.members};
        for (uint64_t i = 0; i < node.count; ++i) {
            if (budget_) {
                // A spent budget yields no parts at all, not the ones found so far. The entry then
                // has no class, and the walk refuses it.
                if (*budget_ == 0) return {};
                --*budget_;
            }
            const auto name = view_.member(node, i);
            if (!name) break;
            uint8_t part = memo_.part(*name);
            if (part == ReadingMemo::kUnknown) {
                part = std::size(kNames);
                for (uint8_t which = 0; which < std::size(kNames); ++which) {
                    if (view_.textEquals(*name, kNames[which])) {
                        part = which;
                        break;
                    }
                }
                memo_.keepPart(*name, part);
            }
            // A dictionary's references are its keys and then its values, so key `i` has its value
            // at `count + i`. Only the first key of each name is kept, as in `lookup`.
            if (part < std::size(kNames) && !*slots[part])
                *slots[part] = view_.member(node, node.count + i);
        }
        return parts;
    }

    // Linear in the entries up to the first match. The answer is cached per key reference and text
    // in `isKey`, but each entry still spends budget.
    std::optional<Ref> lookup(const Object& dictionary, std::string_view key) const {
        if (!isDictionary(dictionary)) return std::nullopt;
        for (uint64_t i = 0; i < dictionary.count; ++i) {
            if (budget_) {
                if (*budget_ == 0) return std::nullopt;
                --*budget_;
            }
            const auto name = view_.member(dictionary, i);
            if (name && isKey(*name, key)) return view_.member(dictionary, dictionary.count + i);
        }
        return std::nullopt;
    }
    std::optional<Ref> lookup(Ref dictionary, std::string_view key) const {
        const auto object = view_.object(dictionary);
        return object ? lookup(*object, key) : std::nullopt;
    }

    // The archived entry of `uid`, when there is one.
    std::optional<Ref> entry(uint64_t uid) const {
        // A set is accepted as the objects table too, as `isArray` allows. A UID at or past the
        // count, for example 10 in a table of 10, has no entry.
        if (!objects_ || !isArray(*objects_) || uid >= objects_->count) return std::nullopt;
        return view_.member(*objects_, uid);
    }
    uint64_t entries() const { return objects_ && isArray(*objects_) ? objects_->count : 0; }

    // The name of the class of the archived dictionary `node`.
    std::optional<Ref> className(const Object& node) const {
        const auto uid = classUid(parts(node));
        const auto classEntry = uid ? entry(*uid) : std::nullopt;
        const auto name = classEntry ? lookup(*classEntry, "$classname") : std::nullopt;
        if (!name || !is(*name, isString)) return std::nullopt;
        return name;
    }

    // Works the kind out once per class UID and keeps it. The memo has 8 slots, indexed by UID mod
    // 8, so two classes whose UIDs differ by 8 evict each other and are worked out again.
    Instance instance(const Parts& node) const {
        const auto uid = classUid(node);
        if (!uid) return Instance::Other;
        uint8_t kind = memo_.classKind(*uid);
        if (kind == ReadingMemo::kUnknown) {
            kind = static_cast<uint8_t>(instanceOfClass(*uid));
            memo_.keepClassKind(*uid, kind);
        }
        return static_cast<Instance>(kind);
    }

  private:
    // Only texts of up to 22 bytes are remembered. Longer ones are compared every time.
    bool isKey(Ref ref, std::string_view key) const {
        const uint8_t kept = memo_.keyIs(ref, key);
        if (kept != ReadingMemo::kUnknown) return kept == 1;
        const bool equal = view_.textEquals(ref, key);
        memo_.keepKeyIs(ref, key, equal);
        return equal;
    }

    std::optional<uint64_t> classUid(const Parts& node) const {
        return node.classRef ? view_.uid(*node.classRef) : std::nullopt;
    }

    // Both the immutable and mutable class names map to one kind. Any other name, or a class entry
    // with no string "$classname", is Other, which the walk refuses.
    Instance instanceOfClass(uint64_t uid) const {
        const auto classEntry = entry(uid);
        const auto nameRef = classEntry ? lookup(*classEntry, "$classname") : std::nullopt;
        const auto name = nameRef ? view_.object(*nameRef) : std::nullopt;
        if (!name || !isString(*name)) return Instance::Other;
        if (view_.textEquals(*name, "NSNull")) return Instance::Null;
        if (view_.textEquals(*name, "NSString") || view_.textEquals(*name, "NSMutableString"))
            return Instance::String;
        if (view_.textEquals(*name, "NSArray") || view_.textEquals(*name, "NSMutableArray"))
            return Instance::Array;
        if (view_.textEquals(*name, "NSDictionary") || view_.textEquals(*name, "NSMutableDictionary"))
            return Instance::Dictionary;
        return Instance::Other;
    }

    const BinaryPlistView& view_;
    std::optional<Object> objects_;
    ReadingMemo& memo_;
    uint64_t* budget_;
};

// Follows every reference the decoder follows, as it follows them: the same depth limit, the
// same count of references, the same refusal of an entry met again inside itself, the same
// classes and the same shapes of them. It builds nothing.
class DecoderWalk {
  public:
    using Object = BinaryPlistView::Object;

    // `memo_` is declared before `layout_` and `inProgress_` after it, so the layout's memo
    // reference is already built and `layout_.entries()` can size the bit set. With 130 entries
    // that is (130 + 63) / 64 = 3 words.
    DecoderWalk(const BinaryPlistView& view, Ref objects, uint64_t& budget)
        : view_(view), layout_(view, view.object(objects), memo_, &budget),
          inProgress_((layout_.entries() + 63) / 64, 0) {}

    // The root stays marked for the whole walk, so any field that leads back to the root is
    // refused, not only cycles below it.
    bool root(uint64_t uid) {
        const auto ref = layout_.entry(uid);
        const auto node = ref ? view_.object(*ref) : std::nullopt;
        if (!node || uid == 0 || !Layout::isDictionary(*node) || !layout_.className(*node))
            return false;
        mark(uid, true);
        for (uint64_t i = 0; i < node->count; ++i) {
            const Ref key = *view_.member(*node, i);
            const Ref value = *view_.member(*node, node->count + i);
            // The "$class" key and fields whose value is UID 0 are skipped, which are the same
            // ones `KeyedArchiveView::field` skips, so every field it can return was walked.
            if (view_.textEquals(key, "$class") || view_.uid(value) == uint64_t{0}) continue;
            if (resolve(value, 1) == Result::Refused) return false;
        }
        return true;
    }

  private:
    enum class Result : uint8_t { Refused, Text, Other };

    // Only called with a UID for which `layout_.entry` found an entry, so `uid / 64` stays inside
    // the bit set.
    bool marked(uint64_t uid) const { return (inProgress_[uid / 64] >> (uid % 64) & 1) != 0; }
    void mark(uint64_t uid, bool on) {
        const uint64_t bit = uint64_t{1} << (uid % 64);
        inProgress_[uid / 64] = on ? inProgress_[uid / 64] | bit : inProgress_[uid / 64] & ~bit;
    }

    // Depth is that of the value being resolved. Scalars written in place are checked directly
    // without counting against `followed_`.
    Result resolve(Ref item, int depth) {
        const auto object = view_.object(item);
        if (!object) return Result::Refused;
        if (object->kind == bplist::kUid) return reference(*view_.uid(item), depth);
        return scalar(*object);
    }

    // What the library's values become: strings, numbers, booleans and data; nothing else.
    static Result scalar(const Object& object) {
        switch (object.kind) {
            case bplist::kAsciiString:
            case bplist::kUtf16String:
                return Result::Text;
            case bplist::kInteger:
            case bplist::kReal:
            case bplist::kData:
                return Result::Other;
            case bplist::kSimple:
                // In the binary property-list format the low nibbles 8 and 9 are false and true.
                // Null and fill markers are refused.
                return object.low == 0x8 || object.low == 0x9 ? Result::Other : Result::Refused;
            default:
                return Result::Refused;
        }
    }

    // UID 0 is accepted without counting as a followed reference.
    Result reference(uint64_t uid, int depth) {
        if (uid == 0) return Result::Other;  // "$null"
        const auto ref = layout_.entry(uid);
        const auto node = ref ? view_.object(*ref) : std::nullopt;
        // The `!node` test comes first, so `marked` is never asked about a UID past the table. A
        // depth of 513 is refused, and so is a UID already being decoded further up.
        if (!node || depth > kMaxDepth || marked(uid)) return Result::Refused;
        // Counts every followed reference, shared ones again each time, so a small archive naming
        // one big list many times still stops at kMaxDecodedValues.
        if (++followed_ > kMaxDecodedValues) return Result::Refused;
        if (!Layout::isDictionary(*node)) return scalar(*node);
        mark(uid, true);
        // Unmarked afterwards: only an entry met again inside itself is refused, while sharing
        // across siblings is allowed.
        const Result result = instance(*node, depth);
        mark(uid, false);
        return result;
    }

    // Each member of the array `members` resolves, the `i`-th as `accept(i, result)` wants.
    template <class Accept>
    bool members(Ref members, int depth, Accept accept) {
        const auto object = view_.object(members);
        if (!object || !Layout::isArray(*object)) return false;
        for (uint64_t i = 0; i < object->count; ++i) {
            if (!accept(i, resolve(*view_.member(*object, i), depth))) return false;
        }
        return true;
    }

    // The walk is stricter than `KeyedArchiveView::resolve`. There a missing "NS.objects" gives an
    // empty collection, but here it refuses the whole archive.
    Result instance(const Object& node, int depth) {
        const auto parts = layout_.parts(node);
        switch (layout_.instance(parts)) {
            case Instance::Null:
                return Result::Other;
            case Instance::String: {
                const auto text = parts.text;
                return text && layout_.is(*text, Layout::isString) ? Result::Text : Result::Refused;
            }
            case Instance::Array: {
                const auto objects = parts.members;
                const auto resolves = [](uint64_t, Result result) { return result != Result::Refused; };
                return objects && members(*objects, depth + 1, resolves) ? Result::Other
                                                                         : Result::Refused;
            }
            case Instance::Dictionary: {
                const auto keys = parts.keys;
                const auto objects = parts.members;
                // Equal counts let `decode` and `member` pair key `i` with object `i`. A key array
                // longer than its objects is refused here rather than cut short later.
                if (!keys || !objects || view_.containerCount(*keys) != view_.containerCount(*objects))
                    return Result::Refused;
                // Every key must resolve to text, a plain string or an archived NSString; a key of
                // any other kind refuses the dictionary.
                const auto texts = [](uint64_t, Result result) { return result == Result::Text; };
                const auto resolves = [](uint64_t, Result result) { return result != Result::Refused; };
                return members(*keys, depth + 1, texts) && members(*objects, depth + 1, resolves)
                           ? Result::Other
                           : Result::Refused;
            }
            case Instance::Other:
                break;
        }
        return Result::Refused;
    }

    const BinaryPlistView& view_;
    ReadingMemo memo_;
    Layout layout_;
    std::vector<uint64_t> inProgress_;  // a bit per archived entry: those being decoded
    size_t followed_ = 0;
};

// Key look-ups the check may spend per byte of the archive: a sound archive spends a few per
// reference, and a hostile one (a dictionary of many keys that every entry names as its
// class) is refused before it costs more than reading the file would.
constexpr uint64_t kLookupsPerByte = 16;
constexpr uint64_t kLookupsAtLeast = 1 << 16;

}  // namespace

// Three passes over the same bytes: the top dictionary under the budget, the full walk sharing
// that budget, and then an unbudgeted look-up of the root's class name, which the walk has already
// made sure exists.
std::optional<KeyedArchiveView> KeyedArchiveView::open(std::span<const uint8_t> bytes) {
    if (bytes.size() > kMaxFileBytes) return std::nullopt;
    const auto opened = BinaryPlistView::open(bytes);
    if (!opened || !opened->isSound()) return std::nullopt;
    const BinaryPlistView& view = *opened;
    // For a view of size 1,000,000 that is 16,000,000 + 65,536 = 16,065,536 look-ups, shared by
    // the top look-ups and the walk.
    uint64_t budget = kLookupsPerByte * view.size() + kLookupsAtLeast;
    ReadingMemo memo;
    const Layout top(view, std::nullopt, memo, &budget);
    const auto archiver = top.lookup(view.top(), "$archiver");
    const auto objects = top.lookup(view.top(), "$objects");
    const auto topRefs = top.lookup(view.top(), "$top");
    const auto rootRef = topRefs ? top.lookup(*topRefs, "root") : std::nullopt;
    const auto rootObject = rootRef ? view.object(*rootRef) : std::nullopt;
    const uint64_t rootUid = rootObject ? view.uid(*rootObject).value_or(0) : 0;
    // UID 0 is "$null", which no root is.
    if (!archiver || !view.textEquals(*archiver, kArchiver) || !objects || rootUid == 0) {
        return std::nullopt;
    }
    try {
        // The bit set and the memo's copies can fail to allocate for a large objects table, and
        // that failure makes the open fail instead of escaping.
        if (!DecoderWalk(view, *objects, budget).root(rootUid)) return std::nullopt;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    const auto objectsObject = view.object(*objects);
    // Shares `memo`, so the parts and key matches kept during the top look-ups are reused here.
    const Layout layout(view, objectsObject, memo);
    const auto root = layout.entry(rootUid);
    const auto rootEntry = root ? view.object(*root) : std::nullopt;
    const auto classRef = rootEntry ? layout.className(*rootEntry) : std::nullopt;
    auto className = classRef ? view.string(*classRef) : std::nullopt;
    if (!objectsObject || !className) return std::nullopt;
    KeyedArchiveView archive(view, *objectsObject, *root);
    archive.className_ = std::move(*className);
    return archive;
}

std::optional<KeyedArchiveView> KeyedArchiveView::openFile(const std::filesystem::path& path) {
    auto file = FileBytes::read(path, kMaxFileBytes);
    // Checked every time: bytes read anew are outside input, however like the last ones.
    auto archive = file ? open(file->bytes()) : std::nullopt;
    // The view keeps the file's bytes held for as long as it lives. `file_` is set only on
    // success, so a refused file is let go here.
    if (archive) archive->file_ = std::move(file);
    return archive;
}

// Any kind other than the five listed, such as a container met directly where a value was
// expected, reads as Null.
KeyedArchiveView::Value KeyedArchiveView::scalar(Ref ref, const BinaryPlistView::Object& object) {
    switch (object.kind) {
        case bplist::kAsciiString:
        case bplist::kUtf16String:
            return {Kind::String, ref};
        case bplist::kInteger:
            return {Kind::Integer, ref};
        case bplist::kReal:
            return {Kind::Real, ref};
        case bplist::kData:
            return {Kind::Data, ref};
        case bplist::kSimple:
            return {Kind::Boolean, ref};
        default:
            return {Kind::Null, ref};
    }
}

// A value written in place is its own reference. A UID is followed to its entry, and an entry that
// is not a dictionary is returned as that scalar.
KeyedArchiveView::Value KeyedArchiveView::resolve(Ref item) const {
    const auto object = view_.object(item);
    if (!object) return {Kind::Null, 0};
    if (object->kind != bplist::kUid) return scalar(item, *object);
    const Layout layout(view_, objects_, memo_);
    const auto uid = view_.uid(*object);
    // UID 0 ("$null") and a UID with no entry both come back as Null with reference 0.
    const auto ref = !uid || *uid == 0 ? std::nullopt : layout.entry(*uid);
    const auto node = ref ? view_.object(*ref) : std::nullopt;
    if (!node) return {Kind::Null, 0};
    // A dictionary entry becomes a view of its member arrays, not a copy. A missing "NS.objects"
    // or "NS.keys" gives an empty Object, whose count is zero.
    if (!Layout::isDictionary(*node)) return scalar(*ref, *node);
    const auto parts = layout.parts(*node);
    const auto collection = [&](const std::optional<Ref>& members) {
        return members ? view_.object(*members).value_or(BinaryPlistView::Object{})
                       : BinaryPlistView::Object{};
    };
    switch (layout.instance(parts)) {
        case Instance::String:
            return {Kind::String, parts.text.value_or(0)};
        case Instance::Array:
            return {Kind::Array, collection(parts.members)};
        case Instance::Dictionary:
            return {Kind::Dictionary, collection(parts.members), collection(parts.keys)};
        default:
            return {Kind::Null, 0};
    }
}

// The first field of the given name wins.
std::optional<KeyedArchiveView::Value> KeyedArchiveView::field(std::string_view name) const {
    const uint64_t fields = view_.containerCount(root_).value_or(0);
    for (uint64_t i = 0; i < fields; ++i) {
        const Ref key = *view_.dictionaryKeyAt(root_, i);
        const Ref value = *view_.dictionaryValueAt(root_, i);
        // The same skips as `DecoderWalk::root`, so a field named "$class", or one whose value is
        // UID 0, is never found.
        if (view_.textEquals(key, "$class") || view_.uid(value) == uint64_t{0}) continue;
        if (view_.textEquals(key, name)) return resolve(value);
    }
    return std::nullopt;
}

// For a dictionary this is the count of its objects array. The walk in `open` checked that its key
// array has the same count.
uint64_t KeyedArchiveView::count(const Value& value) const {
    if (value.kind_ != Kind::Array && value.kind_ != Kind::Dictionary) return 0;
    return value.members_.count;
}

std::optional<KeyedArchiveView::Value> KeyedArchiveView::element(const Value& array,
                                                                 uint64_t index) const {
    if (array.kind_ != Kind::Array) return std::nullopt;
    const auto member = view_.member(array.members_, index);
    if (!member) return std::nullopt;
    return resolve(*member);
}

// Keys are resolved first, so a key stored as a UID to an archived NSString matches too. The memo
// keys the answer by the key's own reference, before resolution.
bool KeyedArchiveView::isKey(Ref item, std::string_view key) const {
    const uint8_t kept = memo_.keyIs(item, key);
    if (kept != ReadingMemo::kUnknown) return kept == 1;
    const Value name = resolve(item);
    const bool equal = name.kind_ == Kind::String && view_.textEquals(name.ref_, key);
    memo_.keepKeyIs(item, key, equal);
    return equal;
}

std::optional<KeyedArchiveView::Value> KeyedArchiveView::member(const Value& dictionary,
                                                                std::string_view key) const {
    if (dictionary.kind_ != Kind::Dictionary) return std::nullopt;
    std::optional<Ref> found;
    const uint64_t entries = count(dictionary);
    for (uint64_t i = 0; i < entries; ++i) {
        const auto keyRef = view_.member(dictionary.keys_, i);
        if (!keyRef) break;
        // The loop runs to the end and keeps overwriting `found`, so where a key repeats, the last
        // entry wins, unlike `field`, where the first wins.
        if (isKey(*keyRef, key)) found = view_.member(dictionary.members_, i);
    }
    if (!found) return std::nullopt;
    return resolve(*found);
}

std::optional<FileBytes::Identity> KeyedArchiveView::fileIdentity() const {
    if (!file_) return std::nullopt;
    return file_->identity();
}

// The class name is always set. Fields that are missing, null, data or collections are left out,
// and the rest are decoded in the order of `names`.
ArchivedObject KeyedArchiveView::scalarFields(std::span<const std::string_view> names) const {
    ArchivedObject result{className_, {}};
    for (const auto name : names) {
        const auto value = field(name);
        if (!value) continue;
        switch (value->kind()) {
            case Kind::String:
            case Kind::Integer:
            case Kind::Real:
            case Kind::Boolean:
                result.set(std::string(name), decode(*value));
                break;
            default:
                break;
        }
    }
    return result;
}

std::optional<std::string> KeyedArchiveView::text(const Value& value) const {
    if (value.kind_ != Kind::String) return std::nullopt;
    return view_.string(value.ref_);
}

// Recursive over arrays and dictionaries. The walk in `open` bounded depth and refused cycles for
// everything reachable from the root, and that bounds this recursion too.
nlohmann::json KeyedArchiveView::decode(const Value& value) const {
    using nlohmann::json;
    switch (value.kind_) {
        case Kind::Null:
            return nullptr;
        case Kind::String:
            return view_.string(value.ref_).value_or(std::string());
        case Kind::Integer:
            return view_.integer(value.ref_).value_or(0);
        case Kind::Real:
            return view_.real(value.ref_).value_or(0.0);
        case Kind::Boolean:
            return view_.boolean(value.ref_).value_or(false);
        case Kind::Data: {
            const auto bytes = view_.data(value.ref_).value_or(std::span<const uint8_t>());
            return json::binary(std::vector<uint8_t>(bytes.begin(), bytes.end()));
        }
        case Kind::Array: {
            json array = json::array();
            const uint64_t members = count(value);
            for (uint64_t i = 0; i < members; ++i) {
                if (const auto member = element(value, i)) array.push_back(decode(*member));
            }
            return array;
        }
        case Kind::Dictionary: {
            json object = json::object();
            const uint64_t entries = count(value);
            for (uint64_t i = 0; i < entries; ++i) {
                const auto keyRef = view_.member(value.keys_, i);
                const auto memberRef = view_.member(value.members_, i);
                // Stops at the first key or member beyond its array. Keys that do not resolve to
                // strings are skipped, and a repeated key keeps its last value, as in `member`.
                if (!keyRef || !memberRef) break;
                const Value key = resolve(*keyRef);
                if (key.kind_ != Kind::String) continue;
                object[view_.string(key.ref_).value_or(std::string())] = decode(resolve(*memberRef));
            }
            return object;
        }
    }
    return nullptr;
}

}  // namespace ns
