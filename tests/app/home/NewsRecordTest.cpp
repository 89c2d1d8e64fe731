/*
 * Checks how a news model is filled from JSON: one object's known keys become text and unknown
 * keys are dropped, and a list yields a model only for each object entry.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/home/IndustryBaseModel.h"

namespace {

// A number and a null are both stored as text, "12" and an empty string; a field whose key is
// absent stays empty.
TEST(NewsRecord, FillsKnownKeysAsTextAndIgnoresTheRest) {
    IndustryBaseModel model;
    model.setValuesForKeysWithDictionary(nlohmann::json{{"news_name", "标题"},
                                                        {"liked_num", 12},
                                                        {"news_id", "n1"},
                                                        {"thumbnail", nullptr},
                                                        {"extra", "lost"}});
    EXPECT_EQ(model.news_name, "标题");
    EXPECT_EQ(model.liked_num, "12");
    EXPECT_EQ(model.news_id, "n1");
    EXPECT_EQ(model.thumbnail, "");
    EXPECT_EQ(model.header_img, "");
}

// Strings, numbers and null inside the array are skipped, and input that is not an array gives an
// empty list.
TEST(NewsRecord, ListSkipsEntriesThatAreNoObjectsAndNonArrayLists) {
    auto models = IndustryBaseModel::modelsFromList(
        nlohmann::json::array({{{"news_id", "1"}}, "text", 3, nullptr, {{"news_id", "2"}}}));
    ASSERT_EQ(models.size(), 2u);
    EXPECT_EQ(models[0].news_id, "1");
    EXPECT_EQ(models[1].news_id, "2");
    EXPECT_TRUE(IndustryBaseModel::modelsFromList(nlohmann::json{{"news_id", "1"}}).empty());
    EXPECT_TRUE(IndustryBaseModel::modelsFromList(nlohmann::json("consult")).empty());
}

}  // namespace
