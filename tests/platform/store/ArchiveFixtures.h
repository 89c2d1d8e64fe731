#pragma once

#include "platform/store/ArchivedObject.h"

#include <nlohmann/json.hpp>

namespace storetest {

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
    record.set("consult", json::array({
                              {{"carousel_id", "11"},
                               {"carousel_url", "http://img.example.com/c/11.jpg"},
                               {"sort", 1},
                               {"extra", {{"tags", {"投资", "中国"}}, {"ratio", 0.5}}}},
                              {{"carousel_id", "12"}, {"carousel_url", ""}, {"link", nullptr}},
                          }));
    record.set("indexVersion", "7");
    record.set("index", json::array());
    record.set("noticeVersion", "12");
    record.set("notice", json::array({{{"notice_id", 5}, {"notice_title", "系统维护通知 🔧"}},
                                      nullptr,
                                      {{"notice_id", "6"}, {"is_top", true}}}));
    record.set("college", json::array({{{"college_id", "1"}, {"college_url", "u"}}}));
    record.set("collegeVersion", "1");
    return record;
}

}  // namespace storetest
