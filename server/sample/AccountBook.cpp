#include "server/sample/AccountBook.h"

#include <algorithm>
#include <cctype>
#include <random>

namespace sample {

AccountBook::Clock AccountBook::realClock() {
    return [] { return std::chrono::steady_clock::now(); };
}

AccountBook::AccountBook(std::vector<Account> accounts, Clock clock)
    : clock_(std::move(clock)), accounts_(std::move(accounts)) {}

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

bool AccountBook::isPasswordHash(const std::string& text) {
    return text.size() == 32 && std::all_of(text.begin(), text.end(), [](unsigned char c) {
               return std::isdigit(c) || (c >= 'a' && c <= 'f');
           });
}

bool AccountBook::isMobile(const std::string& text) {
    return text.size() == 11 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

Account* AccountBook::findLocked(const std::string& mobile) {
    auto it = std::find_if(accounts_.begin(), accounts_.end(),
                           [&](const Account& account) { return account.mobile == mobile; });
    return it != accounts_.end() ? &*it : nullptr;
}

const Account* AccountBook::findLocked(const std::string& mobile) const {
    return const_cast<AccountBook*>(this)->findLocked(mobile);
}

const AccountBook::Session* AccountBook::sessionLocked(const std::string& token) const {
    auto session = sessions_.find(token);
    if (token.empty() || session == sessions_.end()) return nullptr;
    if (clock_() - session->second.signedInAt >= kSessionLifetime) return nullptr;
    return &session->second;
}

std::string AccountBook::newTokenLocked(const std::string& mobile) {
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
    sessions_[token] = Session{mobile, now, ++signIns_};
    return token;
}

void AccountBook::endSessionsLocked(const std::string& mobile) {
    std::erase_if(sessions_, [&](const auto& entry) { return entry.second.mobile == mobile; });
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

std::optional<std::string> AccountBook::login(const std::string& mobile,
                                              const std::string& passwordHash) {
    std::lock_guard lock(mutex_);
    const Account* found = findLocked(mobile);
    if (!found || found->passwordHash != passwordHash) return std::nullopt;
    return newTokenLocked(mobile);
}

std::optional<std::string> AccountBook::registerAccount(const std::string& mobile,
                                                        const std::string& passwordHash) {
    std::lock_guard lock(mutex_);
    if (findLocked(mobile)) return std::nullopt;
    accounts_.push_back(Account{mobile, passwordHash, "", "", false, {}});
    return newTokenLocked(mobile);
}

void AccountBook::forgetOldCodesLocked(TimePoint now) {
    std::erase_if(codes_, [&](const auto& entry) {
        return now - entry.second.sentAt >= kCodeLifetime;
    });
    for (auto it = sendTimes_.begin(); it != sendTimes_.end();) {
        auto& times = it->second;
        while (!times.empty() && now - times.front() >= std::chrono::hours(1)) times.pop_front();
        it = times.empty() ? sendTimes_.erase(it) : std::next(it);
    }
}

std::optional<std::string> AccountBook::sendCode(const std::string& mobile, SmsPurpose purpose) {
    std::lock_guard lock(mutex_);
    const TimePoint now = clock_();
    if (sendTimes_.size() >= kMaxNumbersWithCodes) forgetOldCodesLocked(now);
    auto& times = sendTimes_[mobile];
    while (!times.empty() && now - times.front() >= std::chrono::hours(1)) times.pop_front();
    const bool tooMany = sendTimes_.size() > kMaxNumbersWithCodes ||
                         (!times.empty() && now - times.back() < kCodeInterval) ||
                         times.size() >= kCodesPerHour;
    if (tooMany) {
        if (times.empty()) sendTimes_.erase(mobile);
        return std::nullopt;
    }
    times.push_back(now);
    std::string code = secureRandomText(6, false);
    codes_[{mobile, purpose}] = SentCode{code, now, 0};
    return code;
}

bool AccountBook::takeCode(const std::string& mobile, SmsPurpose purpose,
                           const std::string& code) {
    // One lock for the check and the use: two requests with one code cannot both pass.
    std::lock_guard lock(mutex_);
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

std::string AccountBook::beginReset(const std::string& mobile) {
    std::lock_guard lock(mutex_);
    const TimePoint now = clock_();
    // Only the newest reset of a number counts.
    std::erase_if(resets_, [&](const auto& entry) {
        return entry.second.mobile == mobile || now - entry.second.begunAt >= kResetLifetime;
    });
    std::string confirmCode = secureRandomText(32, true);
    resets_[confirmCode] = Reset{mobile, now, false};
    return confirmCode;
}

void AccountBook::confirmReset(const std::string& mobile) {
    std::lock_guard lock(mutex_);
    for (auto& [code, reset] : resets_) {
        if (reset.mobile == mobile) reset.confirmed = true;
    }
}

bool AccountBook::finishReset(const std::string& confirmCode, const std::string& passwordHash) {
    std::lock_guard lock(mutex_);
    auto reset = resets_.find(confirmCode);
    if (reset == resets_.end() || !reset->second.confirmed) return false;
    const bool expired = clock_() - reset->second.begunAt >= kResetLifetime;
    Account* account = findLocked(reset->second.mobile);
    resets_.erase(reset);
    if (expired || !account) return false;
    account->passwordHash = passwordHash;
    endSessionsLocked(account->mobile);
    return true;
}

bool AccountBook::change(const std::string& token, const Change& apply) {
    std::lock_guard lock(mutex_);
    const Session* session = sessionLocked(token);
    Account* account = session ? findLocked(session->mobile) : nullptr;
    return account && apply(*account);
}

bool AccountBook::changePassword(const std::string& token, const std::optional<std::string>& oldHash,
                                 const std::string& newHash) {
    return change(token, [&](Account& account) {
        if (oldHash && account.passwordHash != *oldHash) return false;
        account.passwordHash = newHash;
        endSessionsLocked(account.mobile);
        return true;
    });
}

bool AccountBook::setNickName(const std::string& token, const std::string& nickName) {
    return change(token, [&](Account& account) {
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
    return change(token,
                  [&](Account& account) { return account.likedArticles.insert(articleId).second; });
}

}  // namespace sample
