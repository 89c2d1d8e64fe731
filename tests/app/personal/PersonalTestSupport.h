#pragma once

// What the personal centre's tests share: the app launched signed in against a fixture server
// with a stored session, the personal tab selected, and small helpers to reach its screens.

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/frame/RootTabBarController.h"
#include "app/frame/UserInfo.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "tests/app/frame/FrameTestSupport.h"

namespace personaltest {

using frametest::envelope;
using frametest::success;

constexpr const char* kToken = "tok-3f9";

inline UserInfo storedSession(std::optional<std::string> nickName = std::nullopt,
                              std::optional<std::string> headImage = std::nullopt) {
    UserInfo info;
    info.user_name = "13800138000";
    info.token = kToken;
    info.nick_name = std::move(nickName);
    info.header_img = std::move(headImage);
    return info;
}

// The app signed in with `session` stored, on the personal tab.
class PersonalApp : public frametest::App {
  public:
    automation::AppDriver& open(const std::optional<UserInfo>& session = storedSession()) {
        nlohmann::json userinfo = nlohmann::json::object();
        if (session) {
            for (const auto& [key, value] :
                 {std::pair{"user_name", session->user_name}, {"token", session->token},
                  {"nick_name", session->nick_name}, {"header_img", session->header_img}}) {
                if (value) userinfo[key] = *value;
            }
        }
        server.route("index/index",
                     {200, success({{"userVersion", session ? 1 : 0}, {"userinfo", userinfo}})});
        launch();
        driver().waitForRequest("index/index");
        if (session) {
            // The tab bar's fourth button, as a finger would.
            driver().tap(tabs()->tabBar()->buttons().at(3));
        }
        return driver();
    }

    std::shared_ptr<RootTabBarController> tabs() const { return rootAs<RootTabBarController>(); }
    std::shared_ptr<ui::NavigationController> personalStack() const {
        return std::dynamic_pointer_cast<ui::NavigationController>(
            tabs()->viewControllers().at(3));
    }
    std::shared_ptr<ui::ViewController> top() const { return personalStack()->topViewController(); }
    template <class T>
    std::shared_ptr<T> topAs() const {
        return std::dynamic_pointer_cast<T>(top());
    }

    // The message box or prompt shown over the screen, if any.
    std::shared_ptr<ui::AlertController> shownAlert() {
        for (const auto& view : driver().visibleViews()) {
            if (auto controller = std::dynamic_pointer_cast<ui::AlertController>(
                    view->viewController())) {
                return controller;
            }
        }
        return nullptr;
    }
    std::optional<std::string> shownMessage() {
        auto alert = shownAlert();
        if (!alert) return std::nullopt;
        return alert->message().value_or("");
    }
};

}  // namespace personaltest
