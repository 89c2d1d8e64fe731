#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/store/ArchivedObject.h"
#include "platform/store/KeyedArchiveView.h"

// The start-up content: four lists of server entries (kept whole, every key the server sent)
// with their versions, stored in Documents "/straPage.txt". Versions are kept exactly as the
// server sent them, text or number, and compared as whole numbers.
struct StartPage {
    ns::JsonBox consultVersion;
    ns::JsonBox consult;
    ns::JsonBox indexVersion;
    ns::JsonBox index;
    ns::JsonBox noticeVersion;
    ns::JsonBox notice;
    ns::JsonBox college;
    ns::JsonBox collegeVersion;

    // One start-up section: where its list and version live, here and in the reply.
    struct Section {
        const char* listKey;
        const char* versionKey;
        ns::JsonBox StartPage::*list;
        ns::JsonBox StartPage::*version;
    };
    // consult, index, notice, college: the order in which start-up handles them.
    static const std::array<Section, 4>& sections();

    ns::ArchivedObject encodeWithCoder() const&;
    // The same, with the lists moved into the archive instead of copied.
    ns::ArchivedObject encodeWithCoder() &&;
    static StartPage initWithCoder(const ns::ArchivedObject& archive);
    // The same, with the lists moved out of the archive instead of copied.
    static StartPage initWithCoder(ns::ArchivedObject&& archive);

    // A section's list, or an empty list when none is stored.
    static const nlohmann::json& listOrEmpty(const ns::JsonBox& list);

    // The record as the screens that show its lists read it: each takes only what it shows,
    // from a record in memory or where the record stands in its file (see KeyedArchiveView),
    // so a screen showing the texts of two long lists never decodes the record whole. What is
    // read is what the whole record holds.
    class Stored {
      public:
        // No record: every list is empty.
        Stored() = default;
        explicit Stored(const StartPage& page) : page_(&page) {}
        explicit Stored(ns::KeyedArchiveView file) : file_(std::move(file)) {}

        // The text under `key` of each entry of one list, in order; "" for an entry without
        // it, so that lists taken from one list stay aligned by index.
        std::vector<std::string> entryTexts(ns::JsonBox StartPage::*list, const char* key) const;
        // The text under `key` of the list's first entry; nullopt without one.
        std::optional<std::string> firstEntryText(ns::JsonBox StartPage::*list,
                                                  const char* key) const;
        // The list whole; an empty list when none is stored.
        nlohmann::json list(ns::JsonBox StartPage::*list) const;

      private:
        using Entry = std::optional<ns::KeyedArchiveView::Value>;

        // The list of the record in its file, when it holds one.
        std::optional<ns::KeyedArchiveView::Value> fileList(ns::JsonBox StartPage::*list) const;
        // The entries of a list in the file, each found once: the screens reading one list take
        // several texts out of each entry.
        const std::vector<Entry>& fileEntries(ns::JsonBox StartPage::*list) const;
        // The entry's text under `key`, read as ns::textValue reads it.
        std::optional<std::string> fileEntryText(const Entry& entry, const char* key) const;

        const StartPage* page_ = nullptr;
        std::optional<ns::KeyedArchiveView> file_;
        // Read by one thread at a time, as the file's view is. What was found stays where it
        // is as more is found.
        mutable std::deque<std::pair<ns::JsonBox StartPage::*, std::vector<Entry>>> entries_;
    };

    static std::filesystem::path path();
    // All three wait for a write in the background first, so they never see or overwrite an
    // older record than the last one asked for. A file holding a keyed archive of another class
    // is no record, and is left as it is. The three find a record in the same files, and read
    // bytes of their own: a file changed, truncated or replaced while it is read is either read
    // whole as it was checked or found to hold no record.
    static std::optional<StartPage> read();
    // The record's versions alone, read where they stand in the file without decoding the
    // rest: quick however long the lists. The lists are absent.
    static std::optional<StartPage> readVersions();
    // The record where it stands in its file (see Stored), its bytes read and checked once while
    // the file keeps its identity (see ns::FileBytes).
    static std::optional<ns::KeyedArchiveView> readInPlace();
    // Callers that are done with the page move it in, so its lists are not copied.
    static bool write(StartPage page);
    // Writes on the background pool: a record of long lists takes a while to encode and must
    // not hold the screen. `complete`, when given, runs there first with the record as stored
    // (read there) and fills in what is costly to make (the lists, kept or new); when it fails
    // nothing is written. A failure is logged.
    using Completion = std::function<bool(StartPage& page, std::optional<StartPage> stored)>;
    static void writeInBackground(StartPage page, Completion complete = nullptr);
    // Returns once no write asked for in the background is still under way.
    static void waitForBackgroundWrites();

    // Reads the record on the background pool and hands `use`, on the main loop, what `pick`
    // took out of it there (an empty record when none is stored): the screens that show its
    // lists never read them, or let them go, on the main loop. Reads asked for in one pass of
    // the main loop share one reading; while a write is under way they take what it writes, before
    // it is written, instead of reading the file after it. Main loop only.
    template <class Picked>
    static void readInBackground(std::function<Picked(const Stored&)> pick,
                                 std::function<void(Picked&)> use) {
        auto picked = std::make_shared<Picked>();
        readThen([picked, pick = std::move(pick)](const Stored& record) { *picked = pick(record); },
                 [picked, use = std::move(use)] { use(*picked); });
    }

  private:
    static void readThen(std::function<void(const Stored&)> work, std::function<void()> reply);
};
