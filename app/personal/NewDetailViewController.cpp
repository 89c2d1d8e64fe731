#include "app/personal/NewDetailViewController.h"

#include "app/frame/AppConfig.h"
#include "app/frame/Network.h"
#include "app/frame/ServerReply.h"
#include "app/frame/Theme.h"
#include "platform/foundation/JsonValue.h"
#include "platform/foundation/Log.h"
#include "platform/ui/NavigationController.h"

namespace {

// Whether the address names a web page: a server-given "file:", "javascript:" or app scheme
// must not reach the web view.
bool isWebAddress(const std::string& address) {
    const auto colon = address.find(':');
    if (colon == std::string::npos) return false;
    std::string scheme = address.substr(0, colon);
    for (auto& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return (scheme == "http" || scheme == "https") && address.compare(colon, 3, "://") == 0;
}

}  // namespace

void NewDetailViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    creatHeadView();
    view()->setBackgroundColor(ui::Color::white());
    dataRequest();
}

void NewDetailViewController::creatHeadView() {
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
    auto self = std::static_pointer_cast<NewDetailViewController>(shared_from_this());
    ServerReply::post(self, form, ServerReply::Message::OnRefusal, ServerReply::Failure::Logged,
                      [self](const ns::Reply& reply) {
                          self->showPage(ns::textValue(reply.data, "msgdetail_url").value_or(""));
                      });
}

void NewDetailViewController::showPage(const std::string& address) {
    webView_ = ui::WebView::initWithFrame({0, 64, DesignScale::W(), DesignScale::H() - 64});
    webView_->setBackgroundColor(ui::Color::white());
    if (isWebAddress(address)) {
        webView_->loadRequest(address);
    } else {
        ns::log("消息详情: not a web address: " + address);
    }
    view()->addSubview(webView_);
}
