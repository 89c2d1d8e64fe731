/*
 * Keeps the sample server's accounts, sign-in sessions, SMS codes and password resets in memory
 * under one mutex, with time taken from an injectable clock. Public methods take the lock and then
 * call the *Locked helpers, which expect it held. RecentEvents is a sliding window of times per
 * key that throttles failed logins and code sends. makeRoomIn caps each table by evicting the
 * expired entries and then the oldest. A reset runs in three steps: beginReset issues a confirm
 * code, confirmReset takes the number's ForgottenPassword code, and finishReset stores the new
 * hash and ends the account's sessions.
 */
#include "server/sample/AccountBook.h"

#include <algorithm>
#include <cctype>
#include <random>

namespace sample {
namespace {

// Makes room for one more entry in a table of things that expire `lifetime` after their time:
// the expired go, and when that is not enough, the oldest.
template <typename Table, typename TimeOf>
void makeRoomIn(Table& table, size_t maxEntries, std::chrono::steady_clock::time_point now,
                std::chrono::steady_clock::duration lifetime, TimeOf timeOf) {
    // Below the cap nothing happens. Otherwise the loop leaves size below maxEntries, so the
    // caller's insert brings it back to at most the cap. Example: at a cap of 3 with 3 live
    // entries, the one with the smallest time goes.
    if (table.size() < maxEntries) return;
    std::erase_if(table, [&](const auto& entry) { return now - timeOf(entry.second) >= lifetime; });
    while (table.size() >= maxEntries) {
        table.erase(std::min_element(table.begin(), table.end(), [&](const auto& a, const auto& b) {
            return timeOf(a.second) < timeOf(b.second);
        }));
    }
}

}  // namespace

// Times are appended in clock order, so expired ones are popped from the front. A key left with no
// times is erased and the shared empty deque is returned. The reference points into the table, so
// hold it only until the next call on this RecentEvents.
const std::deque<AccountBook::TimePoint>& AccountBook::RecentEvents::of(const std::string& key,
                                                                        TimePoint now) {
    static const std::deque<TimePoint> kNone;
    auto found = events_.find(key);
    if (found == events_.end()) return kNone;
    auto& times = found->second;
    while (!times.empty() && now - times.front() >= window_) times.pop_front();
    if (times.empty()) {
        events_.erase(found);
        return kNone;
    }
    return times;
}

void AccountBook::RecentEvents::add(const std::string& key, TimePoint now) {
    // Room is made only for a new key. An existing key's deque just grows, and of trims it later.
    if (!events_.count(key)) makeRoom(now);
    events_[key].push_back(now);
}

void AccountBook::RecentEvents::makeRoom(TimePoint now) {
    // A key's time is its newest event, so a key is evicted only once its last event has left the
    // window, or when it is the stalest.
    makeRoomIn(events_, maxKeys_, now, window_,
               [](const std::deque<TimePoint>& times) { return times.back(); });
}

AccountBook::Clock AccountBook::realClock() {
    return [] { return std::chrono::steady_clock::now(); };
}

AccountBook::AccountBook(std::vector<Account> accounts, Clock clock)
    : clock_(std::move(clock)), accounts_(std::move(accounts)) {}

// random_device is shared, hence the static mutex. Decimal mode draws 0 to 9 from the first ten
// characters; hex mode draws from all 16.
std::string AccountBook::secureRandomText(size_t digits, bool hex) {
    static std::mutex mutex;
    static std::random_device device;
    std::lock_guard lock(mutex);
    const char* alphabet = "0123456789abcdef";
    std::uniform_int_distribution<int> pick(0, hex ? 15 : 9);
    std::string text;
    for (size_t i = 0; i < digits; ++i) text += alphabet[pick(device)];
    return text;
}

// Exactly 32 lowercase hex characters; uppercase is rejected.
bool AccountBook::isPasswordHash(const std::string& text) {
    return text.size() == 32 && std::all_of(text.begin(), text.end(), [](unsigned char c) {
               return std::isdigit(c) || (c >= 'a' && c <= 'f');
           });
}

bool AccountBook::isMobile(const std::string& text) {
    return text.size() == 11 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Returns a pointer into accounts_. registerAccount's push_back may move the accounts, so use the
// pointer only under the lock, within one call.
Account* AccountBook::findLocked(const std::string& mobile) {
    auto it = std::find_if(accounts_.begin(), accounts_.end(),
                           [&](const Account& account) { return account.mobile == mobile; });
    return it != accounts_.end() ? &*it : nullptr;
}

const Account* AccountBook::findLocked(const std::string& mobile) const {
    return const_cast<AccountBook*>(this)->findLocked(mobile);
}

// An empty or unknown token gives null. An expired session is only ignored here; newTokenLocked
// erases it later. Age counts from sign-in, not from last use.
const AccountBook::Session* AccountBook::sessionLocked(const std::string& token) const {
    auto session = sessions_.find(token);
    if (token.empty() || session == sessions_.end()) return nullptr;
    if (clock_() - session->second.signedInAt >= kSessionLifetime) return nullptr;
    return &session->second;
}

// Sessions beyond the allowance are removed oldest first by serial, which strictly increases where
// clock times may tie. When the account already holds the allowance, the lowest serial goes, and
// the new session brings it back to the limit.
std::string AccountBook::newTokenLocked(const std::string& mobile, const std::string& client) {
    const TimePoint now = clock_();
    // Expired sessions go here, and so does the account's oldest beyond its allowance.
    std::erase_if(sessions_, [&](const auto& entry) {
        return now - entry.second.signedInAt >= kSessionLifetime;
    });
    for (;;) {
        auto oldest = sessions_.end();
        size_t count = 0;
        for (auto it = sessions_.begin(); it != sessions_.end(); ++it) {
            if (it->second.mobile != mobile) continue;
            ++count;
            if (oldest == sessions_.end() || it->second.serial < oldest->second.serial) oldest = it;
        }
        if (count < kSessionsPerAccount) break;
        sessions_.erase(oldest);
    }
    std::string token = secureRandomText(32, true);
    sessions_[token] = Session{mobile, now, ++signIns_, client};
    return token;
}

void AccountBook::endSessionsLocked(const std::string& mobile, const std::string& keep) {
    std::erase_if(sessions_, [&](const auto& entry) {
        return entry.second.mobile == mobile && entry.first != keep;
    });
}

// True only for a live session of this number opened by this same client.
bool AccountBook::holdsSessionLocked(const std::string& mobile, const std::string& client) const {
    return std::any_of(sessions_.begin(), sessions_.end(), [&](const auto& entry) {
        return entry.second.mobile == mobile && entry.second.client == client &&
               sessionLocked(entry.first);
    });
}

bool AccountBook::isRegistered(const std::string& mobile) const {
    std::lock_guard lock(mutex_);
    return findLocked(mobile) != nullptr;
}

std::optional<Account> AccountBook::account(const std::string& mobile) const {
    std::lock_guard lock(mutex_);
    const Account* found = findLocked(mobile);
    return found ? std::optional<Account>(*found) : std::nullopt;
}

std::optional<Account> AccountBook::signedIn(const std::string& token) const {
    std::lock_guard lock(mutex_);
    const Session* session = sessionLocked(token);
    const Account* found = session ? findLocked(session->mobile) : nullptr;
    return found ? std::optional<Account>(*found) : std::nullopt;
}

// Returns a token with false on success, nullopt with true when throttled, and an empty SignIn for
// an unknown number or a wrong hash. A client that holds a live session of the account passes the
// per-account hold; the per-client limit has no such exception. A success clears no counted
// failures.
AccountBook::SignIn AccountBook::login(const std::string& mobile, const std::string& passwordHash,
                                      const std::string& client) {
    std::lock_guard lock(mutex_);
    const TimePoint now = clock_();
    // Both limits are checked before the password, so a refused try tells nothing of it.
    const bool accountHeld = failuresPerAccount_.of(mobile, now).size() >= kLoginFailuresPerAccount &&
                             !holdsSessionLocked(mobile, client);
    if (accountHeld || failuresPerClient_.of(client, now).size() >= kLoginFailuresPerClient) {
        return {std::nullopt, true};
    }
    const Account* found = findLocked(mobile);
    if (!found || found->passwordHash != passwordHash) {
        // Only numbers of accounts are counted: nothing else is worth guarding, and the table
        // of accounts' failures cannot be filled with made-up numbers.
        if (found) failuresPerAccount_.add(mobile, now);
        failuresPerClient_.add(client, now);
        return {};
    }
    return {newTokenLocked(mobile, client), false};
}

// A number that is already registered gives nullopt. Otherwise the new account is signed in at
// once on this client.
std::optional<std::string> AccountBook::registerAccount(const std::string& mobile,
                                                        const std::string& passwordHash,
                                                        const std::string& client) {
    std::lock_guard lock(mutex_);
    if (findLocked(mobile)) return std::nullopt;
    accounts_.push_back(Account{mobile, passwordHash, "", "", false, {}});
    return newTokenLocked(mobile, client);
}

// Three checks: a send to this number within kCodeInterval of the last one, the number's count in
// its window, and the client's count. A refused send is not recorded. A new code replaces the one
// held for this number and purpose, which also sets its wrong tries back to 0.
std::optional<std::string> AccountBook::sendCode(const std::string& mobile, SmsPurpose purpose,
                                                 const std::string& client) {
    std::lock_guard lock(mutex_);
    const TimePoint now = clock_();
    const auto& toNumber = sendsPerNumber_.of(mobile, now);
    const bool tooMany = (!toNumber.empty() && now - toNumber.back() < kCodeInterval) ||
                         toNumber.size() >= kCodesPerHour ||
                         sendsPerClient_.of(client, now).size() >= kCodesPerClientPerHour;
    if (tooMany) return std::nullopt;
    sendsPerNumber_.add(mobile, now);
    sendsPerClient_.add(client, now);
    std::string code = secureRandomText(6, false);
    if (!codes_.count({mobile, purpose})) {
        makeRoomIn(codes_, kMaxTableEntries, now, kCodeLifetime,
                   [](const SentCode& sent) { return sent.sentAt; });
    }
    codes_[{mobile, purpose}] = SentCode{code, now, 0};
    return code;
}

bool AccountBook::takeCode(const std::string& mobile, SmsPurpose purpose,
                           const std::string& code) {
    // One lock for the check and the use: two requests with one code cannot both pass.
    std::lock_guard lock(mutex_);
    return takeCodeLocked(mobile, purpose, code);
}

// An expired code is erased and fails. An empty code never matches. A right code is used up. A
// wrong one counts a try, and reaching kCodeTries erases the code, so even the right code fails
// afterwards.
bool AccountBook::takeCodeLocked(const std::string& mobile, SmsPurpose purpose,
                                 const std::string& code) {
    auto sent = codes_.find({mobile, purpose});
    if (sent == codes_.end()) return false;
    if (clock_() - sent->second.sentAt >= kCodeLifetime) {
        codes_.erase(sent);
        return false;
    }
    if (!code.empty() && sent->second.code == code) {
        codes_.erase(sent);
        return true;
    }
    if (++sent->second.wrongTries >= kCodeTries) codes_.erase(sent);
    return false;
}

// Erases any earlier reset of this number together with every expired reset, then makes room.
// Returns a fresh 32-hex confirm code as the key.
std::string AccountBook::beginReset(const std::string& mobile, const std::string& client) {
    std::lock_guard lock(mutex_);
    const TimePoint now = clock_();
    // Only the newest reset of a number counts.
    std::erase_if(resets_, [&](const auto& entry) {
        return entry.second.mobile == mobile || now - entry.second.begunAt >= kResetLifetime;
    });
    makeRoomIn(resets_, kMaxTableEntries, now, kResetLifetime,
               [](const Reset& reset) { return reset.begunAt; });
    std::string confirmCode = secureRandomText(32, true);
    resets_[confirmCode] = Reset{mobile, now, client, false};
    return confirmCode;
}

bool AccountBook::confirmReset(const std::string& mobile, const std::string& code,
                               const std::string& client) {
    std::lock_guard lock(mutex_);
    // The number's one code is the one sent with its newest reset, the only one kept.
    if (!takeCodeLocked(mobile, SmsPurpose::ForgottenPassword, code)) return false;
    auto reset = std::find_if(resets_.begin(), resets_.end(),
                              [&](const auto& entry) { return entry.second.mobile == mobile; });
    if (reset == resets_.end()) return false;
    // A different client also erases the reset, so the flow has to start again from beginReset.
    if (reset->second.client != client) {
        resets_.erase(reset);
        return false;
    }
    reset->second.confirmed = true;
    return true;
}

bool AccountBook::finishReset(const std::string& confirmCode, const std::string& passwordHash,
                              const std::string& client) {
    std::lock_guard lock(mutex_);
    // An unconfirmed reset, or one asked for by another client, is left in place. Once it gets
    // past that check it is erased, whether it has expired or not, so each confirm code sets one
    // password at most.
    auto reset = resets_.find(confirmCode);
    if (reset == resets_.end() || !reset->second.confirmed || reset->second.client != client)
        return false;
    const bool expired = clock_() - reset->second.begunAt >= kResetLifetime;
    Account* account = findLocked(reset->second.mobile);
    resets_.erase(reset);
    if (expired || !account) return false;
    account->passwordHash = passwordHash;
    // finishReset passes no token to keep, so every session of the account ends.
    endSessionsLocked(account->mobile);
    return true;
}

// apply runs with the mutex held, which is why the Change lambdas may call *Locked helpers. An
// unknown or expired token returns false without calling it.
bool AccountBook::change(const std::string& token, const Change& apply) {
    std::lock_guard lock(mutex_);
    const Session* session = sessionLocked(token);
    Account* account = session ? findLocked(session->mobile) : nullptr;
    return account && apply(*account);
}

bool AccountBook::changePassword(const std::string& token, const std::optional<std::string>& oldHash,
                                 const std::string& newHash) {
    return change(token, [&](Account& account) {
        // An absent oldHash skips the check. The caller's own token survives while the account's
        // other sessions end.
        if (oldHash && account.passwordHash != *oldHash) return false;
        account.passwordHash = newHash;
        endSessionsLocked(account.mobile, token);
        return true;
    });
}

bool AccountBook::setNickName(const std::string& token, const std::string& nickName) {
    return change(token, [&](Account& account) {
        // A nickname can be set only once; later calls return false.
        if (!account.nick_name.empty()) return false;
        account.nick_name = nickName;
        return true;
    });
}

bool AccountBook::setHeadImage(const std::string& token, const std::string& address) {
    return change(token, [&](Account& account) {
        account.header_img = address;
        return true;
    });
}

bool AccountBook::setEvaluated(const std::string& token) {
    return change(token, [](Account& account) {
        account.evaluated = true;
        return true;
    });
}

bool AccountBook::like(const std::string& token, const std::string& articleId) {
    // Returns false when the article was already liked, since the set insert reports no new
    // element.
    return change(token,
                  [&](Account& account) { return account.likedArticles.insert(articleId).second; });
}

}  // namespace sample
