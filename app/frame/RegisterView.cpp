/*
 * Builds and lays out the registration form on the shared sign-in form scaffolding. create makes
 * the view and fills it at once, so every row and button exists before the first layout pass.
 * createUIInitialization adds three rows, each an icon, a field and an underline, then the main,
 * code and bottom-link buttons, the eye and the agreement line. layoutSubviews runs the base
 * layout and then constrains these parts.
 */
#include "app/frame/RegisterView.h"

#include "app/frame/ButtonExtend.h"
#include "app/frame/Theme.h"
#include "platform/ui/Constraints.h"

std::shared_ptr<RegisterView> RegisterView::create() {
    auto view = std::make_shared<RegisterView>();
    view->createUIInitialization();
    return view;
}

void RegisterView::createUIInitialization() {
    createContent(Background::AtTop);

    std::tie(iphoneImage_, phoneTextField_, lineLabelOne_) =
        addRow("phone", "请输入手机号码", ui::KeyboardType::NumberPad, kPhoneLength);
    std::tie(passwordImage_, passwordTextField_, lineLabelTwo_) =
        addRow("password", "6-15位密码", ui::KeyboardType::ASCIICapable, kPasswordLength);
    // The password starts hidden; the eye added below toggles it.
    passwordTextField_->setSecureTextEntry(true);
    std::tie(codeTextImage_, codeTextField_, linLabelThree_) =
        addRow("verify", "请输入验证码", ui::KeyboardType::NumberPad, kCodeLength);

    registerBtn_ = addMainButton("注册");
    countDownBtn_ = addCodeButton();
    backBtn_ = addBottomLink("已有账户，去登录 >");
    // Only the password field gets the eye.
    addEye({passwordTextField_});

    agreementBtn_ = ButtonExtend::setTitle("点击注册表示您已阅读并同意《用户使用协议》",
                                           ui::Color::rgb(128, 128, 128), DesignScale::x(14));
    agreementBtn_->setBackgroundColor(ui::Color::clear());
    agreementBtn_->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Center);
    scrollView()->addSubview(agreementBtn_);
}

void RegisterView::layoutSubviews() {
    SignInFormView::layoutSubviews();
    using S = DesignScale;
    const double W = S::W();

    // Each row gives a left inset and a field width in design units: the phone field spans the
    // screen less 41 units on each side, and the other two fields are a fixed 200 and 112 wide.
    layoutRows({{iphoneImage_, phoneTextField_, lineLabelOne_, S::x(16), W - 2 * S::x(41)},
                {passwordImage_, passwordTextField_, lineLabelTwo_, S::x(17.5), S::x(200)},
                {codeTextImage_, codeTextField_, linLabelThree_, S::x(19.4), S::x(112)}});
    layoutEye(lineLabelTwo_, passwordTextField_);
    layoutCodeButton(countDownBtn_, codeTextField_);
    layoutMainButton(registerBtn_, linLabelThree_);
    // shared_from_this needs the view to be owned by a shared_ptr, which create ensures.
    const auto form = shared_from_this();
    agreementBtn_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.centerX().equalTo(form);
        make.top().equalTo(registerBtn_, ui::Attribute::Bottom).offset(S::y(14.5));
        // As wide as the design screen and 21 units tall, centred 14.5 units below the register
        // button.
        make.size().equalTo(ui::Size{W, S::y(21)});
    });
    layoutBottomLink(backBtn_);
}
