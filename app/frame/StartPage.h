#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/store/ArchivedObject.h"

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

    // A section's list, or an empty list when none is stored.
    static const nlohmann::json& listOrEmpty(const ns::JsonBox& list);
    // One list (`&StartPage::index`, ...) of a record already read, or an empty list when there
    // is no record or no such list. The list lives in `record`: keep the record while using it.
    static const nlohmann::json& listOrEmpty(const std::optional<StartPage>& record,
                                             ns::JsonBox StartPage::*list);

    static std::filesystem::path path();
    // Both wait for a write in the background first, so they never see or overwrite an older
    // record than the last one asked for. A record whose versions read but not the whole of it
    // is removed when read, so that the next launch asks for every section again.
    static std::optional<StartPage> read();
    // The record's versions alone, read where they stand in the file without parsing the rest:
    // quick however long the lists. The lists are absent.
    static std::optional<StartPage> readVersions();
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
};
