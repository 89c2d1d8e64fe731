/*
 * Builds the first reset-step form out of the helpers of SignInFormView and lays it out again on
 * every layout pass. create builds every subview before returning, so layoutSubviews always finds
 * the members set. createUIInitialization adds the phone and code rows, the main button, the code
 * button, the customer-service link and the back arrow. layoutSubviews first lets the base class
 * place the shared content, then places the rows, then the buttons that hang off them.
 */
#include "app/frame/ForgetPasswordView.h"

#include "app/frame/AppConfig.h"
#include "app/frame/ButtonExtend.h"
#include "app/frame/Theme.h"
#include "platform/ui/Constraints.h"

std::shared_ptr<ForgetPasswordView> ForgetPasswordView::create() {
    auto view = std::make_shared<ForgetPasswordView>();
    view->createUIInitialization();
    return view;
}

void ForgetPasswordView::createUIInitialization() {
    createContent(Background::AtTop);

    // addRow returns its icon, field and hairline as one tuple; std::tie spreads them into the
    // three members of the row.
    std::tie(iphoneImage_, phoneTextField_, lineLabelOne_) =
        addRow("phone", "请输入手机号码", ui::KeyboardType::NumberPad, kPhoneLength);
    std::tie(codeTextImage_, codeTextField_, lineLabelTwo_) =
        addRow("verify", "请输入验证码", ui::KeyboardType::NumberPad, kCodeLength);
    // The code shows as dots.
    codeTextField_->setSecureTextEntry(true);

    nextBtn_ = addMainButton("下一步");
    countDownBtn_ = addCodeButton();
    backBtn_ = addBottomLink("客服电话:" + AppConfig::servicePhone());

    // The empty title leaves the arrow image as the only thing shown on this button.
    closeButton_ = ButtonExtend::setTitle("", ui::Color::rgb(128, 128, 128), DesignScale::x(15));
    closeButton_->setImage(ui::Image::named("icon_backsss"), ui::ControlState::Normal);
    closeButton_->setBackgroundColor(ui::Color::clear());
    closeButton_->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Center);
    // It sits on the scroll view, so it scrolls with the form.
    scrollView()->addSubview(closeButton_);
}

void ForgetPasswordView::layoutSubviews() {
    SignInFormView::layoutSubviews();
    using S = DesignScale;

    layoutRows({{iphoneImage_, phoneTextField_, lineLabelOne_, S::x(16), S::W() - 2 * S::x(41)},
                {codeTextImage_, codeTextField_, lineLabelTwo_, S::x(19.4), S::x(112)}});
    layoutCodeButton(countDownBtn_, codeTextField_);
    layoutMainButton(nextBtn_, lineLabelTwo_);
    layoutBottomLink(backBtn_);
    // The position (14, 35) is in plain points on every screen; only the size is scaled.
    closeButton_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(14);
        make.top().equalTo(35);
        make.size().equalTo(ui::Size{S::x(41), S::y(36)});
    });
}
