// The risk questionnaire gate of the product screen: prompt card, questionnaire page with its
// script bridge, scoring request and result card.

#include "app/frame/Network.h"
#include "app/frame/ServerReply.h"
#include "app/frame/Theme.h"
#include "app/products/ProductViewController.h"
#include "platform/foundation/JsonValue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/Button.h"
#include "platform/ui/Constraints.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageViewWebImage.h"
#include <nlohmann/json.hpp>

namespace {

using S = DesignScale;

// The page's name for the native function that takes its answers. The questionnaire pages
// come from the server and call it by this name, so it stays as they spell it, although it
// names another system.
constexpr const char* kBridgeFunction = "sendToiOS";

// Where the server's type stands in a result text: after eight characters, three long.
constexpr size_t kTypeLocation = 8;
constexpr size_t kTypeLength = 3;

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    if (from.empty()) return text;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

}  // namespace

// Cards

std::shared_ptr<ui::View> ProductViewController::addGuardCard(
    const std::shared_ptr<ui::ImageView>& picture, const std::string& text, bool highlightType,
    const std::string& mainTitle, bool withRetake) {
    const double W = DesignScale::W();
    const double H = DesignScale::H();

    auto overlay = std::make_shared<ui::View>(ui::Rect{0, 64, W, H});
    overlay->setBackgroundColor(ui::Color::rgb(0, 0, 0, 0.4));
    view()->addSubview(overlay);

    auto card = std::make_shared<ui::View>();
    card->setBackgroundColor(ui::Color::white());
    card->layer().setCornerRadius(5);
    overlay->addSubview(card);
    card->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(overlay).offset(S::x(24.5));
        make.right().equalTo(overlay).offset(-S::x(24.5));
        make.height().equalTo(S::y(250));
        // Centred on the screen's view, which starts 64 points above the overlay.
        make.centerY().equalTo(overlay).offset(-64);
    });

    // On the overlay rather than the card, so that it stands out above the card's top.
    overlay->addSubview(picture);
    picture->makeConstraints([&](ui::ConstraintMaker& make) {
        make.centerX().equalTo(overlay);
        make.top().equalTo(card, ui::Attribute::Top).offset(-30.5);
        make.width().equalTo(S::x(65));
        make.height().equalTo(S::y(65));
    });

    auto label = std::make_shared<ui::Label>();
    label->setTextColor(ui::Color::rgb(51, 51, 51));
    label->setNumberOfLines(0);
    label->setText(text);
    // A text too short to hold the type is shown plain.
    if (highlightType && ns::utf16Length(text) >= kTypeLocation + kTypeLength) {
        const ui::Color theme = ThemeBlue();
        label->setColorRanges({{kTypeLocation, kTypeLength, theme.r, theme.g, theme.b, theme.a}});
    }
    card->addSubview(label);
    label->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top().equalTo(picture, ui::Attribute::Bottom).offset(S::y(38));
        make.left().equalTo(card).offset(S::x(13));
        make.right().equalTo(card).offset(-S::x(13));
        make.height().equalTo(S::y(81));
    });

    auto mainButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    mainButton->layer().setCornerRadius(5);
    mainButton->setClipsToBounds(true);
    mainButton->setBackgroundColor(ThemeBlue());
    mainButton->setTitle(mainTitle, ui::ControlState::Normal);
    mainButton->setTitleColor(ui::Color::white(), ui::ControlState::Normal);
    mainButton->setTag(kMainButtonTag);
    if (withRetake) {
        mainButton->addTarget(weak_from_this(), &ProductViewController::questionnaireButtonTapped,
                              ui::ControlEvent::TouchUpInside);
    } else {
        mainButton->addTarget(weak_from_this(), &ProductViewController::btnClick,
                              ui::ControlEvent::TouchUpInside);
    }
    card->addSubview(mainButton);
    mainButton->makeConstraints([&](ui::ConstraintMaker& make) {
        make.bottom().equalTo(card);
        make.left().equalTo(card);
        make.right().equalTo(card);
        make.height().equalTo(S::y(41));
    });

    if (withRetake) {
        auto retake = ui::Button::buttonWithType(ui::ButtonType::Custom);
        retake->setTitle("重新评测", ui::ControlState::Normal);
        retake->setTitleColor(ThemeBlue(), ui::ControlState::Normal);
        retake->setTag(kRetakeButtonTag);
        retake->addTarget(weak_from_this(), &ProductViewController::questionnaireButtonTapped,
                          ui::ControlEvent::TouchUpInside);
        card->addSubview(retake);
        retake->makeConstraints([&](ui::ConstraintMaker& make) {
            make.bottom().equalTo(mainButton, ui::Attribute::Top);
            make.left().equalTo(card);
            make.right().equalTo(card);
            make.height().equalTo(S::y(41));
        });
    }
    return overlay;
}

void ProductViewController::guardWithType(const std::string& text, const std::string& pictureName) {
    auto picture = std::make_shared<ui::ImageView>();
    picture->setImage(ui::Image::named(pictureName));
    backgroundViewOne_ = addGuardCard(picture, text, false, "好的,去填问卷", false);
}

void ProductViewController::guardWithTypes(const std::string& text, const std::string& pictureURL) {
    auto picture = std::make_shared<ui::ImageView>();
    ui::ImageViewWebImage::setImageWithURL(picture, pictureURL);
    backgroundViewTwo_ = addGuardCard(picture, text, true, "确定", true);
}

// Questionnaire page

void ProductViewController::btnClick(const std::shared_ptr<ui::Control>& sender) {
    if (sender && sender->tag() == kMainButtonTag) openQuestionnaire();
}

void ProductViewController::openQuestionnaire() {
    const double W = DesignScale::W();
    const double H = DesignScale::H();
    // 44 rather than the tab bar's 49: the page's last 5 points lie under the tab bar.
    // A page left open before this one closes first.
    if (webView_) webView_->removeFromSuperview();
    webView_ = ui::WebView::initWithFrame({0, 64, W, H - 64 - 44});
    // Opaque like any page: the list must not show through where the page paints nothing.
    webView_->setBackgroundColor(ui::Color::white());
    webView_->setDelegate(std::weak_ptr<ui::WebViewDelegate>(self()));
    // The address came from the server: only a web address is loaded.
    webView_->loadRequestFromServer(h5Url_);
    view()->addSubview(webView_);
}

void ProductViewController::webViewDidFinishLoad(const std::shared_ptr<ui::WebView>& webView) {
    // Installed again for every document the page loads; the view offers it only to the top
    // document of the questionnaire address's origin, so a page of another origin that the
    // questionnaire leads to never gets it. The page's function must not keep the screen
    // alive: the screen owns the page.
    webView->addScriptMessageHandler(
        kBridgeFunction, [weak = weak_from_this()](const std::vector<std::string>& arguments) {
            auto screen = std::static_pointer_cast<ProductViewController>(weak.lock());
            if (!screen) return;
            for (const auto& answer : arguments) screen->createEvaluationTranslation(answer);
        });
}

void ProductViewController::didFailLoadWithError(const std::shared_ptr<ui::WebView>& webView,
                                                 const std::string& error) {
    ns::log(ns::LogLevel::Warning, "questionnaire page failed to load: " + error);
    // Only the page on show matters; an older one has already been taken away.
    if (webView != webView_) return;
    // A page that cannot be shown would leave the user behind a blank page: only the page
    // goes, and the prompt under it stays over the list, its button trying again. The tab is
    // never left ungated: a retake has already taken the prompt away, so it is laid again.
    webView_->removeFromSuperview();
    webView_.reset();
    if (!backgroundViewOne_ || !backgroundViewOne_->superview()) {
        guardWithType(kEvaluatePrompt, "icon_text");
    }
    ServerReply::showMessage(self(), std::string(kQuestionnaireFailed));
}

// Scoring

void ProductViewController::createEvaluationTranslation(const std::string& answer) {
    auto form = RequestEnvelope::form("evaluating/setscore");
    form["answers"] = answer;
    ServerReply::post(self(), form, ServerReply::Message::OnRefusal, ServerReply::Failure::Logged,
                      [screen = self()](const ns::Reply& reply) { screen->showScore(reply); });
}

void ProductViewController::showScore(const ns::Reply& reply) {
    scoreResult_ = *reply.data;
    ns::logReply("evaluating/setscore data: ", scoreResult_->dump());
    const std::string type = ns::textValue(*reply.data, "type").value_or("");
    const std::string content = ns::textValue(*reply.data, "content").value_or("");
    guardWithTypes(replaceAll(content, "#msg#", type),
                   ns::textValue(*reply.data, "img_url").value_or(""));
}

// Closing

void ProductViewController::closeGate() {
    for (const auto& gateView : {backgroundViewOne_, backgroundViewTwo_,
                                 std::static_pointer_cast<ui::View>(webView_)}) {
        if (gateView) gateView->removeFromSuperview();
    }
    // The page goes with the gate: its engine page closes now and gives its memory back.
    webView_.reset();
}

void ProductViewController::questionnaireButtonTapped(const std::shared_ptr<ui::Control>& sender) {
    if (!sender) return;
    if (sender->tag() == kRetakeButtonTag) {
        closeGate();
        openQuestionnaire();
    } else if (sender->tag() == kMainButtonTag) {
        closeGate();
        view()->bringSubviewToFront(tableView_);
    }
}
