#pragma once

#include <memory>
#include <string>

#include "app/frame/HeaderView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"

// One message shown as a web page: the title bar "消息详情" and, once "personal/msgdetail" has
// answered with the page's address, a web view below the bar (it ends at the screen's bottom,
// so all of a long page can be scrolled into view). Only http and https addresses are loaded;
// any other leaves the web view white. The page asks once, when its view loads; a page opened
// without an identifier asks with "id" "".
class NewDetailViewController : public ui::ViewController {
  public:
    const std::string& ids() const { return ids_; }
    void setIds(std::string ids) { ids_ = std::move(ids); }

    void viewDidLoad() override;
    void createHeadView();
    void backVC();
    void dataRequest();

    // The web view once a reply added it; null before.
    const std::shared_ptr<ui::WebView>& webView() const { return webView_; }

  private:
    void showPage(const std::string& address);

    std::string ids_;
    std::shared_ptr<ui::WebView> webView_;
};
