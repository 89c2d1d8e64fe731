#pragma once

// What the personal centre's tests share: the app launched signed in against a fixture server
// with a stored session, the personal tab selected, and small helpers to reach its screens.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <cairo.h>
#include <openssl/evp.h>
#include <nlohmann/json.hpp>

#include "app/frame/RootTabBarController.h"
#include "app/frame/UserInfo.h"
#include "app/personal/LatestNewsVC.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "tests/app/frame/FrameTestSupport.h"

namespace personaltest {

using frametest::envelope;
using frametest::success;

constexpr const char* kToken = "tok-3f9";

// A PNG picture of the given size: its left half in one colour, its right half in another
// (channels 0 to 255), so that a scaled or re-encoded copy can be checked where it matters.
inline std::string pngBytes(int wide, int high, std::array<int, 3> left,
                            std::array<int, 3> right) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, wide, high);
    cairo_t* context = cairo_create(surface);
    cairo_set_source_rgb(context, left[0] / 255.0, left[1] / 255.0, left[2] / 255.0);
    cairo_rectangle(context, 0, 0, wide / 2.0, high);
    cairo_fill(context);
    cairo_set_source_rgb(context, right[0] / 255.0, right[1] / 255.0, right[2] / 255.0);
    cairo_rectangle(context, wide / 2.0, 0, wide / 2.0, high);
    cairo_fill(context);
    cairo_destroy(context);
    std::string bytes;
    cairo_surface_write_to_png_stream(
        surface,
        [](void* closure, const unsigned char* data, unsigned int length) {
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &bytes);
    cairo_surface_destroy(surface);
    return bytes;
}

// Undoes the Base64 lines of an upload with the library: CR LF dropped, then decoded.
inline std::string fromBase64Lines(const std::string& text) {
    std::string joined;
    for (char c : text) {
        if (c != '\r' && c != '\n') joined += c;
    }
    std::vector<unsigned char> out(joined.size());
    int length = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(joined.data()),
                                 static_cast<int>(joined.size()));
    if (length < 0) return "<not base64>";
    // The block decoder counts the padding's zero bytes.
    if (!joined.empty() && joined.back() == '=') --length;
    if (joined.size() > 1 && joined[joined.size() - 2] == '=') --length;
    return std::string(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(length));
}

inline test::RouteReply pngReply(const std::string& bytes) {
    return {200, bytes, {{"Content-Type", "image/png"}}};
}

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
        test::require(driver().waitForRequest("index/index"), "the start screen answered");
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

    // Taps the table row that shows `text` with a finger: "" on success, otherwise why not.
    std::string tapRow(const std::string& text) {
        auto shown = driver().find(text);
        if (!shown) return driver().expectText(text);
        return driver().tap(shown).failure;
    }

    // The message list opened with the personal tab's row "最新消息", its first two requests
    // answered; null when it did not open.
    std::shared_ptr<LatestNewsVC> pushMessageList() {
        EXPECT_EQ(tapRow("最新消息"), "");
        auto list = topAs<LatestNewsVC>();
        if (!list || !driver().waitForRequests("personal/msglist", 2)) return nullptr;
        return list;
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
