/*
 * Tests how SocialShare recognises return URLs, what the posts it records contain, and how it
 * detects the QQ client through the application's installed schemes. Clients are registered with
 * their ids, keys and redirect addresses, and the cases show that only URLs whose scheme comes
 * from a registered id are handled.
 */
#include "platform/share/SocialShare.h"

#include <gtest/gtest.h>

#include "platform/ui/Application.h"
#include "tests/support/TestEnvironment.h"

namespace {

TEST(SocialShare, RecognisesOnlyTheReturnUrlsOfRegisteredClients) {
    share::SocialShare service;
    service.setWeChat("wx0123456789abcdef", "secret", "http://share.example");
    service.setQQ("1234567890", "AbCdEf0123456789", "http://share.example");
    service.setSinaSSO("9876543210", "secret", "http://share.example/callback");

    // The schemes the cases accept are the WeChat id as is, tencent followed by the QQ id, and wb
    // followed by the Sina key. An unregistered key, the bare tencent prefix, a web URL, a
    // malformed string and the empty string are all refused.
    struct Case {
        const char* url;
        bool handled;
    } cases[] = {
        {"wx0123456789abcdef://oauth?code=1", true},
        {"tencent1234567890://qzapp/mqzone/0", true},
        {"wb9876543210://response?id=1", true},
        {"WB9876543210://response", true},  // schemes ignore case
        {"wb1111111111://response", false},
        {"tencent://qzapp", false},
        {"http://example.com/", false},
        {"not a url", false},
        {"", false},
    };
    // Streams each URL into the failure message, so a failing case is named.
    for (const auto& c : cases) EXPECT_EQ(service.handleOpenURL(c.url), c.handled) << c.url;
}

TEST(SocialShare, NothingIsRecognisedBeforeRegistration) {
    share::SocialShare service;
    EXPECT_FALSE(service.handleOpenURL("wx0123456789abcdef://oauth"));
}

TEST(SocialShare, PostsCarryTheDefaultLinkAndTitleOfTheirTypeExceptWeibo) {
    share::SocialShare service;
    service.defaultShareData("wxsession") = {"http://a.example/1", "标题"};
    service.defaultShareData("sina") = {"http://ignored.example", "ignored"};
    int answered = 0;
    // Counts callbacks that report code 200; both posts must be answered that way.
    auto count = [&answered](const share::SocialShare::Response& r) {
        answered += r.responseCode == 200;
    };
    service.postSNSWithTypes({"wxsession"}, "brief", {1, "http://img.example/p.png"}, nullptr,
                             count);
    // The Weibo post carries its link inside its text and takes no link or title from the sina
    // defaults set above.
    service.postSNSWithTypes({"sina"}, "briefhttp://a.example/1", {1, "http://img.example/p.png"},
                             nullptr, count);

    ASSERT_EQ(service.posts().size(), 2u);
    const auto& wechat = service.posts()[0];
    EXPECT_EQ(wechat.shareTypes, std::vector<std::string>{"wxsession"});
    EXPECT_EQ(wechat.content, "brief");
    EXPECT_EQ(wechat.imageURL, "http://img.example/p.png");
    EXPECT_EQ(wechat.link, "http://a.example/1");
    EXPECT_EQ(wechat.title, "标题");
    const auto& weibo = service.posts()[1];
    EXPECT_EQ(weibo.content, "briefhttp://a.example/1");
    EXPECT_EQ(weibo.link, "");
    EXPECT_EQ(weibo.title, "");
    EXPECT_EQ(answered, 2);
}

TEST(SocialShare, QQCountsAsInstalledWhenItsSchemeOpens) {
    test::Environment environment;
    auto& application = ui::Application::shared();
    // Schemes are set on the shared application: with none installed the check fails, and mqqapi
    // alone makes it pass.
    application.setInstalledSchemesForTesting({});
    EXPECT_FALSE(share::SocialShare::isQQInstalled());
    application.setInstalledSchemesForTesting({"mqqapi"});
    EXPECT_TRUE(share::SocialShare::isQQInstalled());
}

}  // namespace
