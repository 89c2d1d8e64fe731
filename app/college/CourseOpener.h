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
class CourseOpener {
  public:
    // `screen` is where the page is pushed and the messages shown. Whether a request went out
    // (none for a course without an id or while another one runs).
    bool open(const std::shared_ptr<ui::ViewController>& screen, const VideoModel& course);
    bool isOpening() const { return *opening_; }

  private:
    // Shared with the request's callbacks, which may outlive a tap's screen.
    std::shared_ptr<bool> opening_ = std::make_shared<bool>(false);
};
