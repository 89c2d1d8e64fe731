#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/college/VideoModel.h"
#include "app/frame/PagedList.h"

namespace ui {
class ViewController;
}

// The requests of a paged course list (route "trade/videos"), settled like every paged list's
// by PagedRequest.
namespace CourseListRefresh {

using Paging = PagedList<VideoModel>;

// Posts `request` for the courses of `videoType` and applies its outcome to `paging`; after
// every outcome, `settled` runs. The server's refusal shows "resMsg" over
// `screen`, and without a network the message is presented there; an accepted reply is logged
// with its secrets masked, a transport failure's text too. `paging` lives in `screen`, which
// the request holds until it ends.
void postPage(const std::shared_ptr<ui::ViewController>& screen, Paging& paging,
              const Paging::Request& request, const std::string& videoType,
              std::function<void()> settled);

}  // namespace CourseListRefresh
