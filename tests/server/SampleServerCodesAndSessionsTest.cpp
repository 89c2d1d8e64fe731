// The sample server's SMS codes and sessions cannot be guessed or kept for ever: codes expire
// and die of wrong tries, sending is limited per number, a reset belongs to the client that
// began it, and sessions end with time, with a new password and with too many sign-ins. The
// accounts' clock is moved, never waited for.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include <nlohmann/json.hpp>

#include "tests/server/SampleServerTestSupport.h"

namespace {

using namespace std::chrono_literals;
using servertest::kSampleMobile;
using servertest::kSamplePassword;
using servertest::passwordHash;
using servertest::resCode;
using servertest::RunningSampleServer;

// The number registration codes go to; the sending-limit test also uses it as a second number
// whose sends are counted apart from those of kSampleMobile.
constexpr const char* kNewMobile = "13712345678";

// A six-digit code that is not `code`, a different one for each `attempt`.
std::string wrongCode(const std::string& code, int attempt) {
    // For example, attempt 3 gives "100003", or "200003" if the sent code happens to be "100003".
    // Attempts 0 to 4 can never give the same string, since a 100000-based value never equals a
    // 200000-based one.
    std::string wrong = std::to_string(100000 + attempt);
    return wrong == code ? std::to_string(200000 + attempt) : wrong;
}

// One of the three things a code is sent for: how to have it sent and how to use it.
struct CodeUse {
    // Label for SCOPED_TRACE only.
    const char* purpose;
    std::function<ns::Reply(RunningSampleServer&)> send;
    std::function<ns::Reply(RunningSampleServer&, const std::string& code)> use;
    // The number whose code server.lastCode is asked for after send; for the password change no
    // number is posted, and the code goes to the account whose token login() gives.
    const char* mobile;
};

// Built once on first call and shared by every test that loops over it; each lambda takes the
// server as an argument, so the table holds no server of its own.
const std::vector<CodeUse>& codeUses() {
    static const std::vector<CodeUse> uses = {
        {"registration",
         [](RunningSampleServer& server) {
             return server.post("user/sendmsg", {{"mobile", kNewMobile}, {"sms_type", "1"}});
         },
         [](RunningSampleServer& server, const std::string& code) {
             return server.post("user/register", {{"mobile", kNewMobile},
                                                  {"password", passwordHash("fresh123")},
                                                  {"code", code}});
         },
         kNewMobile},
        {"forgotten password",
         [](RunningSampleServer& server) {
             return server.post("user/sendmsg", {{"mobile", kSampleMobile}, {"sms_type", "3"}});
         },
         [](RunningSampleServer& server, const std::string& code) {
             return server.post("user/verifymsg", {{"mobile", kSampleMobile}, {"code", code}});
         },
         kSampleMobile},
        {"password change",
         [](RunningSampleServer& server) {
             // login() is called again in send and in use, so the code is asked for with one
             // session and used with another.
             return server.post("user/sendmsg", {{"sms_type", "4"}, {"token", server.login()}});
         },
         [](RunningSampleServer& server, const std::string& code) {
             return server.post("personal/resetpwdbycode", {{"code", code},
                                                            {"newpassword", passwordHash("other123")},
                                                            {"token", server.login()}});
         },
         kSampleMobile},
    };
    return uses;
}

// Each pass starts a fresh server, so wrong tries from one pass never count in the next.
TEST(SampleServerCodes, TheSixthTryFailsEvenWithTheRightCode) {
    for (const auto& use : codeUses()) {
        for (int wrongTries : {4, 5}) {
            SCOPED_TRACE(std::string(use.purpose) + " after " + std::to_string(wrongTries) + " wrong tries");
            RunningSampleServer server;
            ASSERT_TRUE(use.send(server).success);
            const std::string code = server.lastCode(use.mobile);
            for (int attempt = 0; attempt < wrongTries; ++attempt) {
                auto wrong = use.use(server, wrongCode(code, attempt));
                EXPECT_FALSE(wrong.success);
                EXPECT_EQ(wrong.resMsg, "验证码错误");
            }
            // With 4 wrong tries the right code is the fifth try and succeeds; with 5 it is the
            // sixth and fails, so the fifth wrong try is what kills the code.
            EXPECT_EQ(use.use(server, code).success, wrongTries < 5);
        }
    }
}

TEST(SampleServerCodes, ACodeExpiresFiveMinutesAfterItWasSent) {
    for (const auto& use : codeUses()) {
        // 5min is converted to seconds so that both elements of the initializer list have one
        // type; minutes and seconds would not deduce to a single std::initializer_list. The ages
        // traced are 299 s, which still works, and 300 s, which fails.
        for (auto age : {std::chrono::seconds(5min) - 1s, std::chrono::seconds(5min)}) {
            SCOPED_TRACE(std::string(use.purpose) + " at " + std::to_string(age.count()) + " s");
            RunningSampleServer server;
            ASSERT_TRUE(use.send(server).success);
            // Only the accounts' clock moves; the test never sleeps.
            server.advance(age);
            EXPECT_EQ(use.use(server, server.lastCode(use.mobile)).success, age < 5min);
        }
    }
}

TEST(SampleServerCodes, SendingIsLimitedPerNumber) {
    RunningSampleServer server;
    auto send = [&](const char* mobile = kSampleMobile) {
        return server.post("user/sendmsg", {{"mobile", mobile}, {"sms_type", "3"}});
    };
    ASSERT_TRUE(send().success);
    const std::string first = server.lastCode(kSampleMobile);
    auto again = send();
    EXPECT_FALSE(again.success) << "a second code within the minute";
    EXPECT_EQ(again.resMsg, "验证码发送过于频繁,请稍后再试");
    // The code is unchanged, so the refused request created no new code.
    EXPECT_EQ(server.lastCode(kSampleMobile), first) << "no code was sent";
    EXPECT_TRUE(server.post("user/verifymsg", {{"mobile", kSampleMobile}, {"code", first}}).success)
        << "the refused request left the code sent before";
    EXPECT_TRUE(server.post("user/sendmsg", {{"mobile", kNewMobile}, {"sms_type", "1"}}).success)
        << "another number is not held back";

    // Ten within an hour, one a minute.
    for (int sent = 1; sent < 10; ++sent) {
        server.advance(1min);
        EXPECT_TRUE(send().success) << "code " << sent + 1;
    }
    server.advance(1min);
    // At 10 min the eleventh within the hour is refused.
    EXPECT_FALSE(send().success) << "an eleventh within the hour";
    server.advance(50min);
    // Now at 60 min, exactly an hour after the first send, sending is allowed again.
    EXPECT_TRUE(send().success) << "an hour after the first";
}

// Someone who knows only the number starts a reset of their own after the user's; the user
// types the newest code the phone received. That code is the other reset's, asked for by
// another client: it unlocks nothing, and that reset is void.
TEST(SampleServerResets, AResetCannotBeTakenOverByAnotherClient) {
    constexpr const char* kAttacker = "127.0.0.2";
    RunningSampleServer server;
    // A null source posts from the default address (the user); any other source posts from that
    // loopback address. The pair is the reply's confirm_code, or "" when absent, and the code just
    // sent to the number.
    auto sendFrom = [&](const char* source) {
        auto reply = source ? server.postFrom(source, "user/sendmsg", {{"mobile", kSampleMobile}, {"sms_type", "3"}})
                            : server.post("user/sendmsg", {{"mobile", kSampleMobile}, {"sms_type", "3"}});
        EXPECT_TRUE(reply.success) << (source ? source : "the user");
        return std::make_pair(ns::textValue(*reply.data, "confirm_code").value_or(""),
                              server.lastCode(kSampleMobile));
    };
    auto resetWith = [&](const std::string& confirmCode, const char* password) {
        return server.post("user/resetpassword", {{"password", passwordHash(password)},
                                                  {"repassword", passwordHash(password)},
                                                  {"confirm_code", confirmCode}});
    };

    const auto [usersConfirmation, usersCode] = sendFrom(nullptr);
    // 61 s passes the once-a-minute limit, so the second client's send is not refused for
    // frequency.
    server.advance(61s);
    const auto [attackersConfirmation, newestCode] = sendFrom(kAttacker);
    // An empty confirmation would mean the reply carried no confirm_code; the inequality shows
    // each send starts its own reset.
    ASSERT_FALSE(attackersConfirmation.empty());
    ASSERT_NE(attackersConfirmation, usersConfirmation);

    // Both verifications come from the user's address: the newest code belongs to a reset begun
    // elsewhere, and the user's own reset was voided by the newer one.
    for (const auto& code : {newestCode, usersCode}) {
        EXPECT_FALSE(server.post("user/verifymsg", {{"mobile", kSampleMobile}, {"code", code}}).success)
            << "the newest code is the other client's, the older one's reset is void";
    }
    for (const auto& confirmation : {attackersConfirmation, usersConfirmation}) {
        auto taken = resetWith(confirmation, "taken123");
        EXPECT_FALSE(taken.success);
        EXPECT_EQ(taken.resMsg, "验证已失效,请重新获取验证码");
    }
    EXPECT_TRUE(server.login(kSampleMobile, "taken123").empty());
    EXPECT_FALSE(server.login().empty()) << "the password is unchanged";

    // The user asks again and the reset goes through.
    server.advance(61s);
    const auto [confirmation, code] = sendFrom(nullptr);
    EXPECT_TRUE(server.post("user/verifymsg", {{"mobile", kSampleMobile}, {"code", code}}).success);
    auto done = resetWith(confirmation, "mine1234");
    EXPECT_TRUE(done.success);
    EXPECT_EQ(done.resMsg, "密码重置成功");
    EXPECT_FALSE(server.login(kSampleMobile, "mine1234").empty());
}

// The confirmation code goes back to the client in the clear; someone who reads it on the way
// still cannot set the password from elsewhere, and the reset stays for its owner.
TEST(SampleServerResets, AConfirmedResetIsFinishedOnlyFromTheAddressThatAskedForIt) {
    // Owner and other are swapped in the second case, so the outcome does not hang on which
    // address the default client uses.
    const struct {
        const char* owner;
        const char* other;
    } cases[] = {{"127.0.0.1", "127.0.0.2"}, {"127.0.0.2", "127.0.0.1"}};
    for (const auto& [owner, other] : cases) {
        SCOPED_TRACE(std::string("asked from ") + owner);
        RunningSampleServer server;
        auto reply = server.postFrom(owner, "user/sendmsg", {{"mobile", kSampleMobile}, {"sms_type", "3"}});
        ASSERT_TRUE(reply.success);
        const std::string confirmation = ns::textValue(*reply.data, "confirm_code").value_or("");
        ASSERT_FALSE(confirmation.empty());
        ASSERT_TRUE(server.postFrom(owner, "user/verifymsg",
                                    {{"mobile", kSampleMobile}, {"code", server.lastCode(kSampleMobile)}})
                        .success);
        auto resetFrom = [&](const char* source, const char* password) {
            return server.postFrom(source, "user/resetpassword", {{"password", passwordHash(password)},
                                                                  {"repassword", passwordHash(password)},
                                                                  {"confirm_code", confirmation}});
        };

        // The refused attempt from the other address must not void the reset: the owner still
        // finishes it below, unlike a second send in the previous test.
        auto taken = resetFrom(other, "taken123");
        // "1003" is the result code expected for a reset whose confirmation no longer holds.
        EXPECT_EQ(resCode(taken), "1003");
        EXPECT_EQ(taken.resMsg, "验证已失效,请重新获取验证码");
        EXPECT_TRUE(server.login(kSampleMobile, "taken123").empty());
        EXPECT_FALSE(server.login().empty()) << "the password is unchanged";

        auto done = resetFrom(owner, "mine1234");
        EXPECT_TRUE(done.success);
        EXPECT_EQ(done.resMsg, "密码重置成功");
        EXPECT_FALSE(server.login(kSampleMobile, "mine1234").empty());
    }
}

// The ways a password changes, each applied with one of the account's sessions.
struct PasswordChange {
    const char* how;
    // The token is ignored by the forgotten-password reset, which has no session.
    std::function<ns::Reply(RunningSampleServer&, const std::string& token,
                            const std::string& newHash)>
        apply;
    // A change made in the personal centre keeps the device that made it signed in; a reset
    // from the login screen has no session to keep.
    bool keepsTheChangingSession;
};

TEST(SampleServerSessions, ANewPasswordEndsTheOtherSessionsOfTheAccount) {
    const PasswordChange changes[] = {
        {"by the old password",
         [](RunningSampleServer& server, const std::string& token, const std::string& newHash) {
             return server.post("personal/resetpwd", {{"password", passwordHash(kSamplePassword)},
                                                      {"newpassword", newHash},
                                                      {"token", token}});
         },
         true},
        {"by a code",
         [](RunningSampleServer& server, const std::string& token, const std::string& newHash) {
             // The send's reply is not checked; lastCode reads the code it produced.
             server.post("user/sendmsg", {{"sms_type", "4"}, {"token", token}});
             return server.post("personal/resetpwdbycode", {{"code", server.lastCode(kSampleMobile)},
                                                            {"newpassword", newHash},
                                                            {"token", token}});
         },
         true},
        {"by the forgotten-password reset",
         [](RunningSampleServer& server, const std::string&, const std::string& newHash) {
             // The forgotten-password flow runs in three steps: send with sms_type 3, verify the
             // code, then reset with the confirm_code taken from the send's reply.
             auto sent = server.post("user/sendmsg", {{"mobile", kSampleMobile}, {"sms_type", "3"}});
             server.post("user/verifymsg",
                         {{"mobile", kSampleMobile}, {"code", server.lastCode(kSampleMobile)}});
             return server.post("user/resetpassword",
                                {{"password", newHash},
                                 {"repassword", newHash},
                                 {"confirm_code", ns::textValue(*sent.data, "confirm_code").value_or("")}});
         },
         false},
    };
    for (const auto& [how, apply, keepsTheChangingSession] : changes) {
        SCOPED_TRACE(how);
        RunningSampleServer server;
        // Two sign-ins give two sessions of one account; only `used` makes the change.
        const std::string used = server.login();
        const std::string other = server.login();
        ASSERT_TRUE(apply(server, used, passwordHash("renewed1")).success);
        // The changing session lives only when keepsTheChangingSession is set; the other session
        // always ends.
        for (const auto& [token, lives] : {std::pair{used, keepsTheChangingSession}, std::pair{other, false}}) {
            // "0000" is expected from msglist for a live session, "1002" for an ended one.
            EXPECT_EQ(resCode(server.post("personal/msglist", {{"token", token}})), lives ? "0000" : "1002")
                << (token == used ? "the changing session" : "another session");
            // index/index still answers an ended token; the test expects userVersion 0 there and 1
            // for a live session.
            EXPECT_EQ(ns::integerValue(*server.post("index/index", {{"token", token}}).data, "userVersion"),
                      lives ? 1 : 0);
        }
        EXPECT_TRUE(server.login().empty()) << "the old password is gone";
        const std::string fresh = server.login(kSampleMobile, "renewed1");
        EXPECT_TRUE(server.post("personal/msglist", {{"token", fresh}}).success);
    }
}

TEST(SampleServerSessions, ASessionEndsADayAfterSignIn) {
    RunningSampleServer server;
    const std::string token = server.login();
    // One second short of a day the session still works; the next second ends it, so expiry falls
    // at exactly 24 h.
    server.advance(24h - 1s);
    EXPECT_TRUE(server.post("personal/msglist", {{"token", token}}).success);
    server.advance(1s);
    EXPECT_EQ(resCode(server.post("personal/msglist", {{"token", token}})), "1002");
    // Changes are refused too, not only reads.
    EXPECT_FALSE(server.post("personal/resetnickname", {{"nick_name", "x"}, {"token", token}}).success);
    // A fresh sign-in after expiry works at once.
    EXPECT_TRUE(server.post("personal/msglist", {{"token", server.login()}}).success);
}

TEST(SampleServerSessions, AnAccountKeepsOnlyItsTenNewestSessions) {
    RunningSampleServer server;
    std::vector<std::string> tokens;
    // Twelve sign-ins of one account, oldest first.
    for (int i = 0; i < 12; ++i) tokens.push_back(server.login());
    for (size_t i = 0; i < tokens.size(); ++i) {
        // Sign-ins 1 and 2 (i = 0 and 1) are dropped and the ten newest live, so the oldest
        // sessions are the ones evicted.
        EXPECT_EQ(server.post("personal/msglist", {{"token", tokens[i]}}).success, i >= 2)
            << "sign-in " << i + 1;
    }
}

}  // namespace
