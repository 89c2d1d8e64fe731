/*
 * Checks LatestNewsModel::fromServer on one object: the numbers 12 and 1480000000 become "12" and
 * "1480000000", and the unknown "extra" key is dropped. Both the absent msg_content and the null
 * img_url come out as empty strings.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/personal/LatestNewsModel.h"

namespace {

TEST(LatestNewsModel, NumbersBecomeTheirTextAndUnknownKeysAreIgnored) {
    const auto model = LatestNewsModel::fromServer(nlohmann::json{{"msg_id", 12},
                                                                  {"time", 1480000000},
                                                                  {"msg_title", "标题"},
                                                                  {"extra", "x"},
                                                                  {"img_url", nullptr}});
    EXPECT_EQ(model.msg_id, "12");
    EXPECT_EQ(model.time, "1480000000");
    EXPECT_EQ(model.msg_title, "标题");
    EXPECT_EQ(model.msg_content, "");
    EXPECT_EQ(model.img_url, "");
}

}  // namespace
