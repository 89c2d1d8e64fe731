/*
 * Shows one message as a web page. When the view loads it builds the title bar, turns the
 * background white and posts "personal/msgdetail" with the stored identifier. The reply's
 * "msgdetail_url" becomes the address that a web view under the bar loads. Until the server
 * answers, only the bar is on screen: the web view is created only inside the reply handler.
 */
#include "app/personal/NewDetailViewController.h"

#include <nlohmann/json.hpp>

#include "app/frame/AppConfig.h"
#include "app/frame/Network.h"
#include "app/frame/ServerReply.h"
#include "app/frame/Theme.h"
#include "platform/foundation/JsonValue.h"
#include "platform/ui/NavigationController.h"

void NewDetailViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    createHeadView();
    view()->setBackgroundColor(ui::Color::white());
    dataRequest();
}

void NewDetailViewController::createHeadView() {
    auto bar = HeaderView::initViewWithFrame({0, 0, DesignScale::W(), 64}, "消息详情");
    bar->leftButton()->addTarget(weak_from_this(), &NewDetailViewController::backVC,
                                 ui::ControlEvent::TouchUpInside);
    view()->addSubview(bar);
}

void NewDetailViewController::backVC() {
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void NewDetailViewController::dataRequest() {
    auto form = RequestEnvelope::form("personal/msgdetail");
    form["id"] = ids_;
    // The reply closure holds a strong pointer to the controller, so whenever it is called,
    // showPage runs on a live object.
    auto self = std::static_pointer_cast<NewDetailViewController>(shared_from_this());
    ServerReply::post(self, form, ServerReply::Message::OnRefusal, ServerReply::Failure::Logged,
                      [self](const ns::Reply& reply) {
                          // A reply without "msgdetail_url" still builds and adds the web view,
                          // only with no usable address to load.
                          self->showPage(ns::textValue(*reply.data, "msgdetail_url").value_or(""));
                      });
}

void NewDetailViewController::showPage(const std::string& address) {
    // The frame starts at y 64, right under the 64-high bar, and is H − 64 tall, so it ends at the
    // screen's bottom.
    webView_ = ui::WebView::initWithFrame({0, 64, DesignScale::W(), DesignScale::H() - 64});
    webView_->setBackgroundColor(ui::Color::white());
    webView_->loadRequestFromServer(address);
    view()->addSubview(webView_);
}
