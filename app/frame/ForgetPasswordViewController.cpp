/*
 * Drives the first reset step. viewDidLoad builds the full-screen form and links its four buttons
 * to the actions through a weak target. The code button's action checks the number, posts
 * "user/sendmsg" and keeps the returned confirmation code in confirm_code_. "下一步" only proceeds
 * once that code is stored, so the code request must succeed first. It then posts "user/verifymsg"
 * and presents NewPasswordViewController with the stored code. Every prompt goes through
 * ServerReply::showMessage.
 */
#include "app/frame/ForgetPasswordViewController.h"

#include <nlohmann/json.hpp>

#include "app/frame/AppConfig.h"
#include "app/frame/ButtonCountDown.h"
#include "app/frame/Network.h"
#include "app/frame/NewPasswordViewController.h"
#include "app/frame/ServerReply.h"
#include "app/frame/Theme.h"
#include "platform/foundation/JsonValue.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"

void ForgetPasswordViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white());
    createUI();
}

void ForgetPasswordViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // The bar is hidden again on each appearance, without animation; the form draws its own back
    // arrow.
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
}

void ForgetPasswordViewController::createUI() {
    forgetView_ = ForgetPasswordView::create();
    forgetView_->setFrame({0, 0, DesignScale::W(), DesignScale::H()});
    view()->addSubview(forgetView_);

    // The targets are held weakly, so the buttons inside the screen's own view do not keep the
    // screen alive.
    const auto self = weak_from_this();
    const auto up = ui::ControlEvent::TouchUpInside;
    forgetView_->backBtn()->addTarget(self, &ForgetPasswordViewController::phone, up);
    forgetView_->closeButton()->addTarget(self, &ForgetPasswordViewController::back, up);
    forgetView_->nextBtn()->addTarget(self, &ForgetPasswordViewController::newPassWord, up);
    forgetView_->countDownBtn()->addTarget(self, &ForgetPasswordViewController::countDownMessage,
                                           up);
}

void ForgetPasswordViewController::countDownMessage(const std::shared_ptr<ui::Control>& sender) {
    const std::string mobile = forgetView_->phoneTextField()->text();
    // The length is counted in UTF-16 units. A 10-digit entry shows "手机号有误" and sends nothing.
    if (ns::utf16Length(mobile) != 11) {
        showMessage("手机号有误");
        return;
    }

    // The request carries no token, because nobody is signed in on this screen.
    auto form = RequestEnvelope::form("user/sendmsg", RequestEnvelope::Token::None);
    form["mobile"] = mobile;
    form["sms_type"] = "3";

    // The callback holds the screen strongly until the reply arrives. The button is null when the
    // sender is not a ui::Button; the code is then still stored, but nothing counts down.
    auto self = std::static_pointer_cast<ForgetPasswordViewController>(shared_from_this());
    auto button = std::dynamic_pointer_cast<ui::Button>(sender);
    ServerReply::post(self, form, ServerReply::Message::Always, ServerReply::Failure::Silent,
                      [self, button](const ns::Reply& reply) {
                          // Never shown: it only travels on to the new-password screen.
                          self->confirm_code_ = ns::textValue(*reply.data, "confirm_code");
                          // The button counts down 60 seconds and then shows "发送验证码" again.
                          if (button)
                              ButtonCountDown::startWithTime(button, 60, "发送验证码", "s",
                                                             ThemeBlue(), ThemeBlue());
                      });
}

void ForgetPasswordViewController::newPassWord() {
    const std::string mobile = forgetView_->phoneTextField()->text();
    const std::string code = forgetView_->codeTextField()->text();
    if (ns::utf16Length(mobile) != 11) {
        showMessage("手机号有误");
        return;
    }
    if (code.empty()) {
        showMessage("验证码不能为空");
        return;
    }
    // The checks run in order: number, typed code, then a confirmation code from an earlier
    // "user/sendmsg" reply.
    if (!confirm_code_ || confirm_code_->empty()) {
        showMessage("请先获取验证码");
        return;
    }

    auto form = RequestEnvelope::form("user/verifymsg", RequestEnvelope::Token::None);
    form["mobile"] = mobile;
    form["code"] = code;

    auto self = std::static_pointer_cast<ForgetPasswordViewController>(shared_from_this());
    ServerReply::post(self, form, ServerReply::Message::OnRefusal, ServerReply::Failure::Silent,
                      [self](const ns::Reply&) {
                          auto next = std::make_shared<NewPasswordViewController>();
                          // confirm_code_ is read when the reply arrives, so a code requested in
                          // the meantime replaces the one that was checked.
                          next->setConfirm_code(self->confirm_code_.value_or(""));
                          // It is presented modally over this screen, which stays underneath.
                          self->presentViewController(next, true);
                      });
}

void ForgetPasswordViewController::phone() {
    const std::string number = AppConfig::servicePhone();
    // The alert's title is the service number itself, with no message.
    auto prompt = ui::AlertController::alertControllerWithTitle(number, std::nullopt,
                                                                ui::AlertController::Style::Alert);
    // The tap on either button closes the prompt; the handlers keep nothing of the screen.
    prompt->addAction(
        ui::AlertAction::actionWithTitle("取消", ui::AlertActionStyle::Cancel, nullptr));
    prompt->addAction(ui::AlertAction::actionWithTitle(
        "呼叫", ui::AlertActionStyle::Default, [number](const ui::AlertAction&) {
            ui::Application::shared().openURL("tel://" + number);
        }));
    presentViewController(prompt, true);
}

void ForgetPasswordViewController::back() {
    // This screen was presented by the login screen, so dismissing it goes back there.
    dismissViewController(true);
}

void ForgetPasswordViewController::showMessage(const std::optional<std::string>& text) {
    ServerReply::showMessage(shared_from_this(), text);
}
