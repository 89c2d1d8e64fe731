/*
 * Builds binary property lists by hand with libplist in the shape of a keyed archive, and supplies
 * two ready-made ArchivedObject records plus a way to flatten a record's fields for comparison.
 * Handing a node from str, uid, dict or array to dict or array passes its ownership to that
 * container. keyedArchive gathers the objects, wraps them in the archive's top-level dictionary
 * and turns the whole tree into bytes through binaryOf, which frees it, so each node must be used
 * in exactly one place.
 */
#pragma once

#include "platform/store/ArchivedObject.h"

#include <plist/plist.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace storetest {

using Bytes = std::vector<uint8_t>;

// Archives built by hand through the property-list library, for shapes our own writer never
// produces.

inline Bytes binaryOf(plist_t node) {
    // plist_to_bin allocates the output, which is copied into the vector and then freed with the
    // matching libplist call. The tree is freed as well, so a node passed here must not be used
    // again.
    char* data = nullptr;
    uint32_t length = 0;
    plist_to_bin(node, &data, &length);
    Bytes bytes(data, data + length);
    plist_to_bin_free(data);
    plist_free(node);
    return bytes;
}

inline plist_t dict(std::initializer_list<std::pair<const char*, plist_t>> items) {
    plist_t node = plist_new_dict();
    for (const auto& [key, value] : items)
        plist_dict_set_item(node, key, value);
    return node;
}

inline plist_t array(std::initializer_list<plist_t> items) {
    plist_t node = plist_new_array();
    for (plist_t item : items)
        plist_array_append_item(node, item);
    return node;
}

// The number is an index into the archive's $objects list, where index 0 is $null.
inline plist_t uid(uint64_t value) {
    return plist_new_uid(value);
}
inline plist_t str(const char* value) {
    return plist_new_string(value);
}

// A class description chaining the named class to NSObject, which objects point at through a
// $class uid.
inline plist_t classEntry(const char* name) {
    return dict({{"$classname", str(name)}, {"$classes", array({str(name), str("NSObject")})}});
}

// Objects take indices from 1 because $null comes first, so the default root of 1 is the first
// object given. The archiver name can be changed to build an archive that names another writer.
inline Bytes keyedArchive(std::initializer_list<plist_t> objects, uint64_t root = 1,
                   const char* archiver = "NSKeyedArchiver") {
    plist_t list = plist_new_array();
    plist_array_append_item(list, str("$null"));
    for (plist_t object : objects)
        plist_array_append_item(list, object);
    return binaryOf(dict({{"$archiver", str(archiver)},
                          {"$version", plist_new_uint(100000)},
                          {"$top", dict({{"root", uid(root)}})},
                          {"$objects", list}}));
}

// The fields as plain values, so a whole record compares against a literal list.
inline std::vector<std::pair<std::string, nlohmann::json>> plainFields(const ns::ArchivedObject& record) {
    std::vector<std::pair<std::string, nlohmann::json>> fields;
    // Each value is dereferenced into a json copy, in the order record.fields yields them.
    for (const auto& [key, value] : record.fields)
        fields.emplace_back(key, *value);
    return fields;
}


// A session record as the sign-in screens write it: every field text, one of them empty.
inline ns::ArchivedObject sessionRecord() {
    ns::ArchivedObject record{"UserInfo", {}};
    record.set("user_name", "13800138000");
    record.set("token", "9f8e7d6c5b4a");
    record.set("nick_name", "");
    record.set("header_img", "http://img.example.com/head/42.png");
    return record;
}

// A start-up record whose lists carry entries as the server sends them, extra keys and
// nesting included.
inline ns::ArchivedObject startupRecord() {
    using nlohmann::json;
    ns::ArchivedObject record{"StartPage", {}};
    record.set("consultVersion", "3");
    // Ids as text beside numbers, a nested object holding a text list and a fraction, an empty URL
    // and a null link.
    record.set("consult", json::array({
                              {{"carousel_id", "11"},
                               {"carousel_url", "http://img.example.com/c/11.jpg"},
                               {"sort", 1},
                               {"extra", {{"tags", {"投资", "中国"}}, {"ratio", 0.5}}}},
                              {{"carousel_id", "12"}, {"carousel_url", ""}, {"link", nullptr}},
                          }));
    record.set("indexVersion", "7");
    // An empty list beside its version.
    record.set("index", json::array());
    record.set("noticeVersion", "12");
    // One notice has a numeric id and a symbol outside the basic plane, one entry is null, and one
    // has a text id and a boolean.
    record.set("notice", json::array({{{"notice_id", 5}, {"notice_title", "系统维护通知 🔧"}},
                                      nullptr,
                                      {{"notice_id", "6"}, {"is_top", true}}}));
    record.set("college", json::array({{{"college_id", "1"}, {"college_url", "u"}}}));
    record.set("collegeVersion", "1");
    return record;
}

}  // namespace storetest
