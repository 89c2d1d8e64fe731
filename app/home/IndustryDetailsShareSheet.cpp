// The article page's share sheet: four targets on a white panel and Cancel below it, sliding up
// over a dimmed layer that covers the whole page.

#include <array>

#include "app/frame/AppConfig.h"
#include "app/frame/ImageViewExtend.h"
#include "app/frame/ServerReply.h"
#include "app/frame/Theme.h"
#include "app/home/IndustryDetailsViewController.h"
#include "platform/core/RunLoop.h"
#include "platform/foundation/JsonValue.h"
#include "platform/share/SocialShare.h"
#include "platform/text/TextLayout.h"
#include "platform/ui/Application.h"
#include "platform/ui/Constraints.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ImageViewWebImage.h"
#include <nlohmann/json.hpp>

namespace {

using S = DesignScale;

// WeChat serves two of the four targets, so the install check and its message go by client rather
// than by target.
enum class Client { WeChat, QQ, Weibo };

// buttonTag lets shareButtonTapped find the target of a tapped button. image is a local picture
// name and label the text under it. shareType is handed to SocialShare. client decides the install
// check. action handles a tap on the icon itself.
struct ShareTarget {
    int buttonTag;
    int imageTag;
    const char* image;
    const char* label;
    const char* shareType;
    Client client;
    void (IndustryDetailsViewController::*action)(const std::shared_ptr<ui::GestureRecognizer>&);
};

// The table is built once, on the first call. Its order is the index shareTo takes: 0 WeChat
// friends, 1 WeChat moments, 2 QQ, 3 Weibo. The shareToX methods pass these indices as literals,
// so the order must not change.
const std::array<ShareTarget, 4>& shareTargets() {
    static const std::array<ShareTarget, 4> targets{{
        {100, 1, "wechat", "微信好友", "wxsession", Client::WeChat,
         &IndustryDetailsViewController::shareToWeChatFriends},
        {200, 2, "circleoffriends", "微信朋友圈", "wxtimeline", Client::WeChat,
         &IndustryDetailsViewController::shareToWeChatMoments},
        {300, 3, "qq", "腾讯QQ", "qq", Client::QQ, &IndustryDetailsViewController::shareToQQ},
        {400, 4, "microblog", "新浪微博", "sina", Client::Weibo,
         &IndustryDetailsViewController::shareToWeibo},
    }};
    return targets;
}

// The same duration drives both slides and the delayed removal in ShareBackView, so the sheet is
// removed only after sliding out.
constexpr double kSlide = 0.3;
// The target panel (110) plus the 5-point gap plus the cancel panel (55) is 170. Rising by 177
// leaves a 7-point margin: the panels, starting at H and H+115, end at H-177 and H-62, so Cancel's
// bottom lies at H-7.
constexpr double kPanelRise = 177;

// WeChat and Weibo are checked by asking whether their URL scheme, built from the app id or key in
// AppConfig, can be opened. QQ is checked through SocialShare.
bool clientInstalled(Client client) {
    const auto& sharing = AppConfig::sharing();
    auto& application = ui::Application::shared();
    switch (client) {
        case Client::WeChat:
            return application.canOpenURL("wechat://" + sharing.weChatAppId);
        case Client::QQ:
            return share::SocialShare::isQQInstalled();
        case Client::Weibo:
            return application.canOpenURL("sinaweibosso://wb" + sharing.weiboAppKey);
    }
    return false;
}

const char* missingClientMessage(Client client) {
    switch (client) {
        case Client::WeChat:
            return "没有安装微信";
        case Client::QQ:
            return "没有安装QQ";
        case Client::Weibo:
            return "没有安装微博";
    }
    return "";
}

std::shared_ptr<ui::ImageView> whitePanel(const ui::Rect& frame) {
    auto panel = std::make_shared<ui::ImageView>(frame);
    panel->setBackgroundColor(ui::Color::white());
    // Interaction is turned on so that the buttons placed on the panel can receive taps.
    panel->setUserInteractionEnabled(true);
    panel->layer().setCornerRadius(5);
    panel->setClipsToBounds(true);
    return panel;
}

}  // namespace

// The frame comes from measuring the text in HelveticaNeue at the given size, while the label
// draws in the system font. The constraints later only position the label, so this measured size
// stays.
std::shared_ptr<ui::Label> IndustryDetailsViewController::createUIlabel(const std::string& text,
                                                                        double fontSize,
                                                                        const ui::Color& color) {
    auto label = std::make_shared<ui::Label>();
    label->setText(text);
    label->setTextColor(color);
    text::Paragraph measured;
    measured.utf8 = text;
    measured.font = {"HelveticaNeue", fontSize, text::Weight::Regular};
    const auto extent = text::measure(measured);
    label->setFrame({0, 0, extent.width, extent.height});
    label->setFont(ui::Font::systemFont(fontSize));
    return label;
}

void IndustryDetailsViewController::share() {
    const double W = DesignScale::W();
    const double H = DesignScale::H();
    const ui::Color grey = ui::Color::rgb(128, 128, 128);

    // The dimmed layer is H+200 tall. After rising 177 its bottom lies at H+23, so it still covers
    // the whole page. Its tag is how ShareBackView and dismissShareSheet find it again.
    auto dimmed = std::make_shared<ui::View>(ui::Rect{0, 0, W, H + 200});
    dimmed->setTag(kShareSheetTag);
    dimmed->setBackgroundColor(ui::Color::black().withAlpha(0.3));
    dimmed->addGestureRecognizer(ui::TapGestureRecognizer::initWithTarget(
        weak_from_this(), &IndustryDetailsViewController::ShareBackView));

    // Both panels start just below the screen, at H and H+115 inside the dimmed layer.
    auto targetPanel = whitePanel({14, H, W - 28, 110});
    auto cancelPanel = whitePanel({14, H + 115, W - 28, 55});
    dimmed->addSubview(targetPanel);
    dimmed->addSubview(cancelPanel);
    ui::View::animateWithDuration(kSlide, [&] { dimmed->setFrame({0, -kPanelRise, W, H + 200}); });

    // Four equal columns; for example, with W at 375 each is 86.75 wide, and button i starts at
    // 86.75 × i.
    const double quarter = (W - 28) / 4;
    std::shared_ptr<ui::View> previousButton;
    std::shared_ptr<ui::View> previousLabel;
    for (size_t i = 0; i < shareTargets().size(); ++i) {
        const auto& target = shareTargets()[i];
        auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        button->setTag(target.buttonTag);
        button->addTarget(weak_from_this(), &IndustryDetailsViewController::shareButtonTapped,
                          ui::ControlEvent::TouchUpInside);
        targetPanel->addSubview(button);
        button->makeConstraints([&](ui::ConstraintMaker& make) {
            // Only the first button is pinned 27 points from the panel's top. The others center on
            // the previous one, which keeps all four in one row.
            if (previousButton)
                make.centerY().equalTo(previousButton);
            else
                make.top().equalTo(targetPanel).offset(27);
            make.left().equalTo(targetPanel).offset(quarter * static_cast<double>(i));
            make.width().equalTo(quarter);
            make.height().equalTo(S::y(41));
        });

        auto image = ImageViewExtend::setImageWithLocal(target.image);
        image->setTag(target.imageTag);
        // The icon has its own tap handler besides the button's action. Both routes end in shareTo
        // with the same index.
        image->addGestureRecognizer(
            ui::TapGestureRecognizer::initWithTarget(weak_from_this(), target.action));
        button->addSubview(image);
        image->makeConstraints([&](ui::ConstraintMaker& make) {
            make.center().equalTo(button);
            make.width().equalTo(S::x(44));
            make.height().equalTo(S::y(40));
        });

        auto label = createUIlabel(target.label, S::x(12), grey);
        targetPanel->addSubview(label);
        label->makeConstraints([&](ui::ConstraintMaker& make) {
            make.centerX().equalTo(button);
            // Only the first label is placed 8 points under its button; the rest line up with it.
            if (previousLabel)
                make.centerY().equalTo(previousLabel);
            else
                make.top().equalTo(button, ui::Attribute::Bottom).offset(8);
        });
        previousButton = button;
        previousLabel = label;
    }

    auto cancel = ui::Button::buttonWithType(ui::ButtonType::Custom);
    cancel->setBackgroundColor(ui::Color::white());
    cancel->setTag(500);
    cancel->setTitle("取消", ui::ControlState::Normal);
    cancel->setTitleColor(grey, ui::ControlState::Normal);
    cancel->addTarget(weak_from_this(), &IndustryDetailsViewController::ShareBackView,
                      ui::ControlEvent::TouchUpInside);
    cancelPanel->addSubview(cancel);
    cancel->makeConstraints([&](ui::ConstraintMaker& make) {
        make.center().equalTo(cancelPanel);
        make.width().equalTo(W - 28);
        make.height().equalTo(55);
    });

    view()->addSubview(dimmed);
}

// Slides the dimmed layer back to y 0, which puts both panels below the screen, then removes it
// once the slide has taken its time.
void IndustryDetailsViewController::ShareBackView() {
    auto dimmed = view()->viewWithTag(kShareSheetTag);
    if (!dimmed) return;
    const double W = DesignScale::W();
    const double H = DesignScale::H();
    ui::View::animateWithDuration(kSlide, [&] { dimmed->setFrame({0, 0, W, H + 200}); });
    // The removal finds the sheet again by its tag: a second close finds nothing to remove.
    std::weak_ptr<IndustryDetailsViewController> weakSelf =
        std::static_pointer_cast<IndustryDetailsViewController>(shared_from_this());
    ns::RunLoop::main().performAfterDelay(kSlide, [weakSelf] {
        if (auto self = weakSelf.lock()) self->dismissShareSheet();
    });
}

void IndustryDetailsViewController::dismissShareSheet() {
    // Does nothing when no sheet is showing.
    if (auto dimmed = view()->viewWithTag(kShareSheetTag)) dimmed->removeFromSuperview();
}

// The literal index selects the row of shareTargets in its fixed order.
void IndustryDetailsViewController::shareToWeChatFriends(const std::shared_ptr<ui::GestureRecognizer>&) {
    shareTo(0);
}
void IndustryDetailsViewController::shareToWeChatMoments(const std::shared_ptr<ui::GestureRecognizer>&) {
    shareTo(1);
}
void IndustryDetailsViewController::shareToQQ(const std::shared_ptr<ui::GestureRecognizer>&) {
    shareTo(2);
}
void IndustryDetailsViewController::shareToWeibo(const std::shared_ptr<ui::GestureRecognizer>&) {
    shareTo(3);
}

void IndustryDetailsViewController::fetchSharePicture(const std::string& address) {
    // Never shown: it only holds the load, which ends when the page goes. A share while the
    // picture is still on its way keeps that download.
    if (!sharePicture_) sharePicture_ = std::make_shared<ui::ImageView>();
    ui::ImageViewWebImage::setImageWithURL(sharePicture_, address);
}

void IndustryDetailsViewController::shareButtonTapped(const std::shared_ptr<ui::Control>& button) {
    for (size_t i = 0; i < shareTargets().size(); ++i) {
        // Tags are unique in the table, so at most one target matches. Cancel's tag 500 and any
        // unknown tag match none.
        if (shareTargets()[i].buttonTag == button->tag()) shareTo(i);
    }
}

void IndustryDetailsViewController::shareTo(size_t index) {
    const auto& target = shareTargets()[index];
    // dicData_ is the article reply, stored before createUI builds the share button. A key it
    // lacks gives an empty string.
    const std::string title = ns::textValue(*dicData_, "title").value_or("");
    const std::string img = ns::textValue(*dicData_, "img").value_or("");
    const std::string brief = ns::textValue(*dicData_, "brief").value_or("");
    const std::string url = ns::textValue(*dicData_, "url").value_or("");
    // The picture download starts before the install check, so it starts even when the client is
    // missing.
    fetchSharePicture(img);

    if (!clientInstalled(target.client)) {
        ServerReply::showMessage(shared_from_this(), std::string(missingClientMessage(target.client)));
        return;
    }
    auto& service = share::SocialShare::shared();
    const share::SocialShare::UrlResource picture{1, img};
    const bool weibo = target.client == Client::Weibo;
    // Only the non-Weibo targets take the link and title through their default share data. Weibo
    // gets the link appended straight to the brief, with no separator.
    if (!weibo) {
        auto& data = service.defaultShareData(target.shareType);
        data.url = url;
        data.title = title;
    }
    // The outcome of a share is the client's business: nothing here shows it.
    service.postSNSWithTypes({target.shareType}, weibo ? brief + url : brief, picture,
                             shared_from_this(), nullptr);
}
