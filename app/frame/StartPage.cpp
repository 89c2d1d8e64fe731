#include "app/frame/StartPage.h"

#include "platform/core/BackgroundPool.h"
#include "platform/core/RunLoop.h"
#include "platform/foundation/JsonValue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "platform/store/FileBytes.h"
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

constexpr const char* kStartPageClass = "StartPage";

// A record of another class is no start-up content: it reads as none and stays, as a file that
// is no record at all does, until the next write replaces it (every reader finds none in it, so
// the next launch asks for every section). The file is not ours to remove for what it holds.
bool isStartPage(const std::string& className) {
    return className == kStartPageClass;
}

// What the file holds, without waiting for writes under way.
std::optional<StartPage> readStored() {
    auto archive = ns::KeyedArchiver::unarchiveObjectWithFile(StartPage::path());
    if (!archive || !isStartPage(archive->className)) return std::nullopt;
    return StartPage::initWithCoder(std::move(*archive));
}

// The record as last opened where it stands: its checked bytes, read once (see
// ns::FileBytes). The start screen's look at the versions and the screens' reads after it share
// them while the file is the one that was read, as it stood then (reading and checking a long
// record again costs far more than a look at the file's identity). A change in place that the
// identity misses leaves the bytes read before, which were checked: never bytes unchecked.
class OpenedRecord {
  public:
    std::optional<ns::KeyedArchiveView> open() {
        const auto path = StartPage::path();
        const auto identity = ns::FileBytes::identityOf(path);
        std::lock_guard lock(mutex_);
        if (!identity) {
            opened_.reset();
        } else if (!opened_ || path != path_ || opened_->fileIdentity() != identity) {
            // The older bytes go first, so that no more than one copy is held here.
            opened_.reset();
            opened_ = ns::KeyedArchiveView::openFile(path);
            path_ = path;
        }
        return opened_;
    }
    // Once the file was written: what was read is no record of ours any more.
    void forget() {
        std::lock_guard lock(mutex_);
        opened_.reset();
    }

  private:
    std::mutex mutex_;
    std::filesystem::path path_;
    std::optional<ns::KeyedArchiveView> opened_;
};

OpenedRecord& openedRecord() {
    static OpenedRecord record;
    return record;
}

std::optional<ns::KeyedArchiveView> readStoredInPlace() {
    auto archive = openedRecord().open();
    if (!archive || !isStartPage(archive->className())) return std::nullopt;
    return archive;
}

// Reads of the record asked for in one pass of the main loop, read together once the pass is
// over. A batch whose start was dropped with the loop's work goes with it, so the next read
// starts a batch of its own.
struct ReadBatch {
    struct Ask {
        std::function<void(const StartPage::Stored&)> work;
        std::function<void()> reply;
    };
    std::vector<Ask> asks;

    // On the pool: `record` is what the screens asked for; the replies follow on the main loop.
    void serve(const StartPage::Stored& record) const {
        for (const auto& ask : asks)
            ask.work(record);
    }
};

std::weak_ptr<ReadBatch>& openReadBatch() {
    static std::weak_ptr<ReadBatch> batch;
    return batch;
}

void replyToBatch(const std::shared_ptr<ReadBatch>& batch) {
    for (auto& ask : batch->asks)
        ask.reply();
}

// A write in the background hands the record it writes to the reads asked for before it takes
// them: they need not wait for the file and parse it again.
struct WriteHandOff {
    std::vector<std::shared_ptr<ReadBatch>> batches;
    bool taken = false;
};

std::mutex& handOffMutex() {
    static std::mutex mutex;
    return mutex;
}

// The newest write asked for, while its job lives (a job dropped with its pool takes it
// along); guarded by handOffMutex().
std::weak_ptr<WriteHandOff>& newestWrite() {
    static std::weak_ptr<WriteHandOff> write;
    return write;
}

// On the pool, by the write: the reads waiting for it, which no later read joins.
std::vector<std::shared_ptr<ReadBatch>> takeHandOff(const std::shared_ptr<WriteHandOff>& handOff) {
    std::lock_guard lock(handOffMutex());
    handOff->taken = true;
    if (newestWrite().lock() == handOff) newestWrite().reset();
    return std::move(handOff->batches);
}

void serveFromWrite(const std::vector<std::shared_ptr<ReadBatch>>& batches, const StartPage& record) {
    const StartPage::Stored stored(record);
    for (const auto& batch : batches) {
        batch->serve(stored);
        ns::RunLoop::main().post([batch] { replyToBatch(batch); });
    }
}

void startReadBatch(const std::shared_ptr<ReadBatch>& batch) {
    if (openReadBatch().lock() == batch) openReadBatch().reset();
    {
        std::lock_guard lock(handOffMutex());
        if (auto write = newestWrite().lock(); write && !write->taken) {
            write->batches.push_back(batch);
            return;
        }
    }
    // The lists taken out can be long, and what the screens let go of when they close (at a
    // sign-out, say) is freed into the arena of the thread that read it.
    ns::BackgroundPool::shared().postLarge(
        [batch] {
            auto file = StartPage::readInPlace();
            batch->serve(file ? StartPage::Stored(std::move(*file)) : StartPage::Stored());
        },
        [batch] { replyToBatch(batch); });
}

bool store(StartPage page) {
    const bool stored =
        ns::KeyedArchiver::archiveRootObject(std::move(page).encodeWithCoder(), StartPage::path());
    if (stored) openedRecord().forget();
    return stored;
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
    ns::ArchivedObject archive{kStartPageClass, {}};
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

StartPage StartPage::initWithCoder(ns::ArchivedObject&& archive) {
    // As ArchivedObject::field finds a field: the first of its name (a null one leaves the
    // member absent).
    StartPage page;
    std::array<bool, kFields.size()> seen{};
    for (auto& [key, value] : archive.fields) {
        for (size_t i = 0; i < kFields.size(); ++i) {
            if (key != kFields[i].first || seen[i]) continue;
            seen[i] = true;
            if (value && !value->is_null()) page.*(kFields[i].second) = std::move(value);
        }
    }
    return page;
}

const nlohmann::json& StartPage::listOrEmpty(const ns::JsonBox& list) {
    static const nlohmann::json empty = nlohmann::json::array();
    return list && list->is_array() ? *list : empty;
}

std::optional<ns::KeyedArchiveView::Value> StartPage::Stored::fileList(
    ns::JsonBox StartPage::*list) const {
    if (!file_) return std::nullopt;
    for (const auto& [key, member] : kFields) {
        if (member != list) continue;
        auto value = file_->field(key);
        if (!value || value->kind() != ns::KeyedArchiveView::Kind::Array) return std::nullopt;
        return value;
    }
    return std::nullopt;
}

const std::vector<std::optional<ns::KeyedArchiveView::Value>>& StartPage::Stored::fileEntries(
    ns::JsonBox StartPage::*list) const {
    for (const auto& [member, entries] : entries_) {
        if (member == list) return entries;
    }
    std::vector<std::optional<ns::KeyedArchiveView::Value>> entries;
    if (const auto stored = fileList(list)) {
        const uint64_t count = file_->count(*stored);
        entries.reserve(count);
        for (uint64_t i = 0; i < count; ++i)
            entries.push_back(file_->element(*stored, i));
    }
    return entries_.emplace_back(list, std::move(entries)).second;
}

std::optional<std::string> StartPage::Stored::fileEntryText(
    const std::optional<ns::KeyedArchiveView::Value>& entry, const char* key) const {
    using Kind = ns::KeyedArchiveView::Kind;
    const auto value = entry ? file_->member(*entry, key) : std::nullopt;
    if (!value) return std::nullopt;
    switch (value->kind()) {
        case Kind::String:
            return file_->text(*value);
        case Kind::Integer:
        case Kind::Real:
        case Kind::Boolean:
            return ns::textValue(file_->decode(*value));
        default:
            return std::nullopt;
    }
}

std::vector<std::string> StartPage::Stored::entryTexts(ns::JsonBox StartPage::*list,
                                                       const char* key) const {
    std::vector<std::string> texts;
    if (page_) {
        for (const auto& entry : listOrEmpty((*page_).*list))
            texts.push_back(ns::textValue(entry, key).value_or(""));
    } else if (file_) {
        const auto& entries = fileEntries(list);
        texts.reserve(entries.size());
        for (const auto& entry : entries)
            texts.push_back(fileEntryText(entry, key).value_or(""));
    }
    return texts;
}

std::optional<std::string> StartPage::Stored::firstEntryText(ns::JsonBox StartPage::*list,
                                                            const char* key) const {
    if (page_) {
        const auto& entries = listOrEmpty((*page_).*list);
        return entries.empty() ? std::nullopt : ns::textValue(entries.front(), key);
    }
    const auto stored = fileList(list);
    if (!stored || file_->count(*stored) == 0) return std::nullopt;
    return fileEntryText(file_->element(*stored, 0), key);
}

nlohmann::json StartPage::Stored::list(ns::JsonBox StartPage::*list) const {
    if (page_) return listOrEmpty((*page_).*list);
    const auto stored = fileList(list);
    return stored ? file_->decode(*stored) : nlohmann::json::array();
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
    const auto archive = readStoredInPlace();
    if (!archive) return std::nullopt;
    return initWithCoder(archive->scalarFields(versionKeys()));
}

std::optional<ns::KeyedArchiveView> StartPage::readInPlace() {
    waitForBackgroundWrites();
    return readStoredInPlace();
}

bool StartPage::write(StartPage page) {
    waitForBackgroundWrites();
    return store(std::move(page));
}

void StartPage::writeInBackground(StartPage page, Completion complete) {
    // The pool's jobs are copyable functions; the page itself is moved, never copied.
    auto held = std::make_shared<StartPage>(std::move(page));
    auto ticket = std::make_shared<WritesUnderWay::Ticket>(writesUnderWay());
    auto handOff = std::make_shared<WriteHandOff>();
    {
        std::lock_guard lock(handOffMutex());
        newestWrite() = handOff;
    }
    ns::BackgroundPool::shared().postLarge([held, ticket, handOff, complete = std::move(complete)] {
        // Earlier writes run first on the pool, so waiting for them never waits on a job that
        // has yet to start.
        ticket->waitForTurn();
        const bool completed = !complete || complete(*held, readStored());
        // The reads that came meanwhile take the record as it is about to be written; when it
        // cannot be, as it is stored.
        const auto waiting = takeHandOff(handOff);
        if (!waiting.empty()) {
            serveFromWrite(waiting, completed ? *held : readStored().value_or(StartPage{}));
        }
        if (!completed || !store(std::move(*held))) {
            ns::log(ns::LogLevel::Warning, "Could not store the start-up content");
        }
    });
}

void StartPage::waitForBackgroundWrites() {
    writesUnderWay().waitUntilNone();
}

void StartPage::readThen(std::function<void(const Stored&)> work, std::function<void()> reply) {
    auto batch = openReadBatch().lock();
    if (!batch) {
        batch = std::make_shared<ReadBatch>();
        openReadBatch() = batch;
        ns::RunLoop::main().post([batch] { startReadBatch(batch); });
    }
    batch->asks.push_back({std::move(work), std::move(reply)});
}
