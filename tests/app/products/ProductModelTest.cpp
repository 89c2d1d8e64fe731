/*
 * Checks how ProductModel::fromDictionary reads a JSON value into optional text fields, and how
 * isMajor reads one of them.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/products/ProductModel.h"

TEST(ProductModelFill, ReadsKnownKeysAsTextAndLeavesTheRestAbsent) {
    const auto model = ProductModel::fromDictionary(nlohmann::json{{"product_id", 7},
                                                                   {"ismajor", "1"},
                                                                   {"mininvest", nullptr},
                                                                   {"deadline", {{"d", 1}}},
                                                                   {"interest", true},
                                                                   {"unknown", "x"}});
    EXPECT_EQ(model.product_id, "7");
    EXPECT_TRUE(model.isMajor());
    EXPECT_FALSE(model.mininvest.has_value());
    EXPECT_FALSE(model.deadline.has_value());
    // A JSON true is kept as the text "1", just as the number 7 became "7".
    EXPECT_EQ(model.interest, "1");
    EXPECT_FALSE(ProductModel::fromDictionary(nlohmann::json::array()).product_id.has_value());
    // None of these texts counts as major, and a default-built model, which holds no value, does
    // not count either.
    for (const char* notMajor : {"0", "", "2"}) {
        EXPECT_FALSE(ProductModel::fromDictionary({{"ismajor", notMajor}}).isMajor()) << notMajor;
    }
    EXPECT_FALSE(ProductModel{}.isMajor());
}
