#include "app/frame/StartPage.h"

#include "platform/foundation/Sandbox.h"
#include "platform/store/KeyedArchiver.h"
#include <nlohmann/json.hpp>

namespace {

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

ns::ArchivedObject StartPage::encodeWithCoder() const {
    ns::ArchivedObject archive{"StartPage", {}};
    for (const auto& [key, member] : kFields) {
        if (const auto& value = this->*member) archive.set(key, *value);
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
    auto archive = ns::KeyedArchiver::unarchiveObjectWithFile(path());
    if (!archive || archive->className != "StartPage") return std::nullopt;
    return initWithCoder(*archive);
}

bool StartPage::write(const StartPage& page) {
    return ns::KeyedArchiver::archiveRootObject(page.encodeWithCoder(), path());
}
