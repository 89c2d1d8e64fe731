#include "app/frame/LoginView.h"

#include "app/frame/ButtonExtend.h"
#include "app/frame/ImageViewExtend.h"
#include "app/frame/Theme.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/Constraints.h"
#include "platform/ui/GestureRecognizer.h"

namespace {

constexpr size_t kPhoneLength = 11;
constexpr size_t kPasswordLength = 15;

ui::Color lineColor() {
    return ui::Color::rgb(229, 229, 229);
}
ui::Color greyText() {
    return ui::Color::rgb(128, 128, 128);
}

}  // namespace

std::shared_ptr<LoginView> LoginView::initWithFrame(const ui::Rect& frame) {
    auto view = std::make_shared<LoginView>();
    view->setFrame(frame);
    view->createUIInitialization();
    return view;
}

void LoginView::createUIInitialization() {
    using ui::ControlEvent;
    const auto self = weak_from_this();
    const std::weak_ptr<ui::TextFieldDelegate> delegate =
        std::dynamic_pointer_cast<LoginView>(self.lock());
    const ui::Font placeholderFont = ui::Font::systemFont(DesignScale::x(17));

    scrollView_ = std::make_shared<ui::ScrollView>();
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    addSubview(scrollView_);

    backImage_ = ImageViewExtend::setImageWithLocal("background");
    scrollView_->addSubview(backImage_);

    logoImage_ = ImageViewExtend::setImageWithLocal("logo");
    logoImage_->setBackgroundColor(ui::Color::clear());
    logoImage_->layer().setCornerRadius(5);
    logoImage_->setClipsToBounds(true);
    scrollView_->addSubview(logoImage_);

    iphoneImage_ = ImageViewExtend::setImageWithLocal("phone");
    iphoneImage_->setBackgroundColor(ui::Color::clear());
    scrollView_->addSubview(iphoneImage_);

    phoneTextField_ = std::make_shared<ui::TextField>();
    phoneTextField_->setPlaceholder("请输入手机号码");
    phoneTextField_->setPlaceholderFont(placeholderFont);
    phoneTextField_->setBorderStyle(ui::TextBorderStyle::None);
    phoneTextField_->setKeyboardType(ui::KeyboardType::NumberPad);
    phoneTextField_->setDelegate(delegate);
    phoneTextField_->addTarget(self, &LoginView::textFieldDidChange, ControlEvent::EditingChanged);
    scrollView_->addSubview(phoneTextField_);

    lineLabelOne_ = std::make_shared<ui::Label>();
    lineLabelOne_->setBackgroundColor(lineColor());
    scrollView_->addSubview(lineLabelOne_);

    passWorldImage_ = ImageViewExtend::setImageWithLocal("password");
    passWorldImage_->setBackgroundColor(ui::Color::clear());
    scrollView_->addSubview(passWorldImage_);

    passWorldTextField_ = std::make_shared<ui::TextField>();
    passWorldTextField_->setPlaceholder("6-15位密码");
    passWorldTextField_->setPlaceholderFont(placeholderFont);
    passWorldTextField_->setFont(ui::Font::systemFont(DesignScale::x(17)));
    passWorldTextField_->setBorderStyle(ui::TextBorderStyle::None);
    passWorldTextField_->setSecureTextEntry(true);
    passWorldTextField_->setKeyboardType(ui::KeyboardType::ASCIICapable);
    passWorldTextField_->setDelegate(delegate);
    passWorldTextField_->addTarget(self, &LoginView::textFieldDidChange,
                                   ControlEvent::EditingChanged);
    scrollView_->addSubview(passWorldTextField_);

    lineLabelTwo_ = std::make_shared<ui::Label>();
    lineLabelTwo_->setBackgroundColor(lineColor());
    scrollView_->addSubview(lineLabelTwo_);

    loginBtn_ = ButtonExtend::setTitle("登录", ui::Color::white(), DesignScale::x(16));
    loginBtn_->setBackgroundColor(ThemeBlue());
    loginBtn_->layer().setCornerRadius(5);
    loginBtn_->setClipsToBounds(true);
    scrollView_->addSubview(loginBtn_);

    FastRegistrationBtn_ = ButtonExtend::setTitle("快速注册", ThemeBlue(), DesignScale::x(15));
    FastRegistrationBtn_->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Center);
    scrollView_->addSubview(FastRegistrationBtn_);

    ForgetPasswordBtn_ = ButtonExtend::setTitle("忘记密码?", greyText(), DesignScale::x(15));
    ForgetPasswordBtn_->setBackgroundColor(ui::Color::clear());
    ForgetPasswordBtn_->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    scrollView_->addSubview(ForgetPasswordBtn_);

    ciphertext_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    ciphertext_->setImage(ui::Image::named("icon_hide"), ui::ControlState::Normal);
    ciphertext_->setBackgroundColor(ui::Color::clear());
    ciphertext_->setTag(1);
    btnState_ = 0;
    ciphertext_->addTarget(self,
                           static_cast<void (LoginView::*)(const std::shared_ptr<ui::Control>&)>(
                               &LoginView::ciphertext),
                           ControlEvent::TouchUpInside);
    scrollView_->addSubview(ciphertext_);

    addGestureRecognizer(ui::TapGestureRecognizer::initWithTarget(self, &LoginView::tap));
}

void LoginView::layoutSubviews() {
    View::layoutSubviews();
    using ui::Attribute;
    using S = DesignScale;
    const double W = S::W();
    const double H = S::H();
    const auto form = shared_from_this();

    scrollView_->setFrame({0, 0, W, H});
    scrollView_->setBackgroundColor(ui::Color::rgb(240, 240, 240));
    // The picture reaches 20 points above the top, where the status bar lies.
    backImage_->setFrame({0, -20, W, H});

    logoImage_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(S::x(144));
        make.top().equalTo(S::y(105));
        make.size().equalTo(ui::Size{S::x(139.2), S::y(147.35)});
    });
    iphoneImage_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(S::x(46.5));
        make.top().equalTo(logoImage_, Attribute::Bottom).offset(S::y(31.65));
        make.size().equalTo(ui::Size{S::x(16), S::y(24.5)});
    });
    phoneTextField_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(S::x(94.5));
        make.centerY().equalTo(iphoneImage_);
        make.size().equalTo(ui::Size{W - 2 * S::x(41), S::y(24)});
    });
    lineLabelOne_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(S::x(94.5));
        make.top().equalTo(phoneTextField_, Attribute::Bottom).offset(S::y(16));
        make.size().equalTo(ui::Size{S::x(241), 1});
    });
    passWorldImage_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(S::x(46.5));
        make.top().equalTo(iphoneImage_, Attribute::Bottom).offset(S::y(33));
        make.size().equalTo(ui::Size{S::x(17.5), S::y(24.5)});
    });
    passWorldTextField_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(S::x(94.5));
        make.centerY().equalTo(passWorldImage_);
        make.size().equalTo(ui::Size{S::x(200), S::y(24)});
    });
    lineLabelTwo_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(S::x(94.5));
        make.top().equalTo(passWorldTextField_, Attribute::Bottom).offset(S::y(16));
        make.size().equalTo(ui::Size{S::x(241), 1});
    });
    ciphertext_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.right().equalTo(lineLabelTwo_, Attribute::Right).offset(14);
        make.centerY().equalTo(passWorldTextField_);
        make.size().equalTo(ui::Size{S::x(15) + S::x(14), S::y(15)});
    });
    loginBtn_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(S::x(41));
        make.top().equalTo(lineLabelTwo_, Attribute::Bottom).offset(S::y(16));
        make.size().equalTo(ui::Size{S::x(292), S::y(47)});
    });
    ForgetPasswordBtn_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(loginBtn_, Attribute::Left);
        make.top().equalTo(loginBtn_, Attribute::Bottom).offset(S::y(24));
        make.size().equalTo(ui::Size{120, 20});
    });
    // Tied to the form rather than to the content, so it stays put while the content is lifted.
    FastRegistrationBtn_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(0);
        make.bottom().equalTo(form, Attribute::Bottom);
        make.size().equalTo(ui::Size{W, S::y(45)});
    });
}

void LoginView::textFieldDidChange(const std::shared_ptr<ui::Control>& sender) {
    auto cap = [](ui::TextField& field, size_t maximum) {
        if (ns::utf16Length(field.text()) > maximum)
            field.setText(ns::utf16Prefix(field.text(), maximum));
    };
    if (sender == phoneTextField_) cap(*phoneTextField_, kPhoneLength);
    if (sender == passWorldTextField_) cap(*passWorldTextField_, kPasswordLength);
}

void LoginView::ciphertext(const std::shared_ptr<ui::Control>&) {
    if (btnState_ == 0) {
        ciphertext_->setImage(ui::Image::named("icon_open"), ui::ControlState::Normal);
        passWorldTextField_->setSecureTextEntry(false);
        btnState_ = 1;
    } else if (btnState_ == 1) {
        ciphertext_->setImage(ui::Image::named("icon_hide"), ui::ControlState::Normal);
        passWorldTextField_->setSecureTextEntry(true);
        btnState_ = 0;
    }
}

void LoginView::tap() {
    endEditing(true);
}

void LoginView::textFieldDidBeginEditing(const std::shared_ptr<ui::TextField>& textField) {
    textField->becomeFirstResponder();
    animateContentOffset(25);
}

void LoginView::textFieldDidEndEditing(const std::shared_ptr<ui::TextField>&) {
    animateContentOffset(0);
}

void LoginView::animateContentOffset(double lift) {
    if (DesignScale::H() > 667) return;
    // The animation must not keep a form alive that its screen has let go.
    std::weak_ptr<ui::View> weakForm = weak_from_this();
    ui::View::animateWithDuration(0.3, [weakForm, lift] {
        if (auto form = std::dynamic_pointer_cast<LoginView>(weakForm.lock()))
            form->scrollView_->setContentOffset({0, lift});
    });
}
