#include "app/frame/RegisterView.h"

#include "app/frame/ButtonExtend.h"
#include "app/frame/ImageViewExtend.h"
#include "app/frame/Theme.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/Constraints.h"
#include "platform/ui/GestureRecognizer.h"

namespace {

constexpr size_t kPhoneLength = 11;
constexpr size_t kPasswordLength = 15;
constexpr size_t kCodeLength = 6;

ui::Color lineColor() {
    return ui::Color::rgb(229, 229, 229);
}
ui::Color greyText() {
    return ui::Color::rgb(128, 128, 128);
}

std::shared_ptr<ui::Label> line() {
    auto label = std::make_shared<ui::Label>();
    label->setBackgroundColor(lineColor());
    return label;
}

std::shared_ptr<ui::ImageView> icon(const std::string& name) {
    auto image = ImageViewExtend::setImageWithLocal(name);
    image->setBackgroundColor(ui::Color::clear());
    return image;
}

}  // namespace

std::shared_ptr<RegisterView> RegisterView::create() {
    auto view = std::make_shared<RegisterView>();
    view->createUIInitialization();
    return view;
}

void RegisterView::createUIInitialization() {
    using ui::ControlEvent;
    const auto self = weak_from_this();
    const std::weak_ptr<ui::TextFieldDelegate> delegate =
        std::dynamic_pointer_cast<RegisterView>(self.lock());
    const ui::Font placeholderFont = ui::Font::systemFont(DesignScale::x(17));
    auto makeField = [&](const std::string& placeholder, ui::KeyboardType keyboard) {
        auto field = std::make_shared<ui::TextField>();
        field->setPlaceholder(placeholder);
        field->setPlaceholderFont(placeholderFont);
        field->setBorderStyle(ui::TextBorderStyle::None);
        field->setKeyboardType(keyboard);
        field->setDelegate(delegate);
        field->addTarget(self, &RegisterView::textFieldDidChange, ControlEvent::EditingChanged);
        return field;
    };

    scrollView_ = std::make_shared<ui::ScrollView>();
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    addSubview(scrollView_);

    backImage_ = ImageViewExtend::setImageWithLocal("background");
    scrollView_->addSubview(backImage_);

    logoImage_ = icon("logo");
    logoImage_->layer().setCornerRadius(5);
    logoImage_->setClipsToBounds(true);
    scrollView_->addSubview(logoImage_);

    iphoneImage_ = icon("phone");
    scrollView_->addSubview(iphoneImage_);
    phoneTextField_ = makeField("请输入手机号码", ui::KeyboardType::NumberPad);
    scrollView_->addSubview(phoneTextField_);
    lineLabelOne_ = line();
    scrollView_->addSubview(lineLabelOne_);

    passWorldImage_ = icon("password");
    scrollView_->addSubview(passWorldImage_);
    passWorldTextField_ = makeField("6-15位密码", ui::KeyboardType::ASCIICapable);
    passWorldTextField_->setSecureTextEntry(true);
    scrollView_->addSubview(passWorldTextField_);
    lineLabelTwo_ = line();
    scrollView_->addSubview(lineLabelTwo_);

    codeTextImage_ = icon("verify");
    scrollView_->addSubview(codeTextImage_);
    codeTextField_ = makeField("请输入验证码", ui::KeyboardType::NumberPad);
    scrollView_->addSubview(codeTextField_);
    linLabelThree_ = line();
    scrollView_->addSubview(linLabelThree_);

    registerBtn_ = ButtonExtend::setTitle("注册", ui::Color::white(), DesignScale::x(16));
    registerBtn_->setBackgroundColor(ThemeBlue());
    registerBtn_->layer().setCornerRadius(5);
    registerBtn_->setClipsToBounds(true);
    scrollView_->addSubview(registerBtn_);

    countDownBtn_ = ButtonExtend::setTitle("获取验证码", ThemeBlue(), DesignScale::x(15));
    countDownBtn_->setBackgroundColor(ui::Color::clear());
    countDownBtn_->layer().setBorderWidth(0.5);
    countDownBtn_->layer().setBorderColor(ui::Color::rgb(115, 193, 252));
    countDownBtn_->layer().setCornerRadius(5);
    countDownBtn_->setClipsToBounds(true);
    scrollView_->addSubview(countDownBtn_);

    backBtn_ = ButtonExtend::setTitle("已有账户，去登录 >", greyText(), DesignScale::x(15));
    backBtn_->setBackgroundColor(ui::Color::rgb(240, 240, 240));
    backBtn_->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Center);
    scrollView_->addSubview(backBtn_);

    ciphertext_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    ciphertext_->setImage(ui::Image::named("icon_hide"), ui::ControlState::Normal);
    ciphertext_->setBackgroundColor(ui::Color::clear());
    btnState_ = 0;
    ciphertext_->addTarget(self,
                           static_cast<void (RegisterView::*)(const std::shared_ptr<ui::Control>&)>(
                               &RegisterView::ciphertext),
                           ControlEvent::TouchUpInside);
    scrollView_->addSubview(ciphertext_);

    agreementBtn_ = ButtonExtend::setTitle("点击注册表示您已阅读并同意《用户使用协议》", greyText(),
                                           DesignScale::x(14));
    agreementBtn_->setBackgroundColor(ui::Color::clear());
    agreementBtn_->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Center);
    scrollView_->addSubview(agreementBtn_);

    addGestureRecognizer(ui::TapGestureRecognizer::initWithTarget(self, &RegisterView::tap));
}

void RegisterView::layoutSubviews() {
    View::layoutSubviews();
    using ui::Attribute;
    using S = DesignScale;
    const double W = S::W();
    const double H = S::H();
    const auto form = shared_from_this();

    scrollView_->setFrame({0, 0, W, H});
    scrollView_->setBackgroundColor(ui::Color::rgb(240, 240, 240));
    backImage_->setFrame({0, 0, W, H});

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
    codeTextImage_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(S::x(46.5));
        make.top().equalTo(passWorldImage_, Attribute::Bottom).offset(S::y(33));
        make.size().equalTo(ui::Size{S::x(19.4), S::y(24.5)});
    });
    codeTextField_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(S::x(94.5));
        make.centerY().equalTo(codeTextImage_);
        make.size().equalTo(ui::Size{S::x(112), S::y(24)});
    });
    countDownBtn_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(codeTextField_, Attribute::Right).offset(S::x(45));
        make.centerY().equalTo(codeTextField_);
        make.size().equalTo(ui::Size{S::x(90), S::y(40)});
    });
    linLabelThree_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(S::x(94.5));
        make.top().equalTo(codeTextField_, Attribute::Bottom).offset(S::y(16));
        make.size().equalTo(ui::Size{S::x(241), 1});
    });
    registerBtn_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.centerX().equalTo(form);
        make.top().equalTo(linLabelThree_, Attribute::Top).offset(S::y(15));
        make.size().equalTo(ui::Size{S::x(292), S::y(47)});
    });
    agreementBtn_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.centerX().equalTo(form);
        make.top().equalTo(registerBtn_, Attribute::Bottom).offset(S::y(14.5));
        make.size().equalTo(ui::Size{W, S::y(21)});
    });
    // Tied to the form rather than to the content, so it stays put while the content is lifted.
    backBtn_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.centerX().equalTo(form);
        make.bottom().equalTo(form, Attribute::Bottom).offset(-S::y(20));
        make.size().equalTo(ui::Size{W * 0.5, S::y(21)});
    });
}

void RegisterView::textFieldDidChange(const std::shared_ptr<ui::Control>& sender) {
    auto cap = [](ui::TextField& field, size_t maximum) {
        if (ns::utf16Length(field.text()) > maximum)
            field.setText(ns::utf16Prefix(field.text(), maximum));
    };
    if (sender == phoneTextField_) cap(*phoneTextField_, kPhoneLength);
    if (sender == passWorldTextField_) cap(*passWorldTextField_, kPasswordLength);
    if (sender == codeTextField_) cap(*codeTextField_, kCodeLength);
}

void RegisterView::ciphertext(const std::shared_ptr<ui::Control>&) {
    if (btnState_ == 1) {
        ciphertext_->setImage(ui::Image::named("icon_hide"), ui::ControlState::Normal);
        passWorldTextField_->setSecureTextEntry(true);
        btnState_ = 0;
    } else if (btnState_ == 0) {
        ciphertext_->setImage(ui::Image::named("icon_open"), ui::ControlState::Normal);
        passWorldTextField_->setSecureTextEntry(false);
        btnState_ = 1;
    }
}

void RegisterView::tap() {
    endEditing(true);
}

void RegisterView::textFieldDidBeginEditing(const std::shared_ptr<ui::TextField>& textField) {
    textField->becomeFirstResponder();
    animateContentOffset(25);
}

void RegisterView::textFieldDidEndEditing(const std::shared_ptr<ui::TextField>&) {
    animateContentOffset(0);
}

void RegisterView::animateContentOffset(double lift) {
    if (DesignScale::H() > 667) return;
    // The animation must not keep a form alive that its screen has let go.
    std::weak_ptr<ui::View> weakForm = weak_from_this();
    ui::View::animateWithDuration(0.3, [weakForm, lift] {
        if (auto form = std::dynamic_pointer_cast<RegisterView>(weakForm.lock()))
            form->scrollView_->setContentOffset({0, lift});
    });
}
