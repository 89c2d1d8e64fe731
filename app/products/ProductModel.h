#pragma once

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

// One product as the server sends it in "product/list", its fields named as the server's keys.
// A key the reply lacks (or holds as null, an object or an array) stays absent.
struct ProductModel {
    std::optional<std::string> mininvest;
    std::optional<std::string> deadline;
    std::optional<std::string> ismajor;
    std::optional<std::string> product_img;
    std::optional<std::string> product_intro;
    std::optional<std::string> interest;
    std::optional<std::string> product_title;
    std::optional<std::string> product_id;

    // Each field from the member of `dictionary` with its name, read as text; a non-object
    // gives an empty record.
    static ProductModel fromDictionary(const nlohmann::json& dictionary);

    // A featured product gets the picture card.
    bool isMajor() const { return ismajor == "1"; }
};
