/*
 * Runs the login screen. viewDidLoad puts an image view over the whole view, places LoginView in
 * it and links its three buttons weakly. loginBtn checks the two lengths, posts "user/login" with
 * the MD5 of the password and, on acceptance, stores the session and replaces the key window's
 * root with the tab bar. fastBtn sets a cube transition that transitionAction applies while laying
 * the registration screen over the form. forgetBtn presents the reset screen modally.
 */
#include "app/frame/LoginViewController.h"

#include <nlohmann/json.hpp>

#include "app/frame/ForgetPasswordViewController.h"
#include "app/frame/Md5.h"
#include "app/frame/Network.h"
#include "app/frame/RegisterViewController.h"
#include "app/frame/RootTabBarController.h"
#include "app/frame/ServerReply.h"
#include "app/frame/Theme.h"
#include "app/frame/UserInfo.h"
#include "platform/foundation/JsonValue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

void LoginViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white());
    createNewUI();
}

void LoginViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // The bar is hidden again on each appearance; the form has no use for it.
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
}

void LoginViewController::createNewUI() {
    // The image view takes the view's bounds as they are when the view loads.
    imageView_ = std::make_shared<ui::ImageView>(view()->bounds());
    view()->addSubview(imageView_);
    login_ = LoginView::initWithFrame({0, 0, DesignScale::W(), DesignScale::H()});
    imageView_->addSubview(login_);
    // An image view passes touches through unless told otherwise; the form lies inside it.
    imageView_->setUserInteractionEnabled(true);

    const auto self = weak_from_this();
    login_->loginBtn()->addTarget(self, &LoginViewController::loginBtn,
                                  ui::ControlEvent::TouchUpInside);
    login_->FastRegistrationBtn()->addTarget(self, &LoginViewController::fastBtn,
                                             ui::ControlEvent::TouchUpInside);
    login_->ForgetPasswordBtn()->addTarget(self, &LoginViewController::forgetBtn,
                                           ui::ControlEvent::TouchUpInside);
}

void LoginViewController::loginBtn() {
    const std::string phone = login_->phoneTextField()->text();
    const std::string password = login_->passwordTextField()->text();

    // The login request carries an empty token, because there is no session yet.
    auto form = RequestEnvelope::form("user/login", RequestEnvelope::Token::Empty);
    // Only the hash of the password is sent, never the typed text.
    form["password"] = Md5().md5(password);
    form["mobile"] = phone;

    // Only the lengths are checked, in UTF-16 units as the fields count them.
    if (ns::utf16Length(phone) != 11) {
        // An empty field gets "请输入手机号"; any other length, such as 3 digits, gets "请输入正确的手机号".
        showMessage(phone.empty() ? "请输入手机号" : "请输入正确的手机号");
        return;
    }
    const size_t passwordLength = ns::utf16Length(password);
    // Lengths 6 to 15 pass: 5 is refused, and so is 16.
    if (passwordLength < 6 || passwordLength > 15) {
        showMessage("密码应为6至15位数字或字母");
        return;
    }

    // The callback holds the screen weakly; if the screen is gone, a refused session shows
    // nothing.
    ServerReply::post(
        shared_from_this(), form, ServerReply::Message::OnRefusal, ServerReply::Failure::Logged,
        [self = weak_from_this()](const ns::Reply& reply) {
            // An acceptance without a session, or a session that cannot be kept, signs nobody
            // in: it fails like a refusal.
            const auto info = UserInfo::signedInFrom(*reply.data);
            if (!info || !UserInfo::write(*info)) {
                if (auto screen = self.lock()) ServerReply::showMessage(screen, reply.resMsg);
                return;
            }
            // Replacing the root takes the login screen out of the window. Without a key window,
            // nothing changes.
            if (auto window = ui::Application::shared().keyWindow())
                window->setRootViewController(std::make_shared<RootTabBarController>());
            ns::log("header_img: " + info->header_img.value_or(""));
        });
}

void LoginViewController::fastBtn() {
    // transitionAction reads both fields, so they must be set before the call.
    transitionType_ = "cube";
    transitionSubtype_ = "fromRight";
    transitionAction();
}

void LoginViewController::transitionAction() {
    // The member keeps the registration controller alive while only its view sits in the image
    // view.
    regisVc_ = std::make_shared<RegisterViewController>();
    const auto registerView = regisVc_->view();
    registerView->setFrame({0, 0, DesignScale::W(), DesignScale::H()});
    // The form stays beneath; the registration screen covers it.
    imageView_->addSubview(registerView);
    // The 0.5-second transition runs on the image view's layer, so the added registration view
    // comes in by a cube turn from the right.
    imageView_->layer().addAnimation({transitionType_, transitionSubtype_, 0.5}, "transition");
}

void LoginViewController::forgetBtn() {
    // The reset screen dismisses itself with its back arrow, which returns here.
    presentViewController(std::make_shared<ForgetPasswordViewController>(), true);
}

void LoginViewController::showMessage(const std::optional<std::string>& text) {
    ServerReply::showMessage(shared_from_this(), text);
}
