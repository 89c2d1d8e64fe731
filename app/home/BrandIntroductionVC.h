#pragma once

#include <memory>

#include "app/frame/HeaderView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"

// "品牌介绍": the title bar and, once the server has named it ("brand/introduce"), the brand's web
// page below it. Pushed on the home stack, whose navigation bar stays hidden.
class BrandIntroductionVC : public ui::ViewController {
  public:
    void viewDidLoad() override;
    void createHeadView();
    void dataRequest();
    void backVC();

    const std::shared_ptr<HeaderView>& headView() const { return headView_; }
    // Null until the server's reply arrives.
    const std::shared_ptr<ui::WebView>& webView() const { return webView_; }

  private:
    std::shared_ptr<HeaderView> headView_;
    std::shared_ptr<ui::WebView> webView_;
};
