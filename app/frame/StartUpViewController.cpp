#include "app/frame/StartUpViewController.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/frame/AppConfig.h"
#include "app/frame/ImageViewExtend.h"
#include "app/frame/LoginViewController.h"
#include "app/frame/Network.h"
#include "app/frame/RootTabBarController.h"
#include "app/frame/Theme.h"
#include "app/frame/UserInfo.h"
#include "platform/core/BackgroundPool.h"
#include "platform/foundation/JsonValue.h"
#include "platform/foundation/Log.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace {

const StartPage::Section& section(std::string_view listKey) {
    for (const auto& candidate : StartPage::sections()) {
        if (listKey == candidate.listKey) return candidate;
    }
    std::abort();  // only ever asked for one of the four sections
}

// A stored version as the text the server gets back; "0" when none is stored.
std::string versionText(const std::optional<StartPage>& page, const StartPage::Section& section) {
    if (!page) return "0";
    const auto& version = (*page).*(section.version);
    if (!version) return "0";
    return ns::textValue(*version).value_or("0");
}

// A member that is missing or null counts as not sent.
template <class Json>
Json* sentValue(Json& data, const char* key) {
    if (!data.is_object()) return nullptr;
    auto found = data.find(key);
    return found == data.end() || found->is_null() ? nullptr : &*found;
}

// Only the text "1" announces a new version: the number 1 (or true) does not, unlike the
// whole-number reading of "userVersion".
bool asksForUpdate(const nlohmann::json& data) {
    const nlohmann::json* appVersion = sentValue(data, "appVersion");
    return appVersion && appVersion->is_string() && appVersion->get<std::string>() == "1";
}

void setRoot(std::shared_ptr<ui::ViewController> root) {
    if (auto window = ui::Application::shared().keyWindow())
        window->setRootViewController(std::move(root));
}

}  // namespace

void StartUpViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    auto startImage = ImageViewExtend::setImageWithLocal("start page");
    startImage->setFrame({0, 0, DesignScale::W(), DesignScale::H()});
    view()->addSubview(startImage);
    getDataSource();
}

void StartUpViewController::getDataSource() {
    // The request needs only the stored versions, which are read where they stand in the
    // record (its lists can be long), off the main loop, behind the start image.
    auto self = std::static_pointer_cast<StartUpViewController>(shared_from_this());
    ns::BackgroundPool::shared().postWithReply<std::optional<StartPage>>(
        [] { return StartPage::readVersions(); },
        [self](std::optional<StartPage>& stored) {
            self->stored_ = std::move(stored);
            self->postStartUpRequest();
        });
}

void StartUpViewController::postStartUpRequest() {
    auto form = RequestEnvelope::form("index/index");
    form["consultVersion"] = versionText(stored_, section("consult"));
    form["noticeVersion"] = versionText(stored_, section("notice"));
    form["indexVersion"] = versionText(stored_, section("index"));
    ns::logForm("index/index", form);

    // The callbacks keep this screen alive until the request has ended.
    auto self = std::static_pointer_cast<StartUpViewController>(shared_from_this());
    Network::sharedNetwork().postRequestWithUrlString(
        ServerBaseURL(), form, [self](const std::string& body) { self->didReceiveReply(body); },
        [](const std::string&) { showLogin(); },
        // The message is not shown: the login screen comes instead.
        [](const std::shared_ptr<ui::AlertController>&) { showLogin(); });
}

void StartUpViewController::didReceiveReply(const std::string& body) {
    // A start-up reply can carry long lists. The log reads no further than its line goes, and
    // the screen decides without the lists, reading past them; they are built from the text
    // for the record, off the main loop, once the screen knows which sections changed.
    ns::logReply("index/index", body);
    auto reply = ns::decodeReply(body, listKeys());
    if (!reply.success) {
        showLogin();
        return;
    }
    auto text = std::make_shared<const std::string>(body);
    if (!asksForUpdate(*reply.data)) {
        applySectionsAndContinue(std::move(*reply.data), text);
        return;
    }
    // Nothing is stored and no root changes until the user has seen the notice. The alert is
    // this screen's own presentation, so its action holds the screen weakly.
    auto notice = ui::AlertController::alertControllerWithTitle(std::string(), "有新的版本,请更新",
                                                                ui::AlertController::Style::Alert);
    std::weak_ptr<ui::ViewController> weakSelf = weak_from_this();
    notice->addAction(ui::AlertAction::actionWithTitle(
        "确定", ui::AlertActionStyle::Cancel,
        [weakSelf, text, data = std::move(*reply.data)](const ui::AlertAction&) mutable {
            if (auto self = std::static_pointer_cast<StartUpViewController>(weakSelf.lock())) {
                self->applySectionsAndContinue(std::move(data), text);
            }
        }));
    presentViewController(notice, true);
}

void StartUpViewController::applySectionsAndContinue(nlohmann::json data, const ReplyText& text) {
    // The versions read for the request; only this screen writes the record, so they are
    // still what is stored.
    StartPage page = stored_ ? std::move(*stored_) : StartPage{};
    stored_.reset();
    // Every section is looked at, changed or not.
    const bool changed[] = {getConsultVersionData(data, page), getindexVersionData(data, page),
                            getindexnoticeDicData(data, page), getCollegeDicData(data, page)};
    std::vector<const StartPage::Section*> sections;
    for (size_t i = 0; i < StartPage::sections().size(); ++i) {
        if (changed[i]) sections.push_back(&StartPage::sections()[i]);
    }
    if (!sections.empty()) {
        StartPage::writeInBackground(
            std::move(page), [text, sections](StartPage& page, std::optional<StartPage> stored) {
                keepUnchangedSections(sections, std::move(stored), page);
                return takeLists(*text, sections, page);
            });
    }
    getPersonData(data);
}

bool StartUpViewController::getConsultVersionData(const nlohmann::json& data, StartPage& page) {
    return replaceSectionIfChanged(section("consult"), data, page);
}

bool StartUpViewController::getindexVersionData(const nlohmann::json& data, StartPage& page) {
    return replaceSectionIfChanged(section("index"), data, page);
}

bool StartUpViewController::getindexnoticeDicData(const nlohmann::json& data, StartPage& page) {
    return replaceSectionIfChanged(section("notice"), data, page);
}

bool StartUpViewController::getCollegeDicData(const nlohmann::json& data, StartPage& page) {
    return replaceSectionIfChanged(section("college"), data, page);
}

bool StartUpViewController::replaceSectionIfChanged(const StartPage::Section& section,
                                                   const nlohmann::json& data, StartPage& page) {
    const nlohmann::json* version = sentValue(data, section.versionKey);
    // A reply that does not speak of a section leaves it as stored.
    if (!version) return false;

    const auto& storedVersion = page.*(section.version);
    const long long stored = storedVersion ? ns::integerValue(*storedVersion) : 0;
    if (stored == ns::integerValue(*version)) return false;

    page.*(section.version) = *version;
    page.*(section.list) = ns::JsonBox();  // until takeLists brings the reply's
    return true;
}

void StartUpViewController::keepUnchangedSections(
    const std::vector<const StartPage::Section*>& changed, std::optional<StartPage> stored,
    StartPage& page) {
    for (const auto& section : StartPage::sections()) {
        if (std::find(changed.begin(), changed.end(), &section) != changed.end()) continue;
        // A record that cannot be read whole after all keeps nothing of these sections, so
        // the next launch asks for them again.
        page.*(section.version) = stored ? std::move((*stored).*(section.version)) : ns::JsonBox();
        page.*(section.list) = stored ? std::move((*stored).*(section.list)) : ns::JsonBox();
    }
}

std::span<const std::string_view> StartUpViewController::listKeys() {
    static const std::array<std::string_view, 4> keys = [] {
        std::array<std::string_view, 4> names;
        for (size_t i = 0; i < names.size(); ++i)
            names[i] = StartPage::sections()[i].listKey;
        return names;
    }();
    return keys;
}

bool StartUpViewController::takeLists(const std::string& text,
                                      const std::vector<const StartPage::Section*>& sections,
                                      StartPage& page) {
    auto reply = ns::decodeReply(text);
    if (!reply.decoded) return false;
    for (const auto* section : sections) {
        nlohmann::json* list = sentValue(*reply.data, section->listKey);
        page.*(section->list) = list ? ns::JsonBox(std::move(*list)) : ns::JsonBox();
    }
    return true;
}

void StartUpViewController::getPersonData(const nlohmann::json& data) {
    if (ns::integerValue(data, "userVersion") != 1) {
        showLogin();
        return;
    }
    if (!UserInfo::write(UserInfo::fromServer(ns::objectValue(data, "userinfo")))) {
        ns::log(ns::LogLevel::Warning, "Could not store the session");
    }
    showTabBar();
}

void StartUpViewController::showTabBar() {
    setRoot(std::make_shared<RootTabBarController>());
}

void StartUpViewController::showLogin() {
    setRoot(ui::NavigationController::initWithRootViewController(
        std::make_shared<LoginViewController>()));
}
