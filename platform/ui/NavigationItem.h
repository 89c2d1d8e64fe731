#pragma once

#include <string>

namespace ui {

// What a controller shows in a navigation bar while it is on top of a stack.
class NavigationItem {
  public:
    const std::string& title() const { return title_; }
    void setTitle(const std::string& title) { title_ = title; }

  private:
    std::string title_;
};

}  // namespace ui
