#include "app/frame/NewpasswordView.h"

#include "app/frame/NoCopyTextField.h"
#include "app/frame/Theme.h"

std::shared_ptr<NewpasswordView> NewpasswordView::create() {
    auto view = std::make_shared<NewpasswordView>();
    view->createUIInitialization();
    return view;
}

void NewpasswordView::createUIInitialization() {
    createContent(Background::UnderStatusBar);

    std::tie(passwoedImageOne_, passwoedTextFieldOne_, lineLabelOne_) = addRow<NoCopyTextField>(
        "password", "请输入新密码", ui::KeyboardType::ASCIICapable, kPasswordLength);
    std::tie(passwoedImageTwo_, passwoedTextFieldTwo_, lineLabelTwo_) =
        addRow("again", "请确认新密码", ui::KeyboardType::ASCIICapable, kPasswordLength);
    passwoedTextFieldOne_->setSecureTextEntry(true);
    passwoedTextFieldTwo_->setSecureTextEntry(true);
    addEye({passwoedTextFieldOne_, passwoedTextFieldTwo_});

    nextBtn_ = addMainButton("确定");
    backBtn_ = addBottomLink("返回登录界面 >");
}

void NewpasswordView::layoutSubviews() {
    SignInFormView::layoutSubviews();
    using S = DesignScale;

    layoutRows({{passwoedImageOne_, passwoedTextFieldOne_, lineLabelOne_, S::x(17.5), S::x(200)},
                {passwoedImageTwo_, passwoedTextFieldTwo_, lineLabelTwo_, S::x(17.5), S::x(200)}});
    layoutEye(lineLabelOne_, passwoedTextFieldOne_);
    layoutMainButton(nextBtn_, lineLabelTwo_);
    layoutBottomLink(backBtn_);
}
