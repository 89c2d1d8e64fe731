#pragma once

#include <memory>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

// The designed row of a played course: picture, title, summary and the time watched behind a
// clock icon. It shows fixed sample texts until the records come from somewhere real.
class PlayRecordTableViewCell : public ui::TableViewCell {
  public:
    PlayRecordTableViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);
    void layoutSubviews() override;

    const std::shared_ptr<ui::ImageView>& picImage() const { return picImage_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& detailLabel() const { return detailLabel_; }
    const std::shared_ptr<ui::ImageView>& timeImageView() const { return timeImageView_; }
    const std::shared_ptr<ui::Label>& countLabel() const { return countLabel_; }

  private:
    std::shared_ptr<ui::ImageView> picImage_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> detailLabel_;
    std::shared_ptr<ui::ImageView> timeImageView_;
    std::shared_ptr<ui::Label> countLabel_;
};
