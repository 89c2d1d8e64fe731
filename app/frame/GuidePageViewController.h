#pragma once

#include <memory>

#include "app/frame/GuidePageSC.h"
#include "platform/ui/ViewController.h"

// The guide: three pages "1", "2", "3" that lead into the start screen.
class GuidePageViewController : public ui::ViewController {
  public:
    void viewDidLoad() override;
    void createSc();

    const std::shared_ptr<GuidePageSC>& guideView() const { return guideView_; }

  private:
    std::shared_ptr<GuidePageSC> guideView_;
};
