#include "app/products/ProductModel.h"

#include "platform/foundation/JsonValue.h"

void ProductModel::setValue(std::string_view key, const nlohmann::json& value) {
    std::optional<std::string>* field = nullptr;
    if (key == "mininvest") field = &mininvest;
    else if (key == "deadline") field = &deadline;
    else if (key == "ismajor") field = &ismajor;
    else if (key == "product_img") field = &product_img;
    else if (key == "product_intro") field = &product_intro;
    else if (key == "interest") field = &interest;
    else if (key == "product_title") field = &product_title;
    else if (key == "product_id") field = &product_id;
    if (field) *field = ns::textValue(value);
}

ProductModel ProductModel::fromDictionary(const nlohmann::json& dictionary) {
    ProductModel model;
    if (!dictionary.is_object()) return model;
    for (const auto& [key, value] : dictionary.items()) model.setValue(key, value);
    return model;
}
