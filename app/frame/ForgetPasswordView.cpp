#include "app/frame/ForgetPasswordView.h"

#include "app/frame/AppConfig.h"
#include "app/frame/ButtonExtend.h"
#include "app/frame/ImageViewExtend.h"
#include "app/frame/Theme.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/Constraints.h"
#include "platform/ui/GestureRecognizer.h"

namespace {

constexpr size_t kPhoneLength = 11;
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

std::shared_ptr<ForgetPasswordView> ForgetPasswordView::create() {
    auto view = std::make_shared<ForgetPasswordView>();
    view->createUIInitialization();
    return view;
}

void ForgetPasswordView::createUIInitialization() {
    using ui::ControlEvent;
    const auto self = weak_from_this();
    const std::weak_ptr<ui::TextFieldDelegate> delegate =
        std::dynamic_pointer_cast<ForgetPasswordView>(self.lock());
    const ui::Font placeholderFont = ui::Font::systemFont(DesignScale::x(17));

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

    phoneTextField_ = std::make_shared<ui::TextField>();
    phoneTextField_->setKeyboardType(ui::KeyboardType::NumberPad);
    phoneTextField_->setPlaceholder("请输入手机号码");
    phoneTextField_->setPlaceholderFont(placeholderFont);
    phoneTextField_->setDelegate(delegate);
    phoneTextField_->addTarget(self, &ForgetPasswordView::textFieldDidChange,
                               ControlEvent::EditingChanged);
    phoneTextField_->setBorderStyle(ui::TextBorderStyle::None);
    scrollView_->addSubview(phoneTextField_);

    lineLabelOne_ = line();
    scrollView_->addSubview(lineLabelOne_);

    codeTextImage_ = icon("verify");
    scrollView_->addSubview(codeTextImage_);

    // The code shows as dots.
    codeTextField_ = std::make_shared<ui::TextField>();
    codeTextField_->setPlaceholder("请输入验证码");
    codeTextField_->setPlaceholderFont(placeholderFont);
    codeTextField_->setDelegate(delegate);
    codeTextField_->setSecureTextEntry(true);
    codeTextField_->setBorderStyle(ui::TextBorderStyle::None);
    codeTextField_->setKeyboardType(ui::KeyboardType::NumberPad);
    codeTextField_->addTarget(self, &ForgetPasswordView::textFieldDidChange,
                              ControlEvent::EditingChanged);
    scrollView_->addSubview(codeTextField_);

    lineLabelTwo_ = line();
    scrollView_->addSubview(lineLabelTwo_);

    nextBtn_ = ButtonExtend::setTitle("下一步", ui::Color::white(), DesignScale::x(16));
    nextBtn_->setBackgroundColor(ThemeBlue());
    nextBtn_->layer().setCornerRadius(5);
    nextBtn_->setClipsToBounds(true);
    scrollView_->addSubview(nextBtn_);

    countDownBtn_ = ButtonExtend::setTitle("获取验证码", ThemeBlue(), DesignScale::x(15));
    countDownBtn_->setBackgroundColor(ui::Color::clear());
    countDownBtn_->layer().setBorderWidth(0.5);
    countDownBtn_->layer().setBorderColor(ui::Color::rgb(115, 193, 252));
    countDownBtn_->layer().setCornerRadius(5);
    countDownBtn_->setClipsToBounds(true);
    scrollView_->addSubview(countDownBtn_);

    addGestureRecognizer(ui::TapGestureRecognizer::initWithTarget(self, &ForgetPasswordView::tap));

    backBtn_ = ButtonExtend::setTitle("客服电话:" + AppConfig::servicePhone(), greyText(),
                                      DesignScale::x(15));
    backBtn_->setBackgroundColor(ui::Color::rgb(240, 240, 240));
    backBtn_->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Center);
    scrollView_->addSubview(backBtn_);

    backBtnSS_ = ButtonExtend::setTitle("", greyText(), DesignScale::x(15));
    backBtnSS_->setImage(ui::Image::named("icon_backsss"), ui::ControlState::Normal);
    backBtnSS_->setBackgroundColor(ui::Color::clear());
    backBtnSS_->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Center);
    scrollView_->addSubview(backBtnSS_);
}

void ForgetPasswordView::layoutSubviews() {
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
    codeTextImage_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(S::x(46.5));
        make.top().equalTo(iphoneImage_, Attribute::Bottom).offset(S::y(33));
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
    lineLabelTwo_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(S::x(94.5));
        make.top().equalTo(codeTextField_, Attribute::Bottom).offset(S::y(16));
        make.size().equalTo(ui::Size{S::x(241), 1});
    });
    nextBtn_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.centerX().equalTo(form);
        make.top().equalTo(lineLabelTwo_, Attribute::Top).offset(S::y(15));
        make.size().equalTo(ui::Size{S::x(292), S::y(47)});
    });
    // Tied to the form rather than to the content, so it stays put while the content is lifted.
    backBtn_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.centerX().equalTo(form);
        make.bottom().equalTo(form, Attribute::Bottom).offset(-S::y(20));
        make.size().equalTo(ui::Size{W / 2, S::y(21)});
    });
    backBtnSS_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(14);
        make.top().equalTo(35);
        make.size().equalTo(ui::Size{S::x(41), S::y(36)});
    });
}

void ForgetPasswordView::textFieldDidChange(const std::shared_ptr<ui::Control>& sender) {
    auto cap = [](ui::TextField& field, size_t maximum) {
        if (ns::utf16Length(field.text()) > maximum)
            field.setText(ns::utf16Prefix(field.text(), maximum));
    };
    if (sender == phoneTextField_) cap(*phoneTextField_, kPhoneLength);
    if (sender == codeTextField_) cap(*codeTextField_, kCodeLength);
}

void ForgetPasswordView::tap() {
    endEditing(true);
}

void ForgetPasswordView::textFieldDidBeginEditing(const std::shared_ptr<ui::TextField>& textField) {
    textField->becomeFirstResponder();
    animateContentOffset(25);
}

void ForgetPasswordView::textFieldDidEndEditing(const std::shared_ptr<ui::TextField>&) {
    animateContentOffset(0);
}

void ForgetPasswordView::animateContentOffset(double lift) {
    if (DesignScale::H() > 667) return;
    // The animation must not keep a form alive that its screen has let go.
    std::weak_ptr<ui::View> weakForm = weak_from_this();
    ui::View::animateWithDuration(0.3, [weakForm, lift] {
        if (auto form = std::dynamic_pointer_cast<ForgetPasswordView>(weakForm.lock()))
            form->scrollView_->setContentOffset({0, lift});
    });
}
