#pragma once

#include <memory>
#include <string>

#include "app/frame/HeaderView.h"
#include "app/frame/RootViewController.h"

// The base of pushed pages with the app's title bar, whose left button goes back.
class BaseHeaderViewController : public RootViewController {
  public:
    // Called by a subclass while it builds its view: a light grey background and, on top of
    // what is there, a title bar (0, 0, W, 64) whose left button sends `backVC`.
    void setCreateUIWithTitle(const std::string& title);

    // Pops this page, animated. Subclasses that are not pushed override it.
    virtual void backVC();

    const std::shared_ptr<HeaderView>& headView() const { return headView_; }

  private:
    std::shared_ptr<HeaderView> headView_;
};
