#include "platform/share/SocialShare.h"

#include <gtest/gtest.h>

namespace {

TEST(SocialShare, RecognisesOnlyTheReturnUrlsOfRegisteredClients) {
    share::SocialShare service;
    service.setWeChat("wx0123456789abcdef", "secret", "http://share.example");
    service.setQQ("1234567890", "AbCdEf0123456789", "http://share.example");
    service.setSinaSSO("9876543210", "secret", "http://share.example/callback");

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
    for (const auto& c : cases) EXPECT_EQ(service.handleOpenURL(c.url), c.handled) << c.url;
}

TEST(SocialShare, NothingIsRecognisedBeforeRegistration) {
    share::SocialShare service;
    EXPECT_FALSE(service.handleOpenURL("wx0123456789abcdef://oauth"));
}

}  // namespace
