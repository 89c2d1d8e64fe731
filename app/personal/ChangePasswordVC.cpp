/*
 * Builds the password-change screen: a two-row table from ScreenTables and a confirm button from
 * PasswordChange under it. Each row's field is remembered weakly in fields_ as the row is built,
 * and the texts are read from there when the button is tapped. PasswordChange::post sends the form
 * and is handed the confirm button too.
 */
#include "app/personal/ChangePasswordVC.h"

#include "app/frame/Md5.h"
#include "app/frame/Network.h"
#include "app/frame/ServerReply.h"
#include "app/frame/Theme.h"
#include "app/personal/PasswordChange.h"
#include "app/personal/ScreenTables.h"
#include "platform/ui/Constraints.h"

namespace {

using S = DesignScale;

constexpr const char* kPasswordCell = "changePwdCell";

}  // namespace

void ChangePasswordVC::viewDidLoad() {
    BaseHeaderViewController::viewDidLoad();
    setUpUI();
}

void ChangePasswordVC::setUpUI() {
    setCreateUIWithTitle("修改密码");
    const auto self = shared_from_this();
    tableView_ = ScreenTables::addTwoRowTable(self, headView(), S::y(10));

    confirmButton_ = PasswordChange::addConfirmButton(self, tableView_);
    // The target is held weakly, so the button does not keep the screen alive.
    confirmButton_->addTarget(weak_from_this(), &ChangePasswordVC::changeBtnClick,
                              ui::ControlEvent::TouchUpInside);
}

int ChangePasswordVC::numberOfRowsInSection(const std::shared_ptr<ui::TableView>&, int) {
    return 2;
}

std::shared_ptr<ui::TableViewCell> ChangePasswordVC::cellForRowAtIndexPath(
    const std::shared_ptr<ui::TableView>& tableView, const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<ChangePasswordTableViewCell>(
        tableView->dequeueReusableCellWithIdentifier(kPasswordCell));
    if (!cell) {
        cell = ChangePasswordTableViewCell::create(ui::TableViewCellStyle::Default, kPasswordCell);
    }
    // Any row other than 0 maps to slot 1, which keeps the index inside fields_.
    const int row = indexPath.row == 0 ? 0 : 1;
    cell->changeTextField()->setPlaceholder(row == 0 ? "请输入原密码" : "请输入新密码");
    // Held weakly so the screen does not own its cells. A reused cell overwrites the slot of the
    // row it now shows.
    fields_[row] = cell->changeTextField();
    return cell;
}

double ChangePasswordVC::heightForRowAtIndexPath(const std::shared_ptr<ui::TableView>&,
                                                 const ui::IndexPath&) {
    return S::y(49);
}

std::string ChangePasswordVC::fieldText(int row) const {
    // A field whose cell has gone reads as "", which then fails the length check.
    auto field = fields_[row].lock();
    return field ? field->text() : "";
}

std::string ChangePasswordVC::oldPwdString() const {
    return fieldText(0);
}

std::string ChangePasswordVC::newsPwdString() const {
    return fieldText(1);
}

void ChangePasswordVC::changeBtnClick() {
    // One message covers both fields; it does not say which one failed.
    if (!PasswordChange::isPasswordLength(oldPwdString()) ||
        !PasswordChange::isPasswordLength(newsPwdString())) {
        ServerReply::showMessage(shared_from_this(), "密码应为6至15位数字或字母");
        return;
    }
    oldPwdRequestData();
}

void ChangePasswordVC::oldPwdRequestData() {
    auto form = RequestEnvelope::form("personal/resetpwd");
    // Only the Md5 hashes go into the form, never the typed text.
    form["password"] = Md5().md5(oldPwdString());
    form["newpassword"] = Md5().md5(newsPwdString());
    PasswordChange::post(shared_from_this(), form, confirmButton_);
}
