#pragma once

#include <memory>

#include "app/frame/BaseHeaderViewController.h"
#include "app/personal/AboutProductView.h"

// "关于Vantoro": the title bar over the about content; the back button pops it.
class AboutProductVC : public BaseHeaderViewController {
  public:
    void viewDidLoad() override;
    void setUpUI();

    const std::shared_ptr<AboutProductView>& aboutView() const { return aboutView_; }

  private:
    std::shared_ptr<AboutProductView> aboutView_;
};
