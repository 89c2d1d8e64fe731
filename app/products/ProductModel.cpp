/*
 * Builds a `ProductModel` from one product object of a reply. Each of the eight fields is copied
 * from the key with its name through `ns::textValue`, so each field either holds text or stays
 * absent; no key is required.
 */
#include "app/products/ProductModel.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/JsonValue.h"

ProductModel ProductModel::fromDictionary(const nlohmann::json& dictionary) {
    ProductModel model;
    model.mininvest = ns::textValue(dictionary, "mininvest");
    model.deadline = ns::textValue(dictionary, "deadline");
    model.ismajor = ns::textValue(dictionary, "ismajor");
    model.product_img = ns::textValue(dictionary, "product_img");
    model.product_intro = ns::textValue(dictionary, "product_intro");
    model.interest = ns::textValue(dictionary, "interest");
    model.product_title = ns::textValue(dictionary, "product_title");
    model.product_id = ns::textValue(dictionary, "product_id");
    return model;
}
