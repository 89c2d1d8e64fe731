#include "app/frame/StartPage.h"

#include "platform/core/BackgroundPool.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "platform/store/KeyedArchiver.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

// Background writes asked for and not over yet, in the order they were asked for. A write
// counts until its job is gone, run or dropped with its pool, so nobody waits for a job that
// will never run; and a write waits for its turn, so that none overtakes an earlier one.
class WritesUnderWay {
  public:
    class Ticket {
      public:
        explicit Ticket(WritesUnderWay& writes) : writes_(writes), number_(writes_.begin()) {}
        ~Ticket() { writes_.end(number_); }
        Ticket(const Ticket&) = delete;
        Ticket& operator=(const Ticket&) = delete;

        // Returns once every write asked for before this one is over.
        void waitForTurn() { writes_.waitUntilFirst(number_); }

      private:
        WritesUnderWay& writes_;
        const uint64_t number_;
    };

    void waitUntilNone() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return open_.empty(); });
    }

  private:
    uint64_t begin() {
        std::lock_guard lock(mutex_);
        open_.insert(next_);
        return next_++;
    }
    void end(uint64_t number) {
        {
            std::lock_guard lock(mutex_);
            open_.erase(number);
        }
        changed_.notify_all();
    }
    void waitUntilFirst(uint64_t number) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this, number] { return *open_.begin() == number; });
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::set<uint64_t> open_;  // the numbers of the writes not over yet
    uint64_t next_ = 0;
};

WritesUnderWay& writesUnderWay() {
    static WritesUnderWay writes;
    return writes;
}

std::vector<std::string_view> versionKeys() {
    std::vector<std::string_view> keys;
    for (const auto& section : StartPage::sections())
        keys.push_back(section.versionKey);
    return keys;
}

// What the file holds, without waiting for writes under way.
std::optional<StartPage> readStored() {
    auto archive = ns::KeyedArchiver::unarchiveObjectWithFile(StartPage::path());
    if (archive && archive->className == "StartPage") return StartPage::initWithCoder(*archive);
    // A record whose versions can be read but not the whole of it would keep the next request
    // from asking for its lists again, and so keep it unreadable for good. It is worth nothing:
    // it goes, and the next launch asks for every section.
    if (archive || ns::KeyedArchiver::scalarFieldsWithFile(StartPage::path(), versionKeys())) {
        std::error_code ignored;
        std::filesystem::remove(StartPage::path(), ignored);
    }
    return std::nullopt;
}

bool store(StartPage page) {
    return ns::KeyedArchiver::archiveRootObject(std::move(page).encodeWithCoder(), StartPage::path());
}

// Declaration order, which is also the encoding order (the college list comes before its
// version).
constexpr std::array<std::pair<const char*, ns::JsonBox StartPage::*>, 8> kFields{
    {
        {"consultVersion", &StartPage::consultVersion},
        {"consult", &StartPage::consult},
        {"indexVersion", &StartPage::indexVersion},
        {"index", &StartPage::index},
        {"noticeVersion", &StartPage::noticeVersion},
        {"notice", &StartPage::notice},
        {"college", &StartPage::college},
        {"collegeVersion", &StartPage::collegeVersion},
    }};

}  // namespace

const std::array<StartPage::Section, 4>& StartPage::sections() {
    static const std::array<Section, 4> table{{
        {"consult", "consultVersion", &StartPage::consult, &StartPage::consultVersion},
        {"index", "indexVersion", &StartPage::index, &StartPage::indexVersion},
        {"notice", "noticeVersion", &StartPage::notice, &StartPage::noticeVersion},
        {"college", "collegeVersion", &StartPage::college, &StartPage::collegeVersion},
    }};
    return table;
}

ns::ArchivedObject StartPage::encodeWithCoder() const& {
    return StartPage(*this).encodeWithCoder();
}

ns::ArchivedObject StartPage::encodeWithCoder() && {
    ns::ArchivedObject archive{"StartPage", {}};
    for (const auto& [key, member] : kFields) {
        if (auto& value = this->*member) archive.set(key, std::move(*value));
    }
    return archive;
}

StartPage StartPage::initWithCoder(const ns::ArchivedObject& archive) {
    StartPage page;
    for (const auto& [key, member] : kFields) {
        if (const auto* value = archive.field(key); value && !value->is_null())
            page.*member = *value;
    }
    return page;
}

const nlohmann::json& StartPage::listOrEmpty(const ns::JsonBox& list) {
    static const nlohmann::json empty = nlohmann::json::array();
    return list && list->is_array() ? *list : empty;
}

const nlohmann::json& StartPage::listOrEmpty(const std::optional<StartPage>& record,
                                             ns::JsonBox StartPage::*list) {
    static const nlohmann::json empty = nlohmann::json::array();
    return record ? listOrEmpty((*record).*list) : empty;
}

std::filesystem::path StartPage::path() {
    return ns::Sandbox::documents().string() + "/straPage.txt";
}

std::optional<StartPage> StartPage::read() {
    waitForBackgroundWrites();
    return readStored();
}

std::optional<StartPage> StartPage::readVersions() {
    waitForBackgroundWrites();
    auto archive = ns::KeyedArchiver::scalarFieldsWithFile(path(), versionKeys());
    if (!archive || archive->className != "StartPage") return std::nullopt;
    return initWithCoder(*archive);
}

bool StartPage::write(StartPage page) {
    waitForBackgroundWrites();
    return store(std::move(page));
}

void StartPage::writeInBackground(StartPage page, Completion complete) {
    // The pool's jobs are copyable functions; the page itself is moved, never copied.
    auto held = std::make_shared<StartPage>(std::move(page));
    auto ticket = std::make_shared<WritesUnderWay::Ticket>(writesUnderWay());
    ns::BackgroundPool::shared().post([held, ticket, complete = std::move(complete)] {
        // Earlier writes run first on the pool, so waiting for them never waits on a job that
        // has yet to start.
        ticket->waitForTurn();
        if ((complete && !complete(*held, readStored())) || !store(std::move(*held))) {
            ns::log(ns::LogLevel::Warning, "Could not store the start-up content");
        }
    });
}

void StartPage::waitForBackgroundWrites() {
    writesUnderWay().waitUntilNone();
}
