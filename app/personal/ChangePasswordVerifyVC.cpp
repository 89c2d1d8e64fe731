/*
 * Runs the password change by SMS code. viewDidLoad builds the status label, the two-row table and
 * the confirm button. cellForRowAtIndexPath hooks the code row's button to changeBtnClick and
 * keeps the code and password fields weakly so getCodePassword can read them later. changeBtnClick
 * tells the two buttons apart by tag: the code button leads to handle, whose successful reply
 * starts the countdown, and the confirm button reads and checks both fields before
 * verifyRequestData posts them. getVerifyButton_ is only set once row 0 has been built, so the
 * code that uses it checks it first.
 */
#include "app/personal/ChangePasswordVerifyVC.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "app/frame/AppConfig.h"
#include "app/frame/LabelExtend.h"
#include "app/frame/Md5.h"
#include "app/frame/Network.h"
#include "app/frame/ServerReply.h"
#include "app/frame/Theme.h"
#include "app/personal/ChangePasswordTableViewCell.h"
#include "app/personal/ChangePasswordVerifyCell.h"
#include "app/personal/PasswordChange.h"
#include "app/personal/ScreenTables.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Constraints.h"

namespace {

using S = DesignScale;
using ui::Attribute;

// One identifier per cell class, so a recycled cell always fits its row.
constexpr const char* kCodeCell = "verifyCell";
constexpr const char* kPasswordCell = "changePwdCell";
// The first tick shows 59 and the last value shown is 0, so the button reads "已发送(…s)" for 60
// ticks and is restored on the 61st.
constexpr int64_t kCountdownSeconds = 59;

}  // namespace

void ChangePasswordVerifyVC::viewDidLoad() {
    BaseHeaderViewController::viewDidLoad();
    setCreateUIWithTitle("修改密码");

    verifyLabel_ = LabelExtend::labelWithText("", ui::Color::rgb(102, 102, 102), S::x(14));
    verifyLabel_->setBackgroundColor(ui::Color::rgb(248, 248, 248));
    view()->addSubview(verifyLabel_);
    const auto bar = headView();
    // The label's left edge is 15 in, 9.5 scaled points below the header bar, and it is as wide as
    // the screen less that 15.
    verifyLabel_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(15);
        make.top().equalTo(bar, Attribute::Bottom).offset(S::y(9.5));
        make.size().equalTo(ui::Size{S::W() - 15, S::y(20)});
    });

    const auto self = shared_from_this();
    tableView_ = ScreenTables::addTwoRowTable(self, verifyLabel_, S::y(9.5));

    confirmButton_ = PasswordChange::addConfirmButton(self, tableView_);
    // changeBtnClick checks this tag to tell this button from the code button, which has tag 1000.
    confirmButton_->setTag(kConfirmTag);
    confirmButton_->addTarget(weak_from_this(), &ChangePasswordVerifyVC::changeBtnClick,
                              ui::ControlEvent::TouchUpInside);
}

int ChangePasswordVerifyVC::numberOfRowsInSection(const std::shared_ptr<ui::TableView>&, int) {
    return 2;
}

std::shared_ptr<ui::TableViewCell> ChangePasswordVerifyVC::cellForRowAtIndexPath(
    const std::shared_ptr<ui::TableView>& tableView, const ui::IndexPath& indexPath) {
    if (indexPath.row == 0) {
        auto cell = std::dynamic_pointer_cast<ChangePasswordVerifyCell>(
            tableView->dequeueReusableCellWithIdentifier(kCodeCell));
        if (!cell) {
            cell = ChangePasswordVerifyCell::create(ui::TableViewCellStyle::Default, kCodeCell);
        }
        const auto& button = cell->getVerifyButton();
        // Removing the earlier target first means a cell that is shown again calls changeBtnClick
        // once, not once for every time it was configured.
        button->removeTarget(shared_from_this(), ui::ControlEvent::TouchUpInside);
        button->addTarget(weak_from_this(), &ChangePasswordVerifyVC::changeBtnClick,
                          ui::ControlEvent::TouchUpInside);
        // The most recently built code row is the one that the countdown restyles and
        // getCodePassword reads.
        getVerifyButton_ = button;
        codeField_ = cell->pwdTextField();
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<ChangePasswordTableViewCell>(
        tableView->dequeueReusableCellWithIdentifier(kPasswordCell));
    if (!cell) {
        cell = ChangePasswordTableViewCell::create(ui::TableViewCellStyle::Default, kPasswordCell);
    }
    cell->changeTextField()->setPlaceholder("新密码");
    cell->imgButton()->setImage(ui::Image::named("hide"), ui::ControlState::Normal);
    passwordField_ = cell->changeTextField();
    return cell;
}

double ChangePasswordVerifyVC::heightForRowAtIndexPath(const std::shared_ptr<ui::TableView>&,
                                                        const ui::IndexPath&) {
    return S::y(49);
}

void ChangePasswordVerifyVC::changeBtnClick(const std::shared_ptr<ui::Control>& sender) {
    if (!sender) return;
    if (sender->tag() == ChangePasswordVerifyCell::kCodeButtonTag) {
        handle();
        return;
    }
    if (sender->tag() != kConfirmTag) return;
    getCodePassword();
    // The length is counted in UTF-16 units, so a 5-character code such as "12345" stops here with
    // "验证码格式错误".
    if (ns::utf16Length(codeString_) < ChangePasswordVerifyCell::kCodeLength) {
        ServerReply::showMessage(shared_from_this(), "验证码格式错误");
        return;
    }
    if (!PasswordChange::isPasswordLength(newsPassword_)) {
        ServerReply::showMessage(shared_from_this(), "密码应为6至15位数字或字母");
        return;
    }
    verifyRequestData();
}

void ChangePasswordVerifyVC::getCodePassword() {
    auto code = codeField_.lock();
    auto password = passwordField_.lock();
    // If a field's cell is gone, the field reads as empty, and that then fails the code check.
    codeString_ = code ? code->text() : "";
    newsPassword_ = password ? password->text() : "";
}

void ChangePasswordVerifyVC::handle() {
    auto form = RequestEnvelope::form("user/sendmsg");
    form["mobile"] = "";
    form["sms_type"] = "4";
    // The closure captures a strong pointer, so the screen stays alive as long as the closure is
    // kept.
    auto self = std::static_pointer_cast<ChangePasswordVerifyVC>(shared_from_this());
    ServerReply::post(self, form, ServerReply::Message::OnRefusal, ServerReply::Failure::Logged,
                      [self](const ns::Reply&) {
                          self->verifyLabel_->setText("验证码已经发送到手机");
                          // This is null until the code row has been built.
                          if (self->getVerifyButton_) {
                              self->getVerifyButton_->setBackgroundColor(
                                  ui::Color::rgb(204, 204, 204));
                          }
                          self->startCountdown();
                      });
}

bool ChangePasswordVerifyVC::isCountingDown() const {
    auto timer = timer_.lock();
    return timer && timer->isValid();
}

void ChangePasswordVerifyVC::startCountdown() {
    // Stopping a running timer first means a second successful request restarts the count at 59,
    // and two countdowns never run at once.
    if (auto running = timer_.lock()) running->invalidate();
    timeDown_ = kCountdownSeconds;
    auto self = std::static_pointer_cast<ChangePasswordVerifyVC>(shared_from_this());
    // The timer repeats every 1.0 s, and its closure holds the screen strongly until handleTimer
    // invalidates the timer.
    timer_ = ns::Timer::scheduledTimer(1.0, true, [self](ns::Timer&) { self->handleTimer(); });
}

void ChangePasswordVerifyVC::handleTimer() {
    const auto& button = getVerifyButton_;
    // This branch is only reached on the tick after 0 was shown.
    if (timeDown_ < 0) {
        if (button) {
            button->setUserInteractionEnabled(true);
            button->setBackgroundColor(ThemeBlue());
            button->setTitle("重新获取", ui::ControlState::Normal);
        }
        // Invalidating lets go of the block, and with it of this screen.
        if (auto timer = timer_.lock()) timer->invalidate();
        return;
    }
    if (button) {
        // Taps are blocked while the count runs and are allowed again when it ends.
        button->setUserInteractionEnabled(false);
        button->setTitleColor(ui::Color::white(), ui::ControlState::Normal);
        char title[32];
        std::snprintf(title, sizeof title, "已发送(%llds)", static_cast<long long>(timeDown_ % 60));
        button->setTitle(title, ui::ControlState::Normal);
    }
    // The count is decremented after the title is set, which is what lets 0 be shown before the
    // reset tick.
    --timeDown_;
}

void ChangePasswordVerifyVC::verifyRequestData() {
    auto form = RequestEnvelope::form("personal/resetpwdbycode");
    form["code"] = codeString_;
    // The new password is sent as its MD5 hash, while the code is sent as typed.
    form["newpassword"] = Md5().md5(newsPassword_);
    PasswordChange::post(shared_from_this(), form, confirmButton_);
}
