// The sample server's accounts under someone who sends as much as they like: wrong passwords
// and code requests are limited per account, per number and per client, and no one fills a
// table so that others are refused. The accounts' clock is moved, never waited for.

#include "server/sample/AccountBook.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/server/SampleServerTestSupport.h"

namespace {

using namespace std::chrono_literals;
using sample::AccountBook;
using sample::SmsPurpose;
using servertest::passwordHash;

constexpr const char* kMobile = "13800138000";
constexpr const char* kAttacker = "10.0.0.66";
constexpr const char* kUser = "10.0.0.7";

class AccountBookTest : public ::testing::Test {
  protected:
    servertest::ManualClock clock;
    AccountBook accounts{{sample::Account{kMobile, passwordHash("right123"), "", "", false, {}}},
                         clock.clock()};

    AccountBook::SignIn login(const char* password, const char* client) {
        return accounts.login(kMobile, passwordHash(password), client);
    }
    // Wrong passwords from `client` until the account or the client is held back; how many
    // were looked at.
    int guess(const char* client, int tries) {
        int checked = 0;
        for (int i = 0; i < tries; ++i) checked += !login(("guess" + std::to_string(i)).c_str(), client).throttled;
        return checked;
    }
};

TEST_F(AccountBookTest, WrongPasswordsAreHeldBackPerAccountForAFewMinutes) {
    EXPECT_EQ(guess(kAttacker, 5000), static_cast<int>(AccountBook::kLoginFailuresPerAccount));
    auto right = login("right123", kAttacker);
    EXPECT_TRUE(right.throttled) << "the right password is refused too, so it is not told";
    EXPECT_FALSE(right.token);
    EXPECT_TRUE(login("right123", kUser).throttled) << "a client without a session of the account";

    clock.advance(AccountBook::kLoginWindow);
    EXPECT_TRUE(login("right123", kUser).token) << "the hold lasts the window after the last try";
}

TEST_F(AccountBookTest, AClientSignedInToTheAccountIsNotHeldBackByOthersGuessing) {
    ASSERT_TRUE(login("right123", kUser).token);
    guess(kAttacker, 100);
    EXPECT_TRUE(login("right123", kUser).token);
    EXPECT_TRUE(login("right123", kAttacker).throttled);
}

TEST_F(AccountBookTest, WrongPasswordsAreHeldBackPerClientAcrossAccounts) {
    int checked = 0;
    for (int i = 0; i < 100; ++i) {
        checked += !accounts.login("139" + std::to_string(10000000 + i), passwordHash("x"), kAttacker).throttled;
    }
    EXPECT_EQ(checked, static_cast<int>(AccountBook::kLoginFailuresPerClient));
    EXPECT_TRUE(login("right123", kUser).token) << "the account's own tries are untouched";
    clock.advance(AccountBook::kClientLoginWindow);
    EXPECT_FALSE(accounts.login("13910000000", passwordHash("x"), kAttacker).throttled);
}

TEST_F(AccountBookTest, OneClientAskingForCodesForNewNumbersRefusesNoOneElse) {
    int sent = 0;
    for (int i = 0; i < 10000; ++i) {
        sent += accounts.sendCode("137" + std::to_string(10000000 + i), SmsPurpose::Registration, kAttacker)
                    .has_value();
    }
    EXPECT_EQ(sent, static_cast<int>(AccountBook::kCodesPerClientPerHour));
    EXPECT_TRUE(accounts.sendCode("13600000000", SmsPurpose::Registration, kUser));
    EXPECT_TRUE(accounts.sendCode(kMobile, SmsPurpose::ForgottenPassword, kUser));
    clock.advance(1h);
    EXPECT_TRUE(accounts.sendCode("13600000001", SmsPurpose::Registration, kAttacker));
}

// What every limit keeps: a full table drops its stalest key, never refuses a new one.
TEST(AccountBookRecentEvents, AFullTableMakesRoomByDroppingTheStalestKey) {
    servertest::ManualClock clock;
    AccountBook::RecentEvents events(1h, 3);
    for (const char* key : {"a", "b", "c"}) {
        events.add(key, clock.now());
        clock.advance(1s);
    }
    events.add("a", clock.now());
    events.add("d", clock.now());
    EXPECT_EQ(events.keys(), 3u);
    EXPECT_TRUE(events.of("b", clock.now()).empty()) << "the stalest key went";
    EXPECT_EQ(events.of("a", clock.now()).size(), 2u);
    EXPECT_EQ(events.of("d", clock.now()).size(), 1u);

    clock.advance(1h);
    EXPECT_TRUE(events.of("a", clock.now()).empty()) << "events leave with the window";
    for (int i = 0; i < 1000; ++i) events.add("k" + std::to_string(i), clock.now());
    EXPECT_EQ(events.keys(), 3u);
}

}  // namespace
