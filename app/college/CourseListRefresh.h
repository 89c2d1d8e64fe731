#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/college/VideoModel.h"
#include "app/frame/PagedList.h"

namespace ui {
class ViewController;
}

// The requests of a paged course list (route "trade/videos").
namespace CourseListRefresh {

using Paging = PagedList<VideoModel>;

// Posts `request` for the courses of `videoType`, applies its outcome to `paging`, and then
// calls `settled` with whether it was the newest request. The server's refusal shows "resMsg"
// over `screen`; without a network the message is presented there. `paging` lives in `screen`,
// which the request holds until it ends.
void postPage(const std::shared_ptr<ui::ViewController>& screen, Paging& paging,
              const Paging::Request& request, const std::string& videoType,
              std::function<void(bool newest)> settled);

}  // namespace CourseListRefresh
