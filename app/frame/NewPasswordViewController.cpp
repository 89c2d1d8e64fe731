/*
 * Runs the last password-reset step. It builds a full-screen form, checks the two entries, sends
 * their hashes with the stored code, and closes both reset screens after success or at once on the
 * back link. The buttons hold this controller only weakly, while the reply callback holds it
 * strongly until the delayed close runs.
 */
#include "app/frame/NewPasswordViewController.h"

#include <nlohmann/json.hpp>

#include "app/frame/Md5.h"
#include "app/frame/Network.h"
#include "app/frame/NoCopyTextField.h"
#include "app/frame/ServerReply.h"
#include "app/frame/Theme.h"
#include "platform/core/RunLoop.h"
#include "platform/foundation/JsonValue.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/NavigationController.h"

void NewPasswordViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white());
    createUI();
}

void NewPasswordViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // The bar is hidden without animation, and only when the screen sits in a navigation stack.
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
}

void NewPasswordViewController::createUI() {
    newpassword_ = NewPasswordView::create();
    newpassword_->setFrame({0, 0, DesignScale::W(), DesignScale::H()});
    view()->addSubview(newpassword_);

    const auto self = weak_from_this();
    const auto up = ui::ControlEvent::TouchUpInside;
    newpassword_->nextBtn()->addTarget(self, &NewPasswordViewController::newPassWord, up);
    newpassword_->backBtn()->addTarget(self, &NewPasswordViewController::back, up);
}

void NewPasswordViewController::newPassWord() {
    const std::string first = newpassword_->passwordTextFieldOne()->text();
    const std::string second = newpassword_->passwordTextFieldTwo()->text();
    // Lengths count UTF-16 units. The fields already stop at 15, so only the lower bound is
    // checked here: "abc12" has 5 units and is refused.
    if (ns::utf16Length(first) < 6 || ns::utf16Length(second) < 6) {
        showMessage("密码应为6至15位数字或字母");
        return;
    }
    // This check is reached only when both entries are long enough, so a short pair reports its
    // length before any mismatch.
    if (first != second) {
        showMessage("密码输入不一致，请核对");
        return;
    }

    auto form = RequestEnvelope::form("user/resetpassword", RequestEnvelope::Token::None);
    // Each entry is hashed on its own, even though they are equal by this point.
    form["password"] = Md5().md5(first);
    form["repassword"] = Md5().md5(second);
    form["confirm_code"] = confirm_code_;

    auto self = std::static_pointer_cast<NewPasswordViewController>(shared_from_this());
    ServerReply::post(self, form, ServerReply::Message::Always, ServerReply::Failure::Silent,
                      [self](const ns::Reply&) {
                          // The callback captures self, so the screen stays alive through the 3.0
                          // s wait.
                          ns::RunLoop::main().performAfterDelay(3.0, [self] { self->pop(); });
                      });
}

void NewPasswordViewController::back() {
    pop();
}

void NewPasswordViewController::pop() {
    // The forgotten-password screen presented this one; whoever presented that screen (the
    // login screen, or the window's root when the login screen lies inside a registration
    // screen) takes both away at once.
    const auto forgetPassword = presentingViewController();
    if (!forgetPassword) return;
    if (const auto origin = forgetPassword->presentingViewController())
        origin->dismissViewController(true);
}

void NewPasswordViewController::showMessage(const std::optional<std::string>& text) {
    ServerReply::showMessage(shared_from_this(), text);
}
