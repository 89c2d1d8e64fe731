/*
 * Drives the registration screen. createUI puts the form inside a touch-enabled image view that
 * fills the screen and wires its four buttons to this controller through weak targets. Both send
 * actions check the phone and password lengths in UTF-16 units, then build a form without a token
 * and post it through ServerReply. The success callback either starts the 60-second countdown or
 * stores the signed-in user and schedules the tab-bar switch. The back action and the agreement
 * overlay only add views on top of this screen's own views.
 */
#include "app/frame/RegisterViewController.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/foundation/RegularFile.h"
#include "app/frame/ButtonCountDown.h"
#include "app/frame/LoginViewController.h"
#include "app/frame/Md5.h"
#include "app/frame/Network.h"
#include "app/frame/RootTabBarController.h"
#include "app/frame/ServerReply.h"
#include "app/frame/Theme.h"
#include "app/frame/UserInfo.h"
#include "platform/core/RunLoop.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/JsonValue.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/Application.h"
#include "platform/ui/Constraints.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"

namespace {

// The agreement page shipped with the app, or nothing when the bundle lacks it.
std::string agreementHtml() {
    // A missing file, or one that cannot be read, yields an empty string, so the overlay then
    // loads an empty document.
    const auto path = ns::Bundle::main().pathForResource("agreement", "html");
    if (!path) return {};
    return ns::readRegularFile(*path).value_or("");
}

}  // namespace

void RegisterViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white());
    // createUI runs after the base has made the view, because it sizes the image view from
    // view()->bounds().
    createUI();
}

void RegisterViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // The bar is hidden on every appearance, not only the first, and without animation; with no
    // navigation controller nothing is done.
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
}

void RegisterViewController::createUI() {
    imageView_ = std::make_shared<ui::ImageView>(view()->bounds());
    // An image view passes touches through unless told otherwise; the form lies inside it.
    imageView_->setUserInteractionEnabled(true);
    view()->addSubview(imageView_);
    registerView_ = RegisterView::create();
    // The form is sized to the design screen, not to the image view's bounds.
    registerView_->setFrame({0, 0, DesignScale::W(), DesignScale::H()});
    imageView_->addSubview(registerView_);

    // The buttons reach this controller through a weak reference, so they do not keep it alive.
    const auto self = weak_from_this();
    const auto up = ui::ControlEvent::TouchUpInside;
    registerView_->registerBtn()->addTarget(self, &RegisterViewController::registerBtns, up);
    registerView_->countDownBtn()->addTarget(self, &RegisterViewController::countDownMessage, up);
    registerView_->backBtn()->addTarget(self, &RegisterViewController::back, up);
    registerView_->agreementBtn()->addTarget(self, &RegisterViewController::showAgreement, up);
}

void RegisterViewController::countDownMessage(const std::shared_ptr<ui::Control>& sender) {
    const std::string phone = registerView_->phoneTextField()->text();
    // Length counts UTF-16 units, so "11" means eleven characters however many bytes they take; an
    // empty field gets its own prompt.
    if (ns::utf16Length(phone) != 11) {
        showMessage(phone.empty() ? "请输入手机号" : "请输入正确的手机号");
        return;
    }
    // A code is asked for only once a password of at least 6 units has been typed, so a short
    // password stops here before any network use.
    if (ns::utf16Length(registerView_->passwordTextField()->text()) < 6) {
        showMessage("密码格式错误");
        return;
    }

    auto form = RequestEnvelope::form("user/sendmsg", RequestEnvelope::Token::None);
    form["mobile"] = phone;
    form["sms_type"] = "1";

    // If the sender is not a button, the cast gives null: the request still goes out, but no
    // countdown starts.
    auto button = std::dynamic_pointer_cast<ui::Button>(sender);
    ServerReply::post(shared_from_this(), form, ServerReply::Message::Always,
                      ServerReply::Failure::Logged, [button](const ns::Reply&) {
                          if (button)
                              ButtonCountDown::startWithTime(button, 60, "发送验证码", "s",
                                                             ThemeBlue(), ThemeBlue());
                      });
}

void RegisterViewController::registerBtns() {
    const std::string phone = registerView_->phoneTextField()->text();
    const std::string password = registerView_->passwordTextField()->text();
    const std::string code = registerView_->codeTextField()->text();
    if (ns::utf16Length(phone) != 11) {
        showMessage(phone.empty() ? "请输入手机号" : "请输入正确的手机号");
        return;
    }
    // Only a minimum length is checked here.
    if (ns::utf16Length(password) < 6) {
        showMessage("密码应为6至15位数字或字母");
        return;
    }
    // Any non-empty code is sent exactly as typed.
    if (code.empty()) {
        showMessage("验证码为6位数字");
        return;
    }

    auto form = RequestEnvelope::form("user/register", RequestEnvelope::Token::None);
    // Only the MD5 of the password goes into the form, never the typed text.
    form["password"] = Md5().md5(password);
    form["mobile"] = phone;
    form["code"] = code;

    // The cast holds because this method only runs on a RegisterViewController; the strong copy is
    // what the delayed switch keeps.
    auto self = std::static_pointer_cast<RegisterViewController>(shared_from_this());
    ServerReply::post(self, form, ServerReply::Message::Always, ServerReply::Failure::Logged,
                      [self](const ns::Reply& reply) {
                          // The server's message is already up; an acceptance without a
                          // session, or one that cannot be kept, goes no further.
                          const auto info = UserInfo::signedInFrom(*reply.data);
                          if (!info || !UserInfo::write(*info)) return;
                          // The screen stays until the tab bar takes over, whatever the user
                          // does meanwhile.
                          ns::RunLoop::main().performAfterDelay(3.0, [self] { self->popVc(); });
                      });
}

void RegisterViewController::popVc() {
    // With no key window nothing happens, and the registration screen remains.
    if (auto window = ui::Application::shared().keyWindow())
        window->setRootViewController(std::make_shared<RootTabBarController>());
}

void RegisterViewController::back() {
    // Each call makes a new login screen and replaces the one kept from the previous call.
    loginVC_ = std::make_shared<LoginViewController>();
    const auto loginView = loginVC_->view();
    loginView->setFrame({0, 0, DesignScale::W(), DesignScale::H()});
    // Interaction is set again so the login view added inside the image view can take touches.
    imageView_->setUserInteractionEnabled(true);
    images_ = {loginView};
    // images_ holds just the login view and index_ selects it; transitionAction reads both.
    index_ = 0;
    transitionType_ = "cube";
    transitionSubtype_ = "fromRight";
    transitionAction();
}

void RegisterViewController::transitionAction() {
    // The form stays beneath; the login screen covers it.
    imageView_->addSubview(images_.at(index_));
    // The animation runs on the container's layer, so the 0.5 s cube turn moves the whole
    // container, not only the new view.
    imageView_->layer().addAnimation({transitionType_, transitionSubtype_, 0.5}, "transition");
}

void RegisterViewController::showAgreement() {
    using ui::Attribute;
    // The dimmed back covers the design screen and goes on the controller's view, above the image
    // view and the form.
    dimmingView_ = std::make_shared<ui::View>(ui::Rect{0, 0, DesignScale::W(), DesignScale::H()});
    dimmingView_->setBackgroundColor(ui::Color::black().withAlpha(0.5));
    view()->addSubview(dimmingView_);
    dimmingView_->addGestureRecognizer(ui::TapGestureRecognizer::initWithTarget(
        weak_from_this(), &RegisterViewController::dismissView));

    auto panel = std::make_shared<ui::View>();
    panel->setBackgroundColor(ui::Color::white());
    panel->layer().setCornerRadius(5);
    panel->setClipsToBounds(true);
    dimmingView_->addSubview(panel);
    // The panel keeps 14 points from each side of the dimmed back and 60 from its top and bottom.
    panel->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(dimmingView_, Attribute::Left).offset(14);
        make.right().equalTo(dimmingView_, Attribute::Right).offset(-14);
        make.top().equalTo(dimmingView_, Attribute::Top).offset(60);
        make.bottom().equalTo(dimmingView_, Attribute::Bottom).offset(-60);
    });

    auto webView = std::make_shared<ui::WebView>();
    panel->addSubview(webView);
    // The web view leaves 5 points on three sides and 40 at the bottom, where the 35-point close
    // button sits.
    webView->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(panel, Attribute::Left).offset(5);
        make.right().equalTo(panel, Attribute::Right).offset(-5);
        make.top().equalTo(panel, Attribute::Top).offset(5);
        make.bottom().equalTo(panel, Attribute::Bottom).offset(-40);
    });
    // The page is read from the bundle again each time the overlay opens.
    webView->loadHTMLString(agreementHtml(), "");

    auto close = ui::Button::buttonWithType(ui::ButtonType::Custom);
    close->setBackgroundColor(ui::Color::white());
    close->setTitle("关闭", ui::ControlState::Normal);
    close->setTitleColor(ThemeBlue(), ui::ControlState::Normal);
    close->addTarget(weak_from_this(), &RegisterViewController::dismissRegistration,
                     ui::ControlEvent::TouchUpInside);
    panel->addSubview(close);
    close->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(panel, Attribute::Left);
        make.right().equalTo(panel, Attribute::Right);
        make.height().equalTo(35);
        make.bottom().equalTo(panel, Attribute::Bottom);
    });
}

void RegisterViewController::dismissView() {
    // dimmingView_ is not cleared, so a later call removes the same view again.
    if (dimmingView_) dimmingView_->removeFromSuperview();
}

void RegisterViewController::dismissRegistration() {
    // The close button closes the overlay in the same way as a tap on the dimmed back.
    dismissView();
}

void RegisterViewController::showMessage(const std::optional<std::string>& text) {
    // Messages appear over this controller through ServerReply, the same path the server's replies
    // use; a text of nullopt is passed on unchanged.
    ServerReply::showMessage(shared_from_this(), text);
}
