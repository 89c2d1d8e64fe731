/*
 * Converts property lists to JSON trees and back with libplist. decode checks the size and runs
 * PlistPrecheck before libplist parses anything; toJson then walks the parsed tree recursively. It
 * hands strings, integers, reals and booleans to scalarToJson and turns data and dates into text.
 * encodeXml goes the other way: fromJson builds a libplist tree, leaving out nulls, and that tree
 * is printed as XML. PlistPtr owns each tree made here and frees it once the conversion has copied
 * what it needs.
 */
#include "platform/foundation/PropertyList.h"

#include "platform/foundation/PlistPrecheck.h"
#include "platform/foundation/PlistWalk.h"

#include <openssl/evp.h>
#include <plist/plist.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <memory>

#include <nlohmann/json.hpp>

namespace ns {
namespace {

using json = nlohmann::json;

// Seconds between the Unix epoch and the property-list epoch, 2001-01-01 UTC.
constexpr long long kPlistEpoch = 978307200;
// Deepest nesting toJson follows, counting the root as depth 0; a deeper node makes the whole
// conversion fail instead of recursing further.
constexpr int kMaxDepth = 512;

std::string base64(const char* bytes, uint64_t length) {
    // EVP_EncodeBlock writes 4 characters for each started group of 3 bytes and then a NUL, hence
    // the extra byte. For 5 bytes the buffer is 4 * ((5 + 2) / 3) + 1 = 9; 8 characters are text,
    // and the resize below drops the NUL.
    std::string out(4 * ((length + 2) / 3) + 1, '\0');
    const int written =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(bytes), static_cast<int>(length));
    out.resize(written > 0 ? static_cast<size_t>(written) : 0);
    return out;
}

std::string isoDate(int32_t secondsSince2001) {
    // Shifts from the property-list epoch to Unix time, so 0 becomes 978307200; negative values
    // give dates before 2001.
    const std::time_t unixTime = static_cast<std::time_t>(kPlistEpoch + secondsSince2001);
    std::tm utc{};
    gmtime_r(&unixTime, &utc);
    char text[32];
    const size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return std::string(text, n);
}

// Every failure below, a node too deep or of a kind with no JSON form, comes back up as nullopt,
// so a tree converts whole or not at all.
std::optional<json> toJson(plist_t node, int depth) {
    if (!node || depth > kMaxDepth) return std::nullopt;
    switch (plist_get_node_type(node)) {
        case PLIST_DICT: {
            json object = json::object();
            PlistDictWalk walk(node);
            std::string key;
            plist_t value = nullptr;
            while (walk.next(key, value)) {
                auto converted = toJson(value, depth + 1);
                if (!converted) return std::nullopt;
                object[key] = std::move(*converted);
            }
            return object;
        }
        case PLIST_ARRAY: {
            json array = json::array();
            PlistArrayWalk walk(node);
            while (plist_t item = walk.next()) {
                auto converted = toJson(item, depth + 1);
                if (!converted) return std::nullopt;
                array.push_back(std::move(*converted));
            }
            return array;
        }
        case PLIST_STRING:
        case PLIST_UINT:
        case PLIST_REAL:
        case PLIST_BOOLEAN:
            return PropertyList::scalarToJson(node);
        case PLIST_DATA: {
            uint64_t length = 0;
            const char* bytes = plist_get_data_ptr(node, &length);
            return json(base64(bytes, bytes ? length : 0));
        }
        case PLIST_DATE: {
            int32_t seconds = 0;
            int32_t micros = 0;
            plist_get_date_val(node, &seconds, &micros);
            return json(isoDate(seconds));
        }
        default:
            return std::nullopt;
    }
}

// nullptr for null, which a property list cannot hold.
plist_t fromJson(const json& value) {
    switch (value.type()) {
        case json::value_t::object: {
            plist_t dict = plist_new_dict();
            for (const auto& [key, member] : value.items()) {
                // A member whose conversion gives nullptr (a JSON null) is left out, so an object
                // holding only nulls becomes an empty dictionary, not nothing.
                if (plist_t item = fromJson(member)) plist_dict_set_item(dict, key.c_str(), item);
            }
            return dict;
        }
        case json::value_t::array: {
            plist_t array = plist_new_array();
            for (const auto& element : value) {
                if (plist_t item = fromJson(element)) plist_array_append_item(array, item);
            }
            return array;
        }
        case json::value_t::string:
            return plist_new_string(value.get_ref<const std::string&>().c_str());
        case json::value_t::boolean:
            return plist_new_bool(value.get<bool>());
        case json::value_t::number_integer:
            // A negative integer is stored through its 64-bit pattern; scalarToJson reads that
            // pattern back as signed, so -1 round-trips as -1.
            return plist_new_uint(static_cast<uint64_t>(value.get<int64_t>()));
        case json::value_t::number_unsigned: {
            // Property-list integers are signed; larger values keep their magnitude as reals.
            const auto u = value.get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
                // A double holds these only approximately: 2^64 - 1 becomes 1.8446744073709552e19.
                return plist_new_real(static_cast<double>(u));
            }
            return plist_new_uint(u);
        }
        case json::value_t::number_float:
            return plist_new_real(value.get<double>());
        case json::value_t::binary: {
            const auto& bytes = value.get_binary();
            return plist_new_data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        }
        default:
            return nullptr;
    }
}

}  // namespace

void PlistDeleter::operator()(void* node) const {
    plist_free(node);
}

std::optional<json> PropertyList::scalarToJson(void* node) {
    if (!node) return std::nullopt;
    switch (plist_get_node_type(node)) {
        case PLIST_STRING: {
            uint64_t length = 0;
            const char* text = plist_get_string_ptr(node, &length);
            // libplist's length bounds the copy, and a missing pointer gives an empty string
            // rather than a JSON null.
            return json(std::string(text ? text : "", text ? length : 0));
        }
        case PLIST_UINT: {
            uint64_t value = 0;
            plist_get_uint_val(node, &value);
            return json(static_cast<int64_t>(value));
        }
        case PLIST_REAL: {
            double value = 0;
            plist_get_real_val(node, &value);
            return json(value);
        }
        case PLIST_BOOLEAN: {
            uint8_t value = 0;
            plist_get_bool_val(node, &value);
            return json(value != 0);
        }
        default:
            return std::nullopt;
    }
}

std::optional<json> PropertyList::decode(std::string_view bytes, size_t maxBytes) {
    // plist_from_memory takes a 32-bit length, so longer input is refused here rather than cut
    // short by the cast below.
    if (bytes.empty() || bytes.size() > std::numeric_limits<uint32_t>::max()) return std::nullopt;
    if (!PlistPrecheck::isSafe(bytes, maxBytes)) return std::nullopt;
    plist_t root = nullptr;
    // When parsing fails, root stays nullptr and toJson answers nullopt; the guard frees whatever
    // tree was built once toJson has copied it.
    plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
    PlistPtr guard(root);
    return toJson(root, 0);
}

std::string PropertyList::encodeXml(const json& value) {
    PlistPtr root(fromJson(value));
    // fromJson also answers nullptr for a discarded JSON value, and plist_to_xml needs a tree to
    // print.
    if (!root) root.reset(plist_new_dict());
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root.get(), &xml, &length);
    std::string text(xml ? xml : "", xml ? length : 0);
    plist_to_xml_free(xml);
    return text;
}

}  // namespace ns
