#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/college/CoursePaging.h"
#include "platform/ui/ScrollView.h"

namespace ui {
class ViewController;
}

// The requests of a paged course list (route "trade/videos") and how the list follows them.
namespace CourseListRefresh {

// Posts `request` for the courses of `videoType`, applies its outcome to `paging`, and then
// calls `settled` with whether it was the newest request. The server's refusal shows "resMsg"
// over `screen`; without a network the message is presented there. `paging` lives in `screen`,
// which the request holds until it ends.
void postPage(const std::shared_ptr<ui::ViewController>& screen, CoursePaging& paging,
              const CoursePaging::Request& request, const std::string& videoType,
              std::function<void(bool newest)> settled);

// After the newest request's outcome: redraw the list, stop both controls, and let the
// footer show what the rows say.
void settle(const std::shared_ptr<ui::ScrollView>& list, CoursePaging::Footer footer,
            const std::function<void()>& reload);

}  // namespace CourseListRefresh
