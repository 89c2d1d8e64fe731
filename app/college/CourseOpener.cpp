/*
 * Asks the server for one course by its id and, on an accepted reply with data, pushes a course
 * page built from the reply's "video_url" and "url" onto the asking screen's navigation stack. A
 * shared flag marks a request as out from the tap until any one of the three callbacks runs, and
 * taps in between are refused. The tapped list's selection is turned off at once and turned back
 * on by a delayed call after the pause, whatever the request's outcome.
 */
#include "app/college/CourseOpener.h"

#include <nlohmann/json.hpp>

#include "app/college/CollegeDetailViewController.h"
#include "app/frame/AppConfig.h"
#include "app/frame/Network.h"
#include "app/frame/ServerReply.h"
#include "platform/core/RunLoop.h"
#include "platform/foundation/JsonValue.h"
#include "platform/foundation/Log.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"

namespace {

// A value that is not text counts as absent.
std::string textOrEmpty(const nlohmann::json& data, const char* key) {
    auto it = data.find(key);
    return it != data.end() && it->is_string() ? it->get<std::string>() : std::string();
}

void pushCourse(const std::shared_ptr<ui::ViewController>& screen, const nlohmann::json& data) {
    auto navigation = screen->navigationController();
    // A reply that arrives after another screen was pushed over the asking one is dropped.
    if (!navigation || navigation->topViewController() != screen) return;
    auto page = std::make_shared<CollegeDetailViewController>();
    page->setVideo({"", textOrEmpty(data, "video_url")});
    page->setVideoUrl(textOrEmpty(data, "url"));
    // The bottom bar is hidden for the pushed page only: the flag is set just around the push and
    // restored after it.
    screen->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(page, true);
    screen->setHidesBottomBarWhenPushed(false);
}

}  // namespace

bool CourseOpener::open(const std::shared_ptr<ui::ViewController>& screen, const VideoModel& course,
                        std::function<void(bool allow)> allowSelection) {
    if (*opening_ || !course.hasVideoId) return false;
    auto form = RequestEnvelope::form("trade/video");
    form["videoId"] = course.video_id;
    *opening_ = true;
    // The callbacks hold the flag through their own copy of the pointer and the screen only
    // weakly, so both the opener and the screen may go before the reply.
    auto opening = opening_;
    std::weak_ptr<ui::ViewController> weak = screen;
    Network::sharedNetwork().postRequestWithUrlString(
        ServerBaseURL(), form,
        [weak, opening](const std::string& body) {
            *opening = false;
            auto screen = weak.lock();
            if (!screen) return;
            const ns::Reply reply = ns::decodeReply(body);
            if (!reply.success) {
                ServerReply::showMessage(screen, reply.resMsg);
                return;
            }
            if (!reply.hasData || reply.data->empty()) return;
            ns::log(reply.data->dump());
            pushCourse(screen, *reply.data);
        },
        [opening](const std::string& description) {
            *opening = false;
            ns::log(description);
        },
        [weak, opening](const std::shared_ptr<ui::AlertController>& message) {
            *opening = false;
            if (auto screen = weak.lock()) screen->presentViewController(message, true);
        });
    allowSelection(false);
    ns::RunLoop::main().performAfterDelay(kSelectionPause,
                                          [allowSelection] { allowSelection(true); });
    return true;
}
