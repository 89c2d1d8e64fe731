#pragma once

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// One course as the server sends it, named as its keys.
struct VideoModel {
    std::string video_id;
    std::string video_name;
    std::string video_img;
    std::string introduction;
    std::string publish_date;
    std::string video_type;
    std::string clicked;
    // Whether the server sent a "video_id": a course without one cannot be asked for.
    bool hasVideoId = false;

    // Known keys set their property (numbers as text); other keys and non-text values are
    // ignored.
    void setValuesForKeysWithDictionary(const nlohmann::json& dictionary);
    // The courses of a reply's list, skipping entries that are not objects.
    static std::vector<VideoModel> modelsFromList(const nlohmann::json& list);
};
