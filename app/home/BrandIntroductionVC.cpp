/*
 * Shows the brand introduction page: a title bar whose back button pops this screen, and a web
 * page filled in from the server's reply. `viewDidLoad` builds the header first and then sends the
 * request, whose reply callback is the only place the web view is made and added.
 */
#include "app/home/BrandIntroductionVC.h"

#include <nlohmann/json.hpp>

#include "app/frame/Network.h"
#include "app/frame/ServerReply.h"
#include "app/frame/Theme.h"
#include "platform/foundation/JsonValue.h"
#include "platform/ui/NavigationController.h"

void BrandIntroductionVC::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    createHeadView();
    view()->setBackgroundColor(ui::Color::white());
    dataRequest();
}

void BrandIntroductionVC::createHeadView() {
    // The bar is 64 points tall, and the web view later starts at y 64 so it sits directly below
    // it.
    headView_ = HeaderView::initViewWithFrame({0, 0, DesignScale::W(), 64}, "品牌介绍");
    headView_->leftButton()->addTarget(weak_from_this(), &BrandIntroductionVC::backVC,
                                       ui::ControlEvent::TouchUpInside);
    view()->addSubview(headView_);
}

void BrandIntroductionVC::dataRequest() {
    // The reply callback holds this shared pointer, so the screen lives until the reply has been
    // handled.
    auto self = std::static_pointer_cast<BrandIntroductionVC>(shared_from_this());
    ServerReply::post(self, RequestEnvelope::form("brand/introduce"),
                      ServerReply::Message::OnRefusal, ServerReply::Failure::Logged,
                      [self](const ns::Reply& reply) {
                          const double W = DesignScale::W();
                          const double H = DesignScale::H();
                          // With H as the screen height, the frame is H - 64 tall so the page
                          // fills the rest of the screen under the bar.
                          self->webView_ = ui::WebView::initWithFrame({0, 64, W, H - 64});
                          self->webView_->setBackgroundColor(ui::Color::white());
                          // An address that is missing or no text loads nothing.
                          if (auto url = ns::textValue(*reply.data, "brand_url"))
                              self->webView_->loadRequestFromServer(*url);
                          self->view()->addSubview(self->webView_);
                      });
}

void BrandIntroductionVC::backVC() {
    // Outside a navigation stack the back button does nothing.
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}
