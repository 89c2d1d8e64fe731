#pragma once

#include <optional>

#include <nlohmann/json.hpp>

#include "app/frame/StartPage.h"

// One list of the stored start-up content (`&StartPage::index`, ...), read from its file now;
// an empty list without a record or a stored list.
inline nlohmann::json storedStartList(std::optional<nlohmann::json> StartPage::*list) {
    const auto record = StartPage::read();
    if (!record) return nlohmann::json::array();
    return StartPage::listOrEmpty((*record).*list);
}
