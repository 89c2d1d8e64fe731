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
// Nothing here can be guessed by trying: a code lives five minutes and five wrong tries, and a
// number is sent at most one a minute and ten an hour. Sessions end a day after sign-in, when
// the account's password changes or is reset, and when the account signs in an eleventh time
// (the oldest goes), so neither table grows with the number of requests.
class AccountBook {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static Clock realClock();

    static constexpr std::chrono::minutes kCodeLifetime{5};
    static constexpr int kCodeTries = 5;
    static constexpr std::chrono::minutes kCodeInterval{1};
    static constexpr size_t kCodesPerHour = 10;
    // Numbers that may hold a code or a sending history at once; beyond that none is sent.
    static constexpr size_t kMaxNumbersWithCodes = 10000;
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

    // A new session token, or nothing when the number and password do not match an account.
    std::optional<std::string> login(const std::string& mobile, const std::string& passwordHash);
    // A new account and its first session token; nothing when the number is taken.
    std::optional<std::string> registerAccount(const std::string& mobile,
                                               const std::string& passwordHash);

    // A fresh code for that number and purpose, replacing an earlier one; nothing when that
    // number was sent one too recently or too often, or too many numbers wait for theirs.
    std::optional<std::string> sendCode(const std::string& mobile, SmsPurpose purpose);
    // Whether `code` is the one last sent for that number and purpose, within its lifetime and
    // before its tries ran out; a matching code is used up, and so is one tried wrongly too often.
    bool takeCode(const std::string& mobile, SmsPurpose purpose, const std::string& code);

    // The forgotten-password reset: a confirmation code names one reset of one number; the SMS
    // check unlocks it; the new password uses it up, within the reset's lifetime.
    std::string beginReset(const std::string& mobile);
    // Unlocks the newest reset of that number.
    void confirmReset(const std::string& mobile);
    // Sets the password of the unlocked reset named by `confirmCode`; false when there is none.
    bool finishReset(const std::string& confirmCode, const std::string& passwordHash);

    // Changes of a signed-in account; false when the token names no account (or, for the
    // password, when `oldHash` is not its password; for the nickname, when it has one already:
    // it is set once). A new password ends every session of the account, this one included.
    bool changePassword(const std::string& token, const std::optional<std::string>& oldHash,
                        const std::string& newHash);
    bool setNickName(const std::string& token, const std::string& nickName);
    bool setHeadImage(const std::string& token, const std::string& address);
    bool setEvaluated(const std::string& token);
    // Records the like; false when the account liked that article before.
    bool like(const std::string& token, const std::string& articleId);

  private:
    using TimePoint = std::chrono::steady_clock::time_point;
    struct Session {
        std::string mobile;
        TimePoint signedInAt;
        uint64_t serial = 0;  // sign-ins in order, even within one tick of the clock
    };
    struct SentCode {
        std::string code;
        TimePoint sentAt;
        int wrongTries = 0;
    };
    struct Reset {
        std::string mobile;
        TimePoint begunAt;
        bool confirmed = false;
    };
    using Change = std::function<bool(Account&)>;
    bool change(const std::string& token, const Change& apply);
    Account* findLocked(const std::string& mobile);
    const Account* findLocked(const std::string& mobile) const;
    const Session* sessionLocked(const std::string& token) const;
    std::string newTokenLocked(const std::string& mobile);
    void endSessionsLocked(const std::string& mobile);
    void forgetOldCodesLocked(TimePoint now);

    const Clock clock_;
    mutable std::mutex mutex_;
    std::vector<Account> accounts_;
    std::map<std::string, Session> sessions_;  // by token
    uint64_t signIns_ = 0;
    std::map<std::pair<std::string, SmsPurpose>, SentCode> codes_;
    std::map<std::string, std::deque<TimePoint>> sendTimes_;  // by number, the last hour's
    std::map<std::string, Reset> resets_;  // by confirmation code
};

}  // namespace sample
