/*
 * Builds the login form on the helpers of SignInFormView: the background under the status bar, the
 * phone and password rows, the login button, the forgotten-password link, the registration bar and
 * the eye for the password. layoutSubviews runs the base class first. It then places the rows, the
 * eye on the password line, the login button below that line and the link below the button. The
 * registration bar is pinned to the form's bottom edge.
 */
#include "app/frame/LoginView.h"

#include "app/frame/ButtonExtend.h"
#include "app/frame/Theme.h"
#include "platform/ui/Constraints.h"

std::shared_ptr<LoginView> LoginView::initWithFrame(const ui::Rect& frame) {
    auto view = std::make_shared<LoginView>();
    view->setFrame(frame);
    view->createUIInitialization();
    return view;
}

void LoginView::createUIInitialization() {
    createContent(Background::UnderStatusBar);

    std::tie(iphoneImage_, phoneTextField_, lineLabelOne_) =
        addRow("phone", "请输入手机号码", ui::KeyboardType::NumberPad, kPhoneLength);
    std::tie(passwordImage_, passwordTextField_, lineLabelTwo_) =
        addRow("password", "6-15位密码", ui::KeyboardType::ASCIICapable, kPasswordLength);
    // The password field gets its own x(17) font on top of what addRow set.
    passwordTextField_->setFont(ui::Font::systemFont(DesignScale::x(17)));
    passwordTextField_->setSecureTextEntry(true);

    loginBtn_ = addMainButton("登录");

    FastRegistrationBtn_ = ButtonExtend::setTitle("快速注册", ThemeBlue(), DesignScale::x(15));
    FastRegistrationBtn_->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Center);
    scrollView()->addSubview(FastRegistrationBtn_);

    ForgetPasswordBtn_ =
        ButtonExtend::setTitle("忘记密码?", ui::Color::rgb(128, 128, 128), DesignScale::x(15));
    ForgetPasswordBtn_->setBackgroundColor(ui::Color::clear());
    ForgetPasswordBtn_->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    scrollView()->addSubview(ForgetPasswordBtn_);

    // The eye toggles secure entry on the fields listed here, which is only the password field.
    addEye({passwordTextField_});
    ciphertext()->setTag(1);
}

void LoginView::layoutSubviews() {
    SignInFormView::layoutSubviews();
    using ui::Attribute;
    using S = DesignScale;
    const double W = S::W();

    layoutRows({{iphoneImage_, phoneTextField_, lineLabelOne_, S::x(16), W - 2 * S::x(41)},
                {passwordImage_, passwordTextField_, lineLabelTwo_, S::x(17.5), S::x(200)}});
    layoutEye(lineLabelTwo_, passwordTextField_);
    loginBtn_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(S::x(41));
        make.top().equalTo(lineLabelTwo_, Attribute::Bottom).offset(S::y(16));
        // The login button's left edge uses the same 41-point margin as the rows.
        make.size().equalTo(ui::Size{S::x(292), S::y(47)});
    });
    ForgetPasswordBtn_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(loginBtn_, Attribute::Left);
        make.top().equalTo(loginBtn_, Attribute::Bottom).offset(S::y(24));
        // The link lines up with the login button's left edge; its 120 × 20 size is unscaled.
        make.size().equalTo(ui::Size{120, 20});
    });
    // Tied to the form rather than to the content, so it stays put while the content is lifted.
    const auto form = shared_from_this();
    FastRegistrationBtn_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(0);
        make.bottom().equalTo(form, Attribute::Bottom);
        // The bar spans the full design width and is y(45) high.
        make.size().equalTo(ui::Size{W, S::y(45)});
    });
}
