#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace sample {

// One user of the sample server. The password is kept only in the form the app sends it: the
// lowercase hex MD5 of the lowercase hex MD5 of the text.
struct Account {
    std::string mobile;
    std::string passwordHash;
    std::string nick_name;
    std::string header_img;
    // Whether the user has taken the risk questionnaire.
    bool evaluated = false;
    std::set<std::string> likedArticles;
};

// What an SMS code is for, as the app's "sms_type" names it.
enum class SmsPurpose { Registration = 1, ForgottenPassword = 3, PasswordChange = 4 };

// The users, their sessions and the codes sent to them, kept in memory for the life of the
// server. Thread-safe: the server answers on several threads.
//
// Nothing here can be guessed by trying: a code lives five minutes and five wrong tries, a
// number is sent at most one a minute and ten an hour, and a client (a network address) at
// most thirty an hour. Wrong passwords are limited per account and per client; a client that
// holds a live session of the account is not held back by the account's limit, so someone who
// tries passwords cannot keep a device that is signed in from signing in again, and keeps other
// devices out for at most five minutes after the last try. Sessions end a day after sign-in, when the account's
// password is reset, when it changes (except the session that changed it) and when the account
// signs in an eleventh time (the oldest goes).
//
// Every table is bounded: what is kept per number or per client ages out within an hour, and
// when a table is full its stalest entry goes first, so no one can fill one to refuse others.
//
// A forgotten-password reset belongs to the client that asked for its code: the code unlocks
// only that reset, only when the client that asked for it sends the code, and only that client
// finishes it. A newer reset of the number voids every older one.
class AccountBook {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static Clock realClock();

    static constexpr std::chrono::minutes kCodeLifetime{5};
    static constexpr int kCodeTries = 5;
    static constexpr std::chrono::minutes kCodeInterval{1};
    static constexpr size_t kCodesPerHour = 10;
    static constexpr size_t kCodesPerClientPerHour = 30;
    static constexpr std::chrono::minutes kLoginWindow{5};
    static constexpr size_t kLoginFailuresPerAccount = 10;
    static constexpr std::chrono::minutes kClientLoginWindow{15};
    static constexpr size_t kLoginFailuresPerClient = 30;
    // Numbers, accounts or clients a table holds at most.
    static constexpr size_t kMaxTableEntries = 100000;
    static constexpr std::chrono::minutes kResetLifetime{10};
    static constexpr std::chrono::hours kSessionLifetime{24};
    static constexpr size_t kSessionsPerAccount = 10;

    explicit AccountBook(std::vector<Account> accounts, Clock clock = realClock());

    // What tokens, codes and upload names are made of: `digits` random decimal digits (hex when
    // `hex`).
    static std::string secureRandomText(size_t digits, bool hex);
    // 32 lowercase hex digits, the only form a password reaches the server in.
    static bool isPasswordHash(const std::string& text);
    static bool isMobile(const std::string& text);

    bool isRegistered(const std::string& mobile) const;
    std::optional<Account> account(const std::string& mobile) const;
    // The account a session token belongs to.
    std::optional<Account> signedIn(const std::string& token) const;

    struct SignIn {
        // A new session token; nothing when refused.
        std::optional<std::string> token;
        // Refused without looking at the password: too many wrong ones lately.
        bool throttled = false;
    };
    // Signs `client` in when the number and password match an account.
    SignIn login(const std::string& mobile, const std::string& passwordHash,
                 const std::string& client);
    // A new account and its first session token; nothing when the number is taken.
    std::optional<std::string> registerAccount(const std::string& mobile,
                                               const std::string& passwordHash,
                                               const std::string& client);

    // A fresh code for that number and purpose, replacing an earlier one; nothing when that
    // number was sent one too recently or too often, or `client` asked for too many.
    std::optional<std::string> sendCode(const std::string& mobile, SmsPurpose purpose,
                                        const std::string& client);
    // Whether `code` is the one last sent for that number and purpose, within its lifetime and
    // before its tries ran out; a matching code is used up, and so is one tried wrongly too often.
    bool takeCode(const std::string& mobile, SmsPurpose purpose, const std::string& code);

    // The forgotten-password reset: a confirmation code names one reset of one number, begun
    // by `client` together with its code (sent with `sendCode`); the SMS check unlocks it; the
    // new password uses it up, within the reset's lifetime.
    std::string beginReset(const std::string& mobile, const std::string& client);
    // Takes the number's forgotten-password code and unlocks its reset when `client` began it.
    // A right code from another client voids that reset: its owner did not ask for it.
    bool confirmReset(const std::string& mobile, const std::string& code, const std::string& client);
    // Sets the password of the unlocked reset named by `confirmCode` when `client` began it;
    // false when there is none. The confirmation code travels in the clear, so from another
    // client it finishes nothing, and the reset stays for its owner.
    bool finishReset(const std::string& confirmCode, const std::string& passwordHash,
                     const std::string& client);

    // Changes of a signed-in account; false when the token names no account (or, for the
    // password, when `oldHash` is not its password; for the nickname, when it has one already:
    // it is set once). A new password ends every other session of the account.
    bool changePassword(const std::string& token, const std::optional<std::string>& oldHash,
                        const std::string& newHash);
    bool setNickName(const std::string& token, const std::string& nickName);
    bool setHeadImage(const std::string& token, const std::string& address);
    bool setEvaluated(const std::string& token);
    // Records the like; false when the account liked that article before.
    bool like(const std::string& token, const std::string& articleId);

    using TimePoint = std::chrono::steady_clock::time_point;

    // When something happened lately, per key (a number, an account, a client), each event
    // forgotten `window` after it. At most `maxKeys` keys: a new one takes the place of the key
    // whose latest event is oldest, so filling the table only pushes out stale history.
    class RecentEvents {
      public:
        RecentEvents(std::chrono::steady_clock::duration window, size_t maxKeys)
            : window_(window), maxKeys_(maxKeys) {}
        // The key's events within the window, oldest first.
        const std::deque<TimePoint>& of(const std::string& key, TimePoint now);
        void add(const std::string& key, TimePoint now);
        size_t keys() const { return events_.size(); }

      private:
        void makeRoom(TimePoint now);

        const std::chrono::steady_clock::duration window_;
        const size_t maxKeys_;
        std::map<std::string, std::deque<TimePoint>, std::less<>> events_;
    };

  private:
    struct Session {
        std::string mobile;
        TimePoint signedInAt;
        uint64_t serial = 0;  // sign-ins in order, even within one tick of the clock
        std::string client;
    };
    struct SentCode {
        std::string code;
        TimePoint sentAt;
        int wrongTries = 0;
    };
    struct Reset {
        std::string mobile;
        TimePoint begunAt;
        std::string client;
        bool confirmed = false;
    };
    using Change = std::function<bool(Account&)>;
    bool change(const std::string& token, const Change& apply);
    Account* findLocked(const std::string& mobile);
    const Account* findLocked(const std::string& mobile) const;
    const Session* sessionLocked(const std::string& token) const;
    std::string newTokenLocked(const std::string& mobile, const std::string& client);
    // Ends the account's sessions but `keep`.
    void endSessionsLocked(const std::string& mobile, const std::string& keep = {});
    bool takeCodeLocked(const std::string& mobile, SmsPurpose purpose, const std::string& code);
    bool holdsSessionLocked(const std::string& mobile, const std::string& client) const;

    const Clock clock_;
    mutable std::mutex mutex_;
    std::vector<Account> accounts_;
    std::map<std::string, Session> sessions_;  // by token
    uint64_t signIns_ = 0;
    std::map<std::pair<std::string, SmsPurpose>, SentCode> codes_;
    RecentEvents sendsPerNumber_{std::chrono::hours(1), kMaxTableEntries};
    RecentEvents sendsPerClient_{std::chrono::hours(1), kMaxTableEntries};
    RecentEvents failuresPerAccount_{kLoginWindow, kMaxTableEntries};
    RecentEvents failuresPerClient_{kClientLoginWindow, kMaxTableEntries};
    std::map<std::string, Reset> resets_;  // by confirmation code
};

}  // namespace sample
