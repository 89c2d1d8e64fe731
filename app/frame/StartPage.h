#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/store/ArchivedObject.h"

// The start-up content: four lists of server entries (kept whole, every key the server sent)
// with their versions, stored in Documents "/straPage.txt". Versions are kept exactly as the
// server sent them, text or number, and compared as whole numbers.
struct StartPage {
    std::optional<nlohmann::json> consultVersion;
    std::optional<nlohmann::json> consult;
    std::optional<nlohmann::json> indexVersion;
    std::optional<nlohmann::json> index;
    std::optional<nlohmann::json> noticeVersion;
    std::optional<nlohmann::json> notice;
    std::optional<nlohmann::json> college;
    std::optional<nlohmann::json> collegeVersion;

    // One start-up section: where its list and version live, here and in the reply.
    struct Section {
        const char* listKey;
        const char* versionKey;
        std::optional<nlohmann::json> StartPage::*list;
        std::optional<nlohmann::json> StartPage::*version;
    };
    // consult, index, notice, college: the order in which start-up handles them.
    static const std::array<Section, 4>& sections();

    ns::ArchivedObject encodeWithCoder() const;
    static StartPage initWithCoder(const ns::ArchivedObject& archive);

    // A section's list, or an empty list when none is stored.
    static const nlohmann::json& listOrEmpty(const std::optional<nlohmann::json>& list);
    // One list (`&StartPage::index`, ...) of a record already read, or an empty list when there
    // is no record or no such list. The list lives in `record`: keep the record while using it.
    static const nlohmann::json& listOrEmpty(const std::optional<StartPage>& record,
                                             std::optional<nlohmann::json> StartPage::*list);

    static std::filesystem::path path();
    static std::optional<StartPage> read();
    static bool write(const StartPage& page);
};
