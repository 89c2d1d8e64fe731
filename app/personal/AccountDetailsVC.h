#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/frame/BaseHeaderViewController.h"
#include "app/personal/NickNameTableViewCell.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/TableView.h"

// "账户详情": the head-image row and the nickname row, both read from the session record.
//
// Head image: an action sheet offers "本地相册", "相机拍摄" (only with a rear camera) and
// "取消". The picked photo as it was taken (not the edited one) is shrunk to 200 points wide,
// encoded as JPEG at quality 0.1, kept as Documents "image" and posted to
// "personal/uploadbase64" as Base64 in 64-character lines. The upload starts once the picker
// has closed, so that a refusal can be shown on this screen. On "0000" the returned
// "header_img" replaces the stored address (a reply without one keeps it) and the row shows it.
//
// Nickname: set once. While none is stored the row opens the nickname screen, whose save block
// stores the nickname and shows it in the row; once one is stored, a tap only shows
// "只能修改一次" and hides the arrow.
class AccountDetailsVC : public BaseHeaderViewController,
                         public ui::TableViewDataSource,
                         public ui::TableViewDelegate,
                         public ui::ImagePickerControllerDelegate {
  public:
    void viewDidLoad() override;

    int numberOfSectionsInTableView(const std::shared_ptr<ui::TableView>& tableView) override;
    int numberOfRowsInSection(const std::shared_ptr<ui::TableView>& tableView,
                              int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        const std::shared_ptr<ui::TableView>& tableView, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(const std::shared_ptr<ui::TableView>& tableView,
                                   const ui::IndexPath& indexPath) override;
    double heightForHeaderInSection(const std::shared_ptr<ui::TableView>& tableView,
                                    int section) override;
    double heightForFooterInSection(const std::shared_ptr<ui::TableView>& tableView,
                                    int section) override;
    void didSelectRowAtIndexPath(const std::shared_ptr<ui::TableView>& tableView,
                                 const ui::IndexPath& indexPath) override;

    void didFinishPickingMediaWithInfo(const std::shared_ptr<ui::ImagePickerController>& picker,
                                       const ui::ImagePickerMediaInfo& info) override;

    static std::shared_ptr<ui::Image> scaleImageWithImage(const std::shared_ptr<ui::Image>& image,
                                                          double width);
    // Writes the bytes to the named file of Documents, replacing it; the outcome is not checked.
    static void saveImage(const std::string& data, const std::string& name);
    void requestData();

    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::optional<std::string>& changeName() const { return changeName_; }
    const std::shared_ptr<ui::Image>& image() const { return image_; }
    const std::string& imageStr() const { return imageStr_; }

  private:
    void chooseHeadImage();
    void chooseNickName();
    void presentPicker(ui::ImagePickerSourceType source);

    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<NickNameTableViewCell> cells_;
    std::optional<std::string> changeName_;
    std::shared_ptr<ui::Image> image_;
    std::string data_;
    std::string imageStr_;
};
