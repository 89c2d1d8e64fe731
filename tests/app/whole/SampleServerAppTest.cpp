// The whole app against the sample server, headless: the sample account signs in and every tab
// shows the sample content.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/AppWiring.h"
#include "app/frame/AppConfig.h"
#include "app/personal/NewsView.h"
#include "platform/automation/AppDriver.h"
#include "tests/server/SampleServerTestSupport.h"
#include "tests/support/TestEnvironment.h"

namespace {

// The first record of `records` whose sample lists include `list` (any record when empty).
const nlohmann::json& firstIn(const nlohmann::json& records, const std::string& list = "") {
    for (const auto& record : records) {
        if (list.empty()) return record;
        for (const auto& name : ns::arrayValue(ns::objectValue(record, "sample"), "lists"))
            if (ns::textValue(name) == list) return record;
    }
    return records.at(0);
}

TEST(SampleServerApp, TheSampleAccountSignsInAndEveryTabShowsContent) {
    test::Environment environment;
    servertest::RunningSampleServer server;
    const auto data = server.data();
    automation::AppDriver::Options options;
    options.serverBaseUrl = server.baseUrl();
    options.applyServerBaseUrl = [](const std::string& url) {
        AppConfig::setServerBaseURLForTesting(url);
    };
    options.registerClasses = wireApp;
    automation::AppDriver driver(environment.platform(), options);
    ASSERT_TRUE(driver.launch());

    ASSERT_TRUE(driver.waitForRequest("index/index"));
    ASSERT_TRUE(driver.waitForText("快速注册")) << driver.describeScreen();
    ASSERT_EQ(driver.typeInto("请输入手机号码", servertest::kSampleMobile), "");
    ASSERT_EQ(driver.typeInto("6-15位密码", servertest::kSamplePassword), "");
    ASSERT_EQ(driver.tapText("登录"), "");
    ASSERT_TRUE(driver.waitForRequest("user/login"));

    const std::string hotArticle = firstIn(data.articles, "2").value("news_name", "");
    ASSERT_TRUE(driver.waitForText(hotArticle)) << driver.describeScreen();
    EXPECT_EQ(driver.expectText(ns::textValue(firstIn(data.startup["notice"]), "notice_title").value_or("")), "");

    ASSERT_EQ(driver.tapText("学院"), "");
    const std::string course = firstIn(data.courses, "recommended").value("video_name", "");
    ASSERT_TRUE(driver.waitForText(course)) << driver.describeScreen();

    ASSERT_EQ(driver.tapText("产品"), "");
    const auto& product = firstIn(data.products);
    // A featured product's card shows its introduction, the others their title.
    const std::string productText = product.value("ismajor", "") == "1"
                                        ? product.value("product_intro", "")
                                        : product.value("product_title", "");
    ASSERT_TRUE(driver.waitForText(productText)) << driver.describeScreen();
    ASSERT_TRUE(driver.waitForText("好的,去填问卷")) << "the sample account has not taken the questionnaire";

    ASSERT_EQ(driver.tapText("我的"), "");
    ASSERT_TRUE(driver.waitForText(servertest::kSampleMobile)) << driver.describeScreen();

    // Each message's time shows whole in the narrow label of its card.
    ASSERT_EQ(driver.tapText("最新消息"), "");
    ASSERT_TRUE(driver.waitForText(firstIn(data.messages).value("msg_title", "")))
        << driver.describeScreen();
    const auto cards = driver.findByClass<NewsView>();
    ASSERT_FALSE(cards.empty());
    for (const auto& card : cards) {
        const auto& time = card->timeLabel();
        EXPECT_FALSE(time->text().empty());
        EXPECT_LE(time->intrinsicContentSize().width, time->bounds().width) << time->text();
    }

    // Before the driver goes: it forgets every timer as it does.
    ASSERT_TRUE(test::Environment::settleRequests());
    environment.finish();
}

}  // namespace
