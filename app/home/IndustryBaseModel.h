#pragma once

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// One article of a news list, filled by key from one entry of the reply's "consult" list. Every
// field is text as the server sent it; a key the entry lacks leaves its field empty, and keys
// that name no field are ignored.
struct IndustryBaseModel {
    std::string news_name;
    std::string header_img;
    std::string author_name;
    std::string publish_time;
    std::string thumbnail;
    std::string liked_num;
    std::string news_type;
    std::string news_id;

    // Sets the fields the entry names. A value that is not text (null, a list, an object)
    // leaves its field empty; numbers read as their decimal text.
    void setValuesForKeysWithDictionary(const nlohmann::json& entry);

    // The records of a "consult" list, in order. A list that is not an array holds none, and an
    // entry that is not an object is skipped.
    static std::vector<IndustryBaseModel> modelsFromList(const nlohmann::json& consult);
};
