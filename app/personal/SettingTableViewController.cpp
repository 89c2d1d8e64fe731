/*
 * Drives the settings screen, which has a two-row table and a logout button 100.5 scaled points
 * below the table. Row 0 presents an action sheet, and each choice pushes one of the two
 * password-change screens. Any other row pushes the about page. Logout deletes the stored user
 * file and pushes the login screen. Every push first hides the bottom bar and goes through `push`,
 * which does nothing when there is no navigation controller.
 */
#include "app/personal/SettingTableViewController.h"

#include <filesystem>
#include <system_error>

#include "app/frame/ButtonExtend.h"
#include "app/frame/LoginViewController.h"
#include "app/frame/Theme.h"
#include "app/frame/UserInfo.h"
#include "app/personal/AboutProductVC.h"
#include "app/personal/ChangePasswordVC.h"
#include "app/personal/ChangePasswordVerifyVC.h"
#include "app/personal/ScreenTables.h"
#include "app/personal/SetTableViewCell.h"
#include "platform/foundation/Log.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Constraints.h"
#include "platform/ui/NavigationController.h"

namespace {

using S = DesignScale;
using ui::Attribute;

// One identifier is used both to dequeue and to create cells, so created cells are the ones later
// reused.
constexpr const char* kSetCell = "setCell";

}  // namespace

void SettingTableViewController::viewDidLoad() {
    BaseHeaderViewController::viewDidLoad();
    createUI();
}

void SettingTableViewController::createUI() {
    setCreateUIWithTitle("设置");

    tableView_ = ScreenTables::addTwoRowTable(shared_from_this(), headView(), S::y(10.5));

    logoutButton_ = ButtonExtend::setTitle("退出登录", ui::Color::white(), S::x(16));
    logoutButton_->setBackgroundColor(ThemeBlue());
    logoutButton_->addTarget(weak_from_this(), &SettingTableViewController::btnClick,
                             ui::ControlEvent::TouchUpInside);
    view()->addSubview(logoutButton_);
    logoutButton_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(15);
        make.right().equalTo(-15);
        make.top().equalTo(tableView_, Attribute::Bottom).offset(S::y(100.5));
        make.height().equalTo(44);
    });
}

int SettingTableViewController::numberOfRowsInSection(const std::shared_ptr<ui::TableView>&, int) {
    // The count is fixed at two, matching the two titles `cellForRowAtIndexPath` chooses between.
    return 2;
}

std::shared_ptr<ui::TableViewCell> SettingTableViewController::cellForRowAtIndexPath(
    const std::shared_ptr<ui::TableView>& tableView, const ui::IndexPath& indexPath) {
    // A dequeued cell of another class casts to null and is replaced by a new `SetTableViewCell`,
    // the same as when no cell is available.
    auto cell = std::dynamic_pointer_cast<SetTableViewCell>(
        tableView->dequeueReusableCellWithIdentifier(kSetCell));
    if (!cell) cell = std::make_shared<SetTableViewCell>(ui::TableViewCellStyle::Default, kSetCell);
    // Row 0 is the password row; any other index gets the about title, matching
    // `didSelectRowAtIndexPath`'s row test.
    cell->titleLabel()->setText(indexPath.row == 0 ? "修改账户密码" : "关于Vantoro");
    cell->arrowImgView()->setImage(ui::Image::named("btn_enter"));
    return cell;
}

double SettingTableViewController::heightForRowAtIndexPath(const std::shared_ptr<ui::TableView>&,
                                                           const ui::IndexPath&) {
    return S::y(49);
}

void SettingTableViewController::didSelectRowAtIndexPath(
    const std::shared_ptr<ui::TableView>& tableView, const ui::IndexPath& indexPath) {
    // Deselecting without animation clears the highlight before the sheet or the pushed screen
    // appears.
    tableView->deselectRowAtIndexPath(indexPath, false);
    if (indexPath.row != 0) {
        setHidesBottomBarWhenPushed(true);
        push(std::make_shared<AboutProductVC>());
        return;
    }
    // The sheet belongs to this screen, so its choices hold the screen weakly.
    std::weak_ptr<ui::ViewController> weakSelf = shared_from_this();
    // Takes a factory and returns an action handler. The screen is built only when its choice is
    // tapped, and nothing is pushed if this screen has already gone.
    auto pushNew = [weakSelf](auto make) {
        return [weakSelf, make](const ui::AlertAction&) {
            // The weak pointer is typed as the base controller, so it is cast back to reach `push`
            // and `setHidesBottomBarWhenPushed`.
            auto self = std::dynamic_pointer_cast<SettingTableViewController>(weakSelf.lock());
            if (!self) return;
            self->setHidesBottomBarWhenPushed(true);
            self->push(make());
        };
    };
    auto sheet = ui::AlertController::alertControllerWithTitle(
        "", std::nullopt, ui::AlertController::Style::ActionSheet);
    sheet->addAction(ui::AlertAction::actionWithTitle(
        "通过旧密码修改", ui::AlertActionStyle::Default,
        pushNew([] { return std::make_shared<ChangePasswordVC>(); })));
    sheet->addAction(ui::AlertAction::actionWithTitle(
        "通过手机验证码修改", ui::AlertActionStyle::Default,
        pushNew([] { return std::make_shared<ChangePasswordVerifyVC>(); })));
    sheet->addAction(ui::AlertAction::actionWithTitle(
        "取消", ui::AlertActionStyle::Default, [weakSelf](const ui::AlertAction&) {
            if (auto self = weakSelf.lock()) self->dismissViewController(true);
        }));
    presentViewController(sheet, true);
}

void SettingTableViewController::btnClick() {
    std::error_code error;
    // The `error_code` overload reports failure instead of throwing. It returns true only when a
    // file was actually removed, so the log line appears only then, but the login screen is pushed
    // either way.
    if (std::filesystem::remove(UserInfo::path(), error)) ns::log("删除成功!");
    setHidesBottomBarWhenPushed(true);
    push(std::make_shared<LoginViewController>());
}

void SettingTableViewController::push(const std::shared_ptr<ui::ViewController>& screen) {
    if (auto navigation = navigationController()) navigation->pushViewController(screen, true);
}
