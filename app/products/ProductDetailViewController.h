#pragma once

#include <memory>
#include <string>

#include "app/frame/HeaderView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"

// One product's detail page: under the title bar "产品" the server's web page for the product,
// whose address "product/detail" gives for `productId`. Asked once, when the view loads; a
// refusal shows the server's message and leaves the page empty.
class ProductDetailViewController : public ui::ViewController {
  public:
    void viewDidLoad() override;
    void createUI();
    void requestData();
    void back();

    const std::string& productId() const { return productId_; }
    void setProductId(const std::string& productId) { productId_ = productId; }
    const std::string& urlH5() const { return urlH5_; }
    void setUrlH5(const std::string& urlH5) { urlH5_ = urlH5; }

    const std::shared_ptr<HeaderView>& headView() const { return headView_; }
    const std::shared_ptr<ui::WebView>& webView() const { return webView_; }

  private:
    std::string productId_;
    std::string urlH5_;
    std::shared_ptr<HeaderView> headView_;
    std::shared_ptr<ui::WebView> webView_;
};
