/*
 * Builds the new-password form with the shared sign-in form helpers and places it on each layout
 * pass. Because create runs the build before returning the view, the rows and both buttons are
 * already in place when a screen first reads them.
 */
#include "app/frame/NewPasswordView.h"

#include "app/frame/NoCopyTextField.h"
#include "app/frame/Theme.h"

std::shared_ptr<NewPasswordView> NewPasswordView::create() {
    auto view = std::make_shared<NewPasswordView>();
    view->createUIInitialization();
    return view;
}

void NewPasswordView::createUIInitialization() {
    createContent(Background::UnderStatusBar);

    // Only the first field is built as a NoCopyTextField. The second uses addRow's default field
    // type.
    std::tie(passwordImageOne_, passwordTextFieldOne_, lineLabelOne_) = addRow<NoCopyTextField>(
        "password", "请输入新密码", ui::KeyboardType::ASCIICapable, kPasswordLength);
    std::tie(passwordImageTwo_, passwordTextFieldTwo_, lineLabelTwo_) =
        addRow("again", "请确认新密码", ui::KeyboardType::ASCIICapable, kPasswordLength);
    passwordTextFieldOne_->setSecureTextEntry(true);
    passwordTextFieldTwo_->setSecureTextEntry(true);
    addEye({passwordTextFieldOne_, passwordTextFieldTwo_});

    nextBtn_ = addMainButton("确定");
    backBtn_ = addBottomLink("返回登录界面 >");
}

void NewPasswordView::layoutSubviews() {
    SignInFormView::layoutSubviews();
    using S = DesignScale;

    // Both rows take identical scaled measures. The eye is placed against the first field and its
    // line, and the main button goes under the second row's line.
    layoutRows({{passwordImageOne_, passwordTextFieldOne_, lineLabelOne_, S::x(17.5), S::x(200)},
                {passwordImageTwo_, passwordTextFieldTwo_, lineLabelTwo_, S::x(17.5), S::x(200)}});
    layoutEye(lineLabelOne_, passwordTextFieldOne_);
    layoutMainButton(nextBtn_, lineLabelTwo_);
    layoutBottomLink(backBtn_);
}
