/*
 * Builds the form for one page of "trade/videos" and hands it to PagedRequest, which applies the
 * outcome to the paging state. This file supplies only how records are read from a reply and what
 * is logged.
 */
#include "app/college/CourseListRefresh.h"

#include <nlohmann/json.hpp>

#include "app/frame/PagedRequest.h"
#include "platform/foundation/JsonValue.h"
#include "platform/foundation/Log.h"

namespace CourseListRefresh {

void postPage(const std::shared_ptr<ui::ViewController>& screen, Paging& paging,
              const Paging::Request& request, const std::string& videoType,
              std::function<void()> settled) {
    auto form = RequestEnvelope::form("trade/videos");
    form["page"] = request.pageText();
    form["pagesize"] = std::to_string(paging.pageSize());
    form["videoType"] = videoType;
    PagedRequest::post<VideoModel>(
        screen, paging, request, form, {},
        {.records =
             [](const ns::Reply& reply) {
                 // Records are read from the "video" array inside the reply's data.
                 return VideoModel::modelsFromList(ns::arrayValue(*reply.data, "video"));
             },
         .settled = std::move(settled),
         .replied =
             [](const ns::Reply& reply) {
                 // Only an accepted reply is logged here.
                 if (reply.success) ns::logReply("", reply);
             }});
}

}  // namespace CourseListRefresh
