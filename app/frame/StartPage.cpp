#include "app/frame/StartPage.h"

#include "platform/core/BackgroundPool.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "platform/store/KeyedArchiver.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

// Background writes asked for and not over yet. A write counts until its job is gone, run or
// dropped with its pool, so nobody waits for a job that will never run.
class WritesUnderWay {
  public:
    class Ticket {
      public:
        explicit Ticket(WritesUnderWay& writes) : writes_(writes) { writes_.begin(); }
        ~Ticket() { writes_.end(); }
        Ticket(const Ticket&) = delete;
        Ticket& operator=(const Ticket&) = delete;

      private:
        WritesUnderWay& writes_;
    };

    void waitUntilNone() {
        std::unique_lock lock(mutex_);
        none_.wait(lock, [this] { return count_ == 0; });
    }

  private:
    void begin() {
        std::lock_guard lock(mutex_);
        ++count_;
    }
    void end() {
        {
            std::lock_guard lock(mutex_);
            --count_;
        }
        none_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable none_;
    int count_ = 0;
};

WritesUnderWay& writesUnderWay() {
    static WritesUnderWay writes;
    return writes;
}

// What the file holds, without waiting for writes under way.
std::optional<StartPage> readStored() {
    auto archive = ns::KeyedArchiver::unarchiveObjectWithFile(StartPage::path());
    if (!archive || archive->className != "StartPage") return std::nullopt;
    return StartPage::initWithCoder(*archive);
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
    std::vector<std::string_view> versions;
    for (const auto& section : sections())
        versions.push_back(section.versionKey);
    auto archive = ns::KeyedArchiver::scalarFieldsWithFile(path(), versions);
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
        if ((complete && !complete(*held, readStored())) || !store(std::move(*held))) {
            ns::log(ns::LogLevel::Warning, "Could not store the start-up content");
        }
    });
}

void StartPage::waitForBackgroundWrites() {
    writesUnderWay().waitUntilNone();
}
