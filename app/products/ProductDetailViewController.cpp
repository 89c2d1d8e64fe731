/*
 * Shows one product's web page under a 64-point title bar whose left button pops the navigation
 * stack. `viewDidLoad` builds the bar, sends "product/detail" with `productId_`, and only then
 * adds a web view filling the rest of the screen. The reply stores the returned address in
 * `urlH5_` and loads it into that view.
 */
#include "app/products/ProductDetailViewController.h"

#include <nlohmann/json.hpp>

#include "app/frame/Network.h"
#include "app/frame/ServerReply.h"
#include "app/frame/Theme.h"
#include "platform/foundation/JsonValue.h"
#include "platform/ui/NavigationController.h"

void ProductDetailViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    createUI();
    // The request is sent before `webView_` exists, which is why the reply handler checks
    // `webView_` before loading. `productId_` must be set before the view loads.
    requestData();
    webView_ = ui::WebView::initWithFrame({0, 64, DesignScale::W(), DesignScale::H() - 64});
    webView_->setBackgroundColor(ui::Color::white());
    view()->addSubview(webView_);
}

void ProductDetailViewController::createUI() {
    view()->setBackgroundColor(ui::Color::white());
    headView_ = HeaderView::initViewWithFrame({0, 0, DesignScale::W(), 64}, "产品");
    headView_->leftButton()->addTarget(weak_from_this(), &ProductDetailViewController::back,
                                       ui::ControlEvent::TouchUpInside);
    view()->addSubview(headView_);
}

void ProductDetailViewController::back() {
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void ProductDetailViewController::requestData() {
    auto form = RequestEnvelope::form("product/detail");
    form["product_id"] = productId_;
    // A strong pointer is captured, so the controller stays alive for as long as the reply handler
    // is held.
    auto page = std::static_pointer_cast<ProductDetailViewController>(shared_from_this());
    ServerReply::post(page, form, ServerReply::Message::OnRefusal, ServerReply::Failure::Logged,
                      [page](const ns::Reply& reply) {
                          // A reply without a text "url" stores an empty address.
                          page->setUrlH5(ns::textValue(*reply.data, "url").value_or(""));
                          // The address came from the server: only a web address is loaded.
                          if (page->webView_) page->webView_->loadRequestFromServer(page->urlH5_);
                      });
}
