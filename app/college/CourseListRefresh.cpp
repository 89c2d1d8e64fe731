#include "app/college/CourseListRefresh.h"

#include "app/frame/AppConfig.h"
#include "app/frame/Network.h"
#include "app/frame/ServerReply.h"
#include "platform/foundation/JsonValue.h"
#include "platform/foundation/Log.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/ViewController.h"

namespace CourseListRefresh {

void postPage(const std::shared_ptr<ui::ViewController>& screen, Paging& paging,
              const Paging::Request& request, const std::string& videoType,
              std::function<void(bool newest)> settled) {
    auto form = RequestEnvelope::form("trade/videos");
    form["page"] = request.pageText();
    form["pagesize"] = "10";
    form["videoType"] = videoType;
    Paging* list = &paging;
    Network::shareNetWork().postRequestWithUrlString(
        ServerBaseURL(), form,
        [screen, list, request, settled](const std::string& body) {
            const ns::Reply reply = ns::decodeReply(body);
            if (!reply.success) {
                ServerReply::showMessage(screen, reply.resMsg);
                settled(list->refuse(request));
                return;
            }
            ns::log(reply.root.dump());
            settled(list->accept(request,
                                 VideoModel::modelsFromList(ns::arrayValue(reply.data, "video"))));
        },
        [screen, list, request, settled](const std::string& description) {
            ns::log(description);
            settled(list->fail(request));
        },
        [screen, list, request, settled](const std::shared_ptr<ui::AlertController>& message) {
            screen->presentViewController(message, true);
            settled(list->fail(request));
        });
}

}  // namespace CourseListRefresh
