/*
 * Reads each of the five keys through ns::textValue and stores an empty text wherever that gives
 * no value.
 */
#include "app/personal/LatestNewsModel.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/JsonValue.h"

LatestNewsModel LatestNewsModel::fromServer(const nlohmann::json& record) {
    auto text = [&record](const char* key) { return ns::textValue(record, key).value_or(""); };
    LatestNewsModel model;
    model.img_url = text("img_url");
    model.time = text("time");
    model.msg_title = text("msg_title");
    model.msg_content = text("msg_content");
    model.msg_id = text("msg_id");
    return model;
}
