#pragma once

#include <memory>

#include "app/frame/HeaderView.h"
#include "platform/ui/ViewController.h"

// An empty white screen under the "金融学院" title bar, with a way back.
class FinanceInstituteVC : public ui::ViewController {
  public:
    void viewDidLoad() override;
    void backVC();

    const std::shared_ptr<HeaderView>& headerView() const { return headerView_; }

  private:
    std::shared_ptr<HeaderView> headerView_;
};
