#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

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

    // Sets the field named `key` from `value` read as text; an unknown key does nothing.
    void setValue(std::string_view key, const nlohmann::json& value);
    // Every member of `dictionary` by key; a non-object gives an empty record.
    static ProductModel fromDictionary(const nlohmann::json& dictionary);

    // A featured product gets the picture card.
    bool isMajor() const { return ismajor == "1"; }
};
