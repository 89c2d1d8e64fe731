/*
 * Fills IndustryBaseModel records from JSON. A fixed table maps each JSON key to a string member,
 * and `modelsFromList` builds one record for each object in an array.
 */
#include "app/home/IndustryBaseModel.h"

#include <array>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/foundation/JsonValue.h"

namespace {

using Field = std::string IndustryBaseModel::*;

// Eight key-to-member pairs; the keys are the JSON names, the values string members of the model.
const std::array<std::pair<std::string_view, Field>, 8>& fieldsByKey() {
    static const std::array<std::pair<std::string_view, Field>, 8> fields{{
        {"news_name", &IndustryBaseModel::news_name},
        {"header_img", &IndustryBaseModel::header_img},
        {"author_name", &IndustryBaseModel::author_name},
        {"publish_time", &IndustryBaseModel::publish_time},
        {"thumbnail", &IndustryBaseModel::thumbnail},
        {"liked_num", &IndustryBaseModel::liked_num},
        {"news_type", &IndustryBaseModel::news_type},
        {"news_id", &IndustryBaseModel::news_id},
    }};
    return fields;
}

}  // namespace

void IndustryBaseModel::setValuesForKeysWithDictionary(const nlohmann::json& entry) {
    if (!entry.is_object()) return;
    for (const auto& [key, field] : fieldsByKey()) {
        // A key that `textValue` gives nothing for leaves that member as it was.
        if (auto text = ns::textValue(entry, key)) this->*field = std::move(*text);
    }
}

std::vector<IndustryBaseModel> IndustryBaseModel::modelsFromList(const nlohmann::json& consult) {
    std::vector<IndustryBaseModel> models;
    // Anything other than an array yields no records.
    if (!consult.is_array()) return models;
    models.reserve(consult.size());
    for (const auto& entry : consult) {
        // Non-object entries are skipped, so [object, 5, object] yields two records, and record
        // indexes need not match list indexes.
        if (!entry.is_object()) continue;
        models.emplace_back().setValuesForKeysWithDictionary(entry);
    }
    return models;
}
