#include "app/frame/NewpasswordView.h"

#include "app/frame/ButtonExtend.h"
#include "app/frame/ImageViewExtend.h"
#include "app/frame/NoCopyTextField.h"
#include "app/frame/Theme.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/Constraints.h"
#include "platform/ui/GestureRecognizer.h"

namespace {

constexpr size_t kPasswordLength = 15;

ui::Color lineColor() {
    return ui::Color::rgb(229, 229, 229);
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

std::shared_ptr<NewpasswordView> NewpasswordView::create() {
    auto view = std::make_shared<NewpasswordView>();
    view->createUIInitialization();
    return view;
}

void NewpasswordView::createUIInitialization() {
    using ui::ControlEvent;
    const auto self = weak_from_this();
    const std::weak_ptr<ui::TextFieldDelegate> delegate =
        std::dynamic_pointer_cast<NewpasswordView>(self.lock());
    const ui::Font placeholderFont = ui::Font::systemFont(DesignScale::x(17));
    auto setUpPassword = [&](ui::TextField& field, const std::string& placeholder) {
        field.setPlaceholder(placeholder);
        field.setPlaceholderFont(placeholderFont);
        field.setSecureTextEntry(true);
        field.setDelegate(delegate);
        field.setBorderStyle(ui::TextBorderStyle::None);
        field.setKeyboardType(ui::KeyboardType::ASCIICapable);
        field.addTarget(self, &NewpasswordView::textFieldDidChange, ControlEvent::EditingChanged);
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

    passwoedImageOne_ = icon("password");
    scrollView_->addSubview(passwoedImageOne_);

    passwoedTextFieldOne_ = std::make_shared<NoCopyTextField>();
    setUpPassword(*passwoedTextFieldOne_, "请输入新密码");
    scrollView_->addSubview(passwoedTextFieldOne_);

    lineLabelOne_ = line();
    scrollView_->addSubview(lineLabelOne_);

    passwoedImageTwo_ = icon("again");
    scrollView_->addSubview(passwoedImageTwo_);

    passwoedTextFieldTwo_ = std::make_shared<ui::TextField>();
    setUpPassword(*passwoedTextFieldTwo_, "请确认新密码");
    scrollView_->addSubview(passwoedTextFieldTwo_);

    lineLabelTwo_ = line();
    scrollView_->addSubview(lineLabelTwo_);

    ciphertext_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    ciphertext_->setImage(ui::Image::named("icon_hide"), ui::ControlState::Normal);
    ciphertext_->setBackgroundColor(ui::Color::clear());
    btnState_ = 0;
    ciphertext_->addTarget(
        self,
        static_cast<void (NewpasswordView::*)(const std::shared_ptr<ui::Control>&)>(
            &NewpasswordView::ciphertext),
        ControlEvent::TouchUpInside);
    scrollView_->addSubview(ciphertext_);

    nextBtn_ = ButtonExtend::setTitle("确定", ui::Color::white(), DesignScale::x(16));
    nextBtn_->setBackgroundColor(ThemeBlue());
    nextBtn_->layer().setCornerRadius(5);
    nextBtn_->setClipsToBounds(true);
    scrollView_->addSubview(nextBtn_);

    addGestureRecognizer(ui::TapGestureRecognizer::initWithTarget(self, &NewpasswordView::tap));

    backBtn_ =
        ButtonExtend::setTitle("返回登录界面 >", ui::Color::rgb(128, 128, 128), DesignScale::x(15));
    backBtn_->setBackgroundColor(ui::Color::rgb(240, 240, 240));
    backBtn_->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Center);
    scrollView_->addSubview(backBtn_);
}

void NewpasswordView::layoutSubviews() {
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
    passwoedImageOne_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(S::x(46.5));
        make.top().equalTo(logoImage_, Attribute::Bottom).offset(S::y(31.65));
        make.size().equalTo(ui::Size{S::x(17.5), S::y(24.5)});
    });
    passwoedTextFieldOne_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(S::x(94.5));
        make.centerY().equalTo(passwoedImageOne_);
        make.size().equalTo(ui::Size{S::x(200), S::y(24)});
    });
    lineLabelOne_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(S::x(94.5));
        make.top().equalTo(passwoedTextFieldOne_, Attribute::Bottom).offset(S::y(16));
        make.size().equalTo(ui::Size{S::x(241), 1});
    });
    ciphertext_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.right().equalTo(lineLabelOne_, Attribute::Right).offset(14);
        make.centerY().equalTo(passwoedTextFieldOne_);
        make.size().equalTo(ui::Size{S::x(15) + S::x(14), S::y(15)});
    });
    passwoedImageTwo_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(S::x(46.5));
        make.top().equalTo(passwoedImageOne_, Attribute::Bottom).offset(S::y(33));
        make.size().equalTo(ui::Size{S::x(17.5), S::y(24.5)});
    });
    passwoedTextFieldTwo_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(S::x(94.5));
        make.centerY().equalTo(passwoedImageTwo_);
        make.size().equalTo(ui::Size{S::x(200), S::y(24)});
    });
    lineLabelTwo_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(S::x(94.5));
        make.top().equalTo(passwoedTextFieldTwo_, Attribute::Bottom).offset(S::y(16));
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
}

void NewpasswordView::ciphertext(const std::shared_ptr<ui::Control>&) {
    if (btnState_ == 0) {
        ciphertext_->setImage(ui::Image::named("icon_open"), ui::ControlState::Normal);
        passwoedTextFieldOne_->setSecureTextEntry(false);
        passwoedTextFieldTwo_->setSecureTextEntry(false);
        btnState_ = 1;
    } else if (btnState_ == 1) {
        ciphertext_->setImage(ui::Image::named("icon_hide"), ui::ControlState::Normal);
        passwoedTextFieldOne_->setSecureTextEntry(true);
        passwoedTextFieldTwo_->setSecureTextEntry(true);
        btnState_ = 0;
    }
}

void NewpasswordView::textFieldDidChange(const std::shared_ptr<ui::Control>& sender) {
    if (sender != passwoedTextFieldOne_ && sender != passwoedTextFieldTwo_) return;
    auto& field = static_cast<ui::TextField&>(*sender);
    if (ns::utf16Length(field.text()) > kPasswordLength)
        field.setText(ns::utf16Prefix(field.text(), kPasswordLength));
}

void NewpasswordView::tap() {
    endEditing(true);
}

void NewpasswordView::textFieldDidBeginEditing(const std::shared_ptr<ui::TextField>& textField) {
    textField->becomeFirstResponder();
    animateContentOffset(25);
}

void NewpasswordView::textFieldDidEndEditing(const std::shared_ptr<ui::TextField>&) {
    animateContentOffset(0);
}

void NewpasswordView::animateContentOffset(double lift) {
    if (DesignScale::H() > 667) return;
    // The animation must not keep a form alive that its screen has let go.
    std::weak_ptr<ui::View> weakForm = weak_from_this();
    ui::View::animateWithDuration(0.3, [weakForm, lift] {
        if (auto form = std::dynamic_pointer_cast<NewpasswordView>(weakForm.lock()))
            form->scrollView_->setContentOffset({0, lift});
    });
}
