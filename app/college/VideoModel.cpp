/*
 * Fills a VideoModel from one server object, or a list of them from a reply's array. A fixed table
 * pairs each known key with the string member it fills, so one loop sets every property that the
 * dictionary holds as text. `hasVideoId` is the only sign of which keys were present.
 */
#include "app/college/VideoModel.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/JsonValue.h"

void VideoModel::setValuesForKeysWithDictionary(const nlohmann::json& dictionary) {
    // Pointers to the string members, so one assignment through `this->*property` serves all seven
    // keys; a new key needs only a row here.
    const std::pair<const char*, std::string VideoModel::*> keys[] = {
        {"video_id", &VideoModel::video_id},         {"video_name", &VideoModel::video_name},
        {"video_img", &VideoModel::video_img},       {"introduction", &VideoModel::introduction},
        {"publish_date", &VideoModel::publish_date}, {"video_type", &VideoModel::video_type},
        {"clicked", &VideoModel::clicked},
    };
    for (const auto& [key, property] : keys) {
        if (auto text = ns::textValue(dictionary, key)) {
            this->*property = *text;
            // Set only when the id came as text: an id absent, or of another kind, leaves it false
            // even though `video_id` keeps its old value.
            if (property == &VideoModel::video_id) hasVideoId = true;
        }
    }
}

std::vector<VideoModel> VideoModel::modelsFromList(const nlohmann::json& list) {
    std::vector<VideoModel> models;
    // Anything but an array, including null, gives no courses rather than failing.
    if (!list.is_array()) return models;
    for (const auto& entry : list) {
        if (!entry.is_object()) continue;
        VideoModel model;
        model.setValuesForKeysWithDictionary(entry);
        models.push_back(std::move(model));
    }
    return models;
}
