#pragma once

#include <memory>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

// The personal tab's profile row: the round head image, the user name and "昵称 :" with the
// nickname beneath it, and an arrow at the right.
class PersonProfileTableViewCell : public ui::TableViewCell {
  public:
    PersonProfileTableViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

    void changeNickNameWithName(const std::string& name);

    const std::shared_ptr<ui::ImageView>& profileImage() const { return profileImage_; }
    const std::shared_ptr<ui::Label>& userNameLabel() const { return userNameLabel_; }
    const std::shared_ptr<ui::Label>& nickName() const { return nickName_; }
    const std::shared_ptr<ui::ImageView>& moreImage() const { return moreImage_; }

  private:
    std::shared_ptr<ui::ImageView> profileImage_;
    std::shared_ptr<ui::Label> userNameLabel_;
    std::shared_ptr<ui::Label> nickName_;
    std::shared_ptr<ui::ImageView> moreImage_;
};
