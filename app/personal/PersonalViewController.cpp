/*
 * The "我的" tab is a three-section grouped table that serves as its own data source and delegate.
 * Section 0 is the profile row, drawn from session fields cached on each appearance. Section 1
 * holds three entries and section 2 the customer-service line. Selecting a row pushes a screen or
 * raises one of two alert prompts. Cells are recycled by identifier and refilled on every request
 * from the cached fields and the entry list.
 */
#include "app/personal/PersonalViewController.h"

#include "app/frame/Theme.h"
#include "app/frame/UserInfo.h"
#include "app/personal/AccountDetailsVC.h"
#include "app/personal/CacheCleaner.h"
#include "app/personal/LatestNewsVC.h"
#include "app/personal/PersonProfileTableViewCell.h"
#include "app/personal/PersonalConfig.h"
#include "app/personal/ScreenTables.h"
#include "app/personal/SettingTableViewCell.h"
#include "app/personal/SettingTableViewController.h"
#include "platform/foundation/Log.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageViewWebImage.h"
#include "platform/ui/NavigationController.h"

namespace {

// Each cell class has its own identifier, so a recycled cell always fits its row.
constexpr const char* kProfileCell = "profileCell";
// Sections 1 and 2 both use SettingTableViewCell, so they share this identifier.
constexpr const char* kEntryCell = "cell";

// The title is a std::string because the service line's title is put together at run time; the
// icon is always a literal image name.
struct Entry {
    std::string title;
    const char* icon;
};

// Section 1's three entries, then the service line of section 2.
std::vector<Entry> entries() {
    // The list is built anew on each call, so the service title carries the number configured now.
    // Indexes 0 to 2 are section 1's rows, and index 3 is section 2.
    return {{"最新消息", "icon_newssss"},
            {"我的缓存", "icon_download"},
            {"设置", "icon_setup"},
            {"客服电话:" + CustomerServiceNumber(), "icon_service"}};
}

}  // namespace

void PersonalViewController::viewDidLoad() {
    RootViewController::viewDidLoad();
    setCreateUI();
}

void PersonalViewController::setCreateUI() {
    auto bar = HeaderView::initViewWithFrame({0, 0, DesignScale::W(), 64}, "我的");
    bar->leftBtnHidden();
    view()->addSubview(bar);

    // The table fills the screen below the bar; this controller serves as both its data source and
    // its delegate.
    tableView_ = ScreenTables::addGroupedTable(shared_from_this());
}

void PersonalViewController::viewWillAppear(bool animated) {
    RootViewController::viewWillAppear(animated);
    const auto record = UserInfo::read();
    // All three fields are replaced on every appearance; with no stored record, all become empty.
    nickName_ = record ? record->nick_name : std::nullopt;
    imageUrl_ = record ? record->header_img : std::nullopt;
    user_name_ = record ? record->user_name : std::nullopt;
    // The profile row is redrawn only when a nickname is stored; otherwise it keeps what it last
    // showed.
    if (nickName_ && tableView_) {
        tableView_->reloadRowsAtIndexPaths({ui::IndexPath::indexPathForRow(0, 0)},
                                           ui::TableViewRowAnimation::None);
    }
}

int PersonalViewController::numberOfSectionsInTableView(const std::shared_ptr<ui::TableView>&) {
    return 3;
}

int PersonalViewController::numberOfRowsInSection(const std::shared_ptr<ui::TableView>&,
                                                  int section) {
    // Section 1 has three rows; sections 0 and 2 have one each.
    return section == 1 ? 3 : 1;
}

std::shared_ptr<ui::TableViewCell> PersonalViewController::cellForRowAtIndexPath(
    const std::shared_ptr<ui::TableView>& tableView, const ui::IndexPath& indexPath) {
    if (indexPath.section == 0) {
        // If a dequeued cell is not a PersonProfileTableViewCell, the cast yields null and a new
        // cell is made.
        auto cell = std::dynamic_pointer_cast<PersonProfileTableViewCell>(
            tableView->dequeueReusableCellWithIdentifier(kProfileCell));
        if (!cell) {
            cell = std::make_shared<PersonProfileTableViewCell>(ui::TableViewCellStyle::Default,
                                                                kProfileCell);
        }
        // "pho_default" is the placeholder shown while, or if, the address gives no image.
        ui::ImageViewWebImage::setImageWithURL(cell->profileImage(), imageUrl_.value_or(""),
                                               ui::Image::named("pho_default"));
        // An absent nickname or user name leaves the recycled cell's label text as it was.
        if (nickName_) cell->changeNickNameWithName(*nickName_);
        if (user_name_) cell->userNameLabel()->setText(*user_name_);
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<SettingTableViewCell>(
        tableView->dequeueReusableCellWithIdentifier(kEntryCell));
    if (!cell) {
        cell = std::make_shared<SettingTableViewCell>(ui::TableViewCellStyle::Default, kEntryCell);
    }
    const auto list = entries();
    // Section 1, row r takes entries()[r]; any other section (only section 2 reaches here) takes
    // index 3. For example, row (2, 0) gets the service line. Section 1 has only rows 0 to 2, so
    // .at stays in range.
    const Entry& entry = list.at(indexPath.section == 1 ? indexPath.row : 3);
    cell->titleLabel()->setText(entry.title);
    cell->titleImage()->setImage(ui::Image::named(entry.icon));
    cell->arrowImgView()->setImage(ui::Image::named("btn_enter"));
    return cell;
}

double PersonalViewController::heightForRowAtIndexPath(const std::shared_ptr<ui::TableView>&,
                                                       const ui::IndexPath& indexPath) {
    // The profile row is 85 high and every other row 49.
    return indexPath.section == 0 ? 85 : 49;
}

double PersonalViewController::heightForHeaderInSection(const std::shared_ptr<ui::TableView>&,
                                                        int section) {
    // Section 0 sits almost flush under the bar; each later section is separated by a y(5) header
    // gap.
    return section == 0 ? 0.01 : DesignScale::y(5);
}

double PersonalViewController::heightForFooterInSection(const std::shared_ptr<ui::TableView>&,
                                                        int) {
    return 0.01;
}

void PersonalViewController::didSelectRowAtIndexPath(const std::shared_ptr<ui::TableView>& tableView,
                                                     const ui::IndexPath& indexPath) {
    tableView->deselectRowAtIndexPath(indexPath, false);
    // The flag is true only while this call pushes, so a screen pushed here hides the bottom bar,
    // and it is reset to false afterwards.
    setHidesBottomBarWhenPushed(true);
    if (indexPath.section == 0) {
        ns::log("用户设置");
        push(std::make_shared<AccountDetailsVC>());
    } else if (indexPath.section == 1 && indexPath.row == 0) {
        push(std::make_shared<LatestNewsVC>());
    } else if (indexPath.section == 1 && indexPath.row == 1) {
        clearAC();
    } else if (indexPath.section == 1) {
        ns::log("设置");
        push(std::make_shared<SettingTableViewController>());
    } else {
        mobile();
    }
    setHidesBottomBarWhenPushed(false);
}

void PersonalViewController::push(const std::shared_ptr<ui::ViewController>& screen) {
    // Without a navigation controller, nothing is pushed.
    if (auto navigation = navigationController()) navigation->pushViewController(screen, true);
}

void PersonalViewController::mobile() {
    // The number is read once and captured by value, so the dialled number is the one shown as the
    // prompt's title.
    const std::string number = CustomerServiceNumber();
    auto prompt = ui::AlertController::alertControllerWithTitle(number, std::nullopt,
                                                                ui::AlertController::Style::Alert);
    prompt->addAction(ui::AlertAction::actionWithTitle("取消", ui::AlertActionStyle::Cancel, nullptr));
    prompt->addAction(ui::AlertAction::actionWithTitle(
        "呼叫", ui::AlertActionStyle::Default,
        [number](const ui::AlertAction&) { ui::Application::shared().openURL("tel://" + number); }));
    presentViewController(prompt, true);
}

void PersonalViewController::clearAC() {
    auto prompt = ui::AlertController::alertControllerWithTitle("提示", "是否清除缓存?",
                                                                ui::AlertController::Style::Alert);
    prompt->addAction(ui::AlertAction::actionWithTitle("取消", ui::AlertActionStyle::Cancel, nullptr));
    // A weak pointer keeps the alert's action from holding the controller alive. The lock is cast
    // back to PersonalViewController, and if the controller is gone, "清理" does nothing.
    std::weak_ptr<ui::ViewController> weakSelf = shared_from_this();
    prompt->addAction(ui::AlertAction::actionWithTitle(
        "清理", ui::AlertActionStyle::Default, [weakSelf](const ui::AlertAction&) {
            if (auto self = std::dynamic_pointer_cast<PersonalViewController>(weakSelf.lock()))
                self->clearCache();
        }));
    presentViewController(prompt, true);
}

void PersonalViewController::clearCache() {
    // All clearing is left to CacheCleaner.
    CacheCleaner::clearCaches();
}
