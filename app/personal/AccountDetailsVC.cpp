/*
 * Runs the account screen as a grouped table of two one-row sections: section 0 is the head image
 * and section 1 the nickname, and both are rebuilt from the stored session record each time a cell
 * is asked for. A tap on row 0 leads through an action sheet to an image picker.
 * didFinishPickingMediaWithInfo then fills image_, data_ and imageStr_, and requestData uploads
 * them and stores the returned address. A tap on the nickname row goes through chooseNickName,
 * which relies on cells_. cellForRowAtIndexPath is the only place that sets cells_, so it must
 * have built the nickname row first.
 */
#include "app/personal/AccountDetailsVC.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/foundation/AtomicFile.h"
#include "app/frame/AppConfig.h"
#include "app/frame/Network.h"
#include "app/frame/ServerReply.h"
#include "app/frame/Theme.h"
#include "app/frame/UserInfo.h"
#include "app/personal/ChangeNickNameVC.h"
#include "app/personal/HeadImageCoding.h"
#include "app/personal/HeadTableViewCell.h"
#include "app/personal/ScreenTables.h"
#include "platform/foundation/JsonValue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/ImageViewWebImage.h"
#include "platform/ui/NavigationController.h"

namespace {

using S = DesignScale;

// One identifier per cell class, so a recycled cell always fits its row.
constexpr const char* kHeadCell = "headCell";
constexpr const char* kNickNameCell = "nickNameCell";
// These feed HeadImageCoding::scaleToWidth and jpegData in didFinishPickingMediaWithInfo, so
// changing them changes every uploaded head image and the local copy.
constexpr double kUploadWidth = 200;
constexpr double kUploadQuality = 0.1;

// The one head-image row, reloaded after a pick and again after the upload reply.
const ui::IndexPath kHeadRow = ui::IndexPath::indexPathForRow(0, 0);

}  // namespace

void AccountDetailsVC::viewDidLoad() {
    BaseHeaderViewController::viewDidLoad();
    setCreateUIWithTitle("账户详情");
    // Kept so that the picker and upload callbacks can reload a row later.
    tableView_ = ScreenTables::addGroupedTable(shared_from_this());
}

int AccountDetailsVC::numberOfSectionsInTableView(const std::shared_ptr<ui::TableView>&) {
    // cellForRowAtIndexPath tests only for section 0, so any other section is drawn as the
    // nickname row.
    return 2;
}

int AccountDetailsVC::numberOfRowsInSection(const std::shared_ptr<ui::TableView>&, int) {
    return 1;
}

std::shared_ptr<ui::TableViewCell> AccountDetailsVC::cellForRowAtIndexPath(
    const std::shared_ptr<ui::TableView>& tableView, const ui::IndexPath& indexPath) {
    // The record is read again on every call, so a reload after UserInfo::write shows the new
    // values. With no record, the address is empty and there is no nickname.
    const auto record = UserInfo::read();
    if (indexPath.section == 0) {
        auto cell = std::dynamic_pointer_cast<HeadTableViewCell>(
            tableView->dequeueReusableCellWithIdentifier(kHeadCell));
        if (!cell) {
            cell = std::make_shared<HeadTableViewCell>(ui::TableViewCellStyle::Default, kHeadCell);
        }
        // An empty address goes to the loader when there is no record or no header_img; the named
        // image is the placeholder passed with it.
        const std::string address = record ? record->header_img.value_or("") : "";
        ui::ImageViewWebImage::setImageWithURL(cell->headImage(), address,
                                               ui::Image::named("pho_default"));
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<NickNameTableViewCell>(
        tableView->dequeueReusableCellWithIdentifier(kNickNameCell));
    if (!cell) {
        cell = std::make_shared<NickNameTableViewCell>(ui::TableViewCellStyle::Default,
                                                       kNickNameCell);
    }
    // The last nickname cell built. The save block and chooseNickName reach the visible label
    // through it without a reload.
    cells_ = cell;
    changeName_ = record ? record->nick_name : std::nullopt;
    ns::log("nick_name: " + changeName_.value_or("(none)"));
    if (changeName_) cell->nickNameLabel()->setText(*changeName_);
    // A non-empty label counts as a nickname already set. chooseNickName applies the same test to
    // refuse a second change.
    if (!cell->nickNameLabel()->text().empty()) cell->arrowImage()->setHidden(true);
    return cell;
}

double AccountDetailsVC::heightForRowAtIndexPath(const std::shared_ptr<ui::TableView>&,
                                                 const ui::IndexPath& indexPath) {
    // Both heights go through DesignScale::y, so they follow the screen's scale and not fixed
    // points.
    return indexPath.section == 0 ? S::y(85) : S::y(49);
}

double AccountDetailsVC::heightForHeaderInSection(const std::shared_ptr<ui::TableView>&,
                                                  int section) {
    // Header and footer are near zero everywhere except the gap before section 1.
    return section == 0 ? 0.01 : S::y(6);
}

double AccountDetailsVC::heightForFooterInSection(const std::shared_ptr<ui::TableView>&, int) {
    return 0.01;
}

void AccountDetailsVC::didSelectRowAtIndexPath(const std::shared_ptr<ui::TableView>& tableView,
                                               const ui::IndexPath& indexPath) {
    // Deselected at once, without animation, so the row does not stay highlighted while the sheet
    // or the next screen is up.
    tableView->deselectRowAtIndexPath(indexPath, false);
    if (indexPath.section == 0) {
        chooseHeadImage();
    } else {
        chooseNickName();
    }
}

void AccountDetailsVC::chooseHeadImage() {
    // The sheet belongs to this screen, so its choices hold the screen weakly.
    std::weak_ptr<ui::ViewController> weakSelf = shared_from_this();
    // A factory that makes one sheet handler per picker source. Each handler holds only the weak
    // pointer and the source.
    auto choose = [weakSelf](ui::ImagePickerSourceType source) {
        return [weakSelf, source](const ui::AlertAction&) {
            // If the screen is gone by the time an action is tapped, the lock fails and nothing is
            // presented.
            if (auto self = std::dynamic_pointer_cast<AccountDetailsVC>(weakSelf.lock()))
                self->presentPicker(source);
        };
    };
    auto sheet = ui::AlertController::alertControllerWithTitle(
        std::nullopt, std::nullopt, ui::AlertController::Style::ActionSheet);
    sheet->addAction(ui::AlertAction::actionWithTitle(
        "本地相册", ui::AlertActionStyle::Default, choose(ui::ImagePickerSourceType::SavedPhotosAlbum)));
    sheet->addAction(ui::AlertAction::actionWithTitle(
        "相机拍摄", ui::AlertActionStyle::Default, choose(ui::ImagePickerSourceType::Camera)));
    // The cancel choice has no handler; it only closes the sheet.
    sheet->addAction(ui::AlertAction::actionWithTitle("取消", ui::AlertActionStyle::Default, nullptr));
    presentViewController(sheet, true);
}

void AccountDetailsVC::presentPicker(ui::ImagePickerSourceType source) {
    // With no rear camera, the camera choice does nothing and shows nothing; the album choice
    // skips this check.
    if (source == ui::ImagePickerSourceType::Camera &&
        !ui::ImagePickerController::isCameraDeviceAvailable(ui::ImagePickerCameraDevice::Rear)) {
        return;
    }
    auto picker = std::make_shared<ui::ImagePickerController>();
    picker->setAllowsEditing(true);
    picker->setSourceType(source);
    // The delegate is this screen itself, reached through its ImagePickerControllerDelegate base.
    picker->setDelegate(std::dynamic_pointer_cast<ui::ImagePickerControllerDelegate>(
        shared_from_this()));
    presentViewController(picker, true);
}

void AccountDetailsVC::didFinishPickingMediaWithInfo(
    const std::shared_ptr<ui::ImagePickerController>& picker, const ui::ImagePickerMediaInfo& info) {
    // The photo as taken, although editing was offered.
    image_ = scaleImageWithImage(info.originalImage, kUploadWidth);
    // If scaling yields no image, data_ is empty and the upload below still runs with an empty
    // Base64 text.
    data_ = image_ ? HeadImageCoding::jpegData(*image_, kUploadQuality) : std::string();
    imageStr_ = HeadImageCoding::base64Lines(data_);
    auto self = std::static_pointer_cast<AccountDetailsVC>(shared_from_this());
    // Uploaded once the picker has gone, so that a refusal can be shown over this screen.
    picker->dismissViewController(true, [self] {
        self->requestData();
        // Row 0 is redrawn from the record, which still holds the previous address until the reply
        // stores a new one.
        self->tableView_->reloadRowsAtIndexPaths({kHeadRow}, ui::TableViewRowAnimation::None);
    });
}

std::shared_ptr<ui::Image> AccountDetailsVC::scaleImageWithImage(
    const std::shared_ptr<ui::Image>& image, double width) {
    return HeadImageCoding::scaleToWidth(image, width);
}

void AccountDetailsVC::saveImage(const std::string& data, const std::string& name) {
    ns::AtomicFile::write(ns::Sandbox::documents() / name,
                          std::span(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
}

void AccountDetailsVC::requestData() {
    // The local copy is written before the post, whatever the server answers.
    saveImage(data_, "image");
    auto form = RequestEnvelope::form("personal/uploadbase64");
    form["upfile"] = imageStr_;
    auto self = std::static_pointer_cast<AccountDetailsVC>(shared_from_this());
    // The handler holds self strongly, so the screen lives until the reply arrives.
    ServerReply::post(self, form, ServerReply::Message::OnRefusal, ServerReply::Failure::Logged,
                      [self](const ns::Reply& reply) {
                          // A reply without a text address keeps the one stored.
                          const auto found = reply.data->find("header_img");
                          if (found == reply.data->end() || !found->is_string()) return;
                          // Read, change one field, write back, so the other fields of the record
                          // keep their values. A missing record starts from a default one.
                          UserInfo info = UserInfo::read().value_or(UserInfo{});
                          info.header_img = found->get<std::string>();
                          UserInfo::write(info);
                          self->tableView_->reloadRowsAtIndexPaths(
                              {kHeadRow}, ui::TableViewRowAnimation::None);
                      });
}

void AccountDetailsVC::chooseNickName() {
    setHidesBottomBarWhenPushed(true);
    auto nickNameScreen = std::make_shared<ChangeNickNameVC>();
    auto self = std::static_pointer_cast<AccountDetailsVC>(shared_from_this());
    // The block runs after the nickname screen's own success. It keeps changeName_, the record and
    // the visible label in step.
    nickNameScreen->setSaveBlock([self](const std::string& name) {
        self->changeName_ = name;
        UserInfo info = UserInfo::read().value_or(UserInfo{});
        info.nick_name = name;
        UserInfo::write(info);
        if (self->cells_) self->cells_->nickNameLabel()->setText(name);
    });
    // The once-only rule is checked after the block is set and before pushing. It reads only the
    // label text, so it depends on cellForRowAtIndexPath having filled cells_.
    if (cells_ && !cells_->nickNameLabel()->text().empty()) {
        ServerReply::showMessage(shared_from_this(), "只能修改一次");
        cells_->arrowImage()->setHidden(true);
        return;
    }
    // Nothing is pushed when this screen is not inside a navigation controller.
    if (auto navigation = navigationController()) navigation->pushViewController(nickNameScreen, true);
}
