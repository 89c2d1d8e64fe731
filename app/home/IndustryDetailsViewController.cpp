/*
 * Shows one article and lets the reader like or share it. viewDidLoad builds the title bar and
 * asks "trade/news" for the article by detailNewsId_. The reply is kept in dicData_ and is_liked_,
 * and then createUI adds a web view of the article's url and a bottom bar with like and share
 * buttons. A like tap shows the liked look at once with the count plus one, then posts
 * "trade/liked", and takes the look back on any failure. backVC reports to supportBlock_ whether
 * like was tapped before the page closes.
 */
#include "app/home/IndustryDetailsViewController.h"

#include "app/frame/AlertRegMessage.h"
#include "app/frame/AppConfig.h"
#include "app/frame/Network.h"
#include "app/frame/ServerReply.h"
#include "app/frame/Theme.h"
#include "platform/foundation/JsonValue.h"
#include "platform/foundation/Log.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Constraints.h"
#include "platform/ui/Image.h"
#include <nlohmann/json.hpp>

namespace {

using S = DesignScale;

}  // namespace

void IndustryDetailsViewController::viewDidLoad() {
    BaseHeaderViewController::viewDidLoad();
    setCreateUIWithTitle("文章");
    // Reset on every load. It turns true on any like tap, even a repeated one.
    isSupport_ = false;
    createDataSource();
}

// The article

void IndustryDetailsViewController::createDataSource() {
    // detailNewsId_ must be set before the page loads; the list sets it before presenting.
    auto form = RequestEnvelope::form("trade/news");
    form["newsId"] = detailNewsId_;
    auto self = std::static_pointer_cast<IndustryDetailsViewController>(shared_from_this());
    // The strong capture keeps the page alive until the reply comes. A refusal shows its message
    // and a failure is only logged, and in both cases no UI is built.
    ServerReply::post(self, form, ServerReply::Message::OnRefusal, ServerReply::Failure::Logged,
                      [self](const ns::Reply& reply) {
                          self->dicData_ = *reply.data;
                          self->is_liked_ = ns::textValue(*reply.data, "is_liked").value_or("");
                          self->createUI();
                      });
}

void IndustryDetailsViewController::createUI() {
    // A second article reply finds the web view already made, so the bar and its buttons are never
    // added twice.
    if (webView_) return;  // one article per page
    const double W = DesignScale::W();
    auto page = view();

    webView_ = std::make_shared<ui::WebView>();
    webView_->loadRequestFromServer(ns::textValue(*dicData_, "url").value_or(""));
    page->addSubview(webView_);

    auto bar = std::make_shared<ui::View>();
    bar->setBackgroundColor(ui::Color::white());
    page->addSubview(bar);

    supportBtn_ = ui::Button::buttonWithType(ui::ButtonType::System);
    supportBtn_->titleLabel()->setFont(ui::Font::systemFont(12));
    supportBtn_->addTarget(weak_from_this(), &IndustryDetailsViewController::supportBtnClick,
                           ui::ControlEvent::TouchUpInside);
    // The liked state comes from the reply's is_liked ("1" means liked). The shown count comes
    // from count_, as set by the list.
    showLiked(is_liked_ == "1", count_);
    bar->addSubview(supportBtn_);

    auto shareBtn = ui::Button::buttonWithType(ui::ButtonType::System);
    shareBtn->setImage(ui::Image::named("icon_share"), ui::ControlState::Normal);
    shareBtn->setTitle("分享", ui::ControlState::Normal);
    shareBtn->titleLabel()->setFont(ui::Font::systemFont(12));
    shareBtn->addTarget(weak_from_this(), &IndustryDetailsViewController::share,
                        ui::ControlEvent::TouchUpInside);
    bar->addSubview(shareBtn);

    auto divider = std::make_shared<ui::Label>();
    divider->setBackgroundColor(ui::Color::rgb(229, 229, 229));
    bar->addSubview(divider);

    bar->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(page);
        make.right().equalTo(page);
        make.bottom().equalTo(page);
        make.height().equalTo(S::y(49));
    });
    supportBtn_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(bar);
        make.bottom().equalTo(bar);
        make.width().equalTo(W * 0.5);
        make.height().equalTo(S::y(49));
    });
    // The divider stands at a fixed 187.5 points, the middle of the design width.
    divider->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(bar).offset(187.5);
        make.top().equalTo(bar).offset(9.5);
        make.bottom().equalTo(bar).offset(-9.5);
        make.width().equalTo(S::y(0.5));
    });
    shareBtn->makeConstraints([&](ui::ConstraintMaker& make) {
        make.right().equalTo(bar);
        make.bottom().equalTo(bar);
        make.width().equalTo(W * 0.5);
        make.height().equalTo(S::y(49));
    });
    // The web view fills the space between the title bar's bottom and the like/share bar's top.
    webView_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(page);
        make.right().equalTo(page);
        make.top().equalTo(headView(), ui::Attribute::Bottom);
        make.bottom().equalTo(bar, ui::Attribute::Top);
    });
}

// Like

void IndustryDetailsViewController::showLiked(bool liked, const std::string& title) {
    // supportBtnState_ follows the shown look and is what blocks a second like.
    supportBtnState_ = liked;
    supportBtn_->setImage(ui::Image::named(liked ? "icon_good_selected" : "icon_good_normal"),
                          ui::ControlState::Normal);
    supportBtn_->setTitle(title, ui::ControlState::Normal);
}

void IndustryDetailsViewController::supportBtnClick() {
    isSupport_ = true;
    // A repeated tap shows a message and posts nothing, but isSupport_ is already true, so closing
    // still makes the list reload.
    if (supportBtnState_) {
        ServerReply::showMessage(shared_from_this(), std::string("您已经点过赞了"));
        return;
    }
    // count_ itself stays unchanged. For example, with "12" the button shows "13", and a failed
    // like shows "12" again.
    showLiked(true, std::to_string(ns::integerValue(count_) + 1));
    supportPostData();
}

void IndustryDetailsViewController::supportPostData() {
    auto form = RequestEnvelope::form("trade/liked");
    form["newsId"] = detailNewsId_;
    auto self = std::static_pointer_cast<IndustryDetailsViewController>(shared_from_this());
    // Whatever keeps the like from the server takes the liked look back.
    auto notLiked = [self] { self->showLiked(false, self->count_); };
    // Three outcomes: a decoded reply that succeeds keeps the liked look. A refused reply shows
    // its message and takes the look back. A failure takes it back silently. A ready alert is
    // presented and then takes it back.
    Network::sharedNetwork().postRequestWithUrlString(
        ServerBaseURL(), form,
        [self, notLiked](const std::string& body) {
            const ns::Reply reply = ns::decodeReply(body);
            if (reply.success) return;
            ServerReply::showMessage(self, reply.resMsg);
            notLiked();
        },
        [notLiked](const std::string&) { notLiked(); },
        [self, notLiked](const std::shared_ptr<ui::AlertController>& message) {
            self->presentViewController(message, true);
            notLiked();
        });
}

// Closing

void IndustryDetailsViewController::backVC() {
    // Called before dismissing, with whether the like button was tapped; the list reloads its
    // first page on true.
    if (supportBlock_) supportBlock_(isSupport_);
    dismissViewController(true);
}
