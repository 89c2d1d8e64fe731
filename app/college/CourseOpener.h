#pragma once

#include <functional>
#include <memory>

#include "app/college/VideoModel.h"

namespace ui {
class ViewController;
}

// What a tap on a course does, in the college grid and in a category list alike: it asks the
// server for the course (route "trade/video") and pushes one course page with its player and
// web page. Taps are ignored while a course request is out, and a reply pushes only while the
// screen that asked is still on top of its stack.
//
// Once a request went out, the list that was tapped takes no selection for a pause of 3 s,
// whatever becomes of the request.
class CourseOpener {
  public:
    static constexpr double kSelectionPause = 3.0;

    // `screen` is where the page is pushed and the messages shown; `allowSelection` turns the
    // tapped list's selection off and, after the pause, on again. Whether a request went out
    // (none for a course without an id or while another one runs).
    bool open(const std::shared_ptr<ui::ViewController>& screen, const VideoModel& course,
              std::function<void(bool allow)> allowSelection);
    bool isOpening() const { return *opening_; }

    // The `allowSelection` of a grid or a table, for as long as it lives.
    template <class List>
    static std::function<void(bool allow)> selectionOf(const std::shared_ptr<List>& list) {
        return [weak = std::weak_ptr<List>(list)](bool allow) {
            if (auto shown = weak.lock()) shown->setAllowsSelection(allow);
        };
    }

  private:
    // Shared with the request's callbacks, which may outlive a tap's screen.
    std::shared_ptr<bool> opening_ = std::make_shared<bool>(false);
};
