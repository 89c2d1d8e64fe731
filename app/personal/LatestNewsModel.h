#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

// One of the user's messages as the server sends it in "personal/msglist", fields named as the
// server's keys. Absent values are empty texts; numbers (a numeric "msg_id" or "time") become
// their decimal text.
struct LatestNewsModel {
    std::string img_url;
    std::string time;
    std::string msg_title;
    std::string msg_content;
    std::string msg_id;

    // Fills the known keys of one reply record; other keys are ignored.
    static LatestNewsModel fromServer(const nlohmann::json& record);
};
