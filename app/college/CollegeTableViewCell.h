/*
 * Declares the category list row. Its subviews are made once in the constructor and filled by
 * setModel.
 */
#pragma once

#include <memory>
#include <string>

#include "app/college/VideoModel.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

// A row of a category list: the course picture, its name, introduction and publication date.
class CollegeTableViewCell : public ui::TableViewCell {
  public:
    // Creates every subview; their frames come only from layoutSubviews.
    CollegeTableViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);
    void layoutSubviews() override;

    // Sets all four shown fields from the model.
    void setModel(const VideoModel& model);

    const std::shared_ptr<ui::ImageView>& picImage() const { return picImage_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& detailLabel() const { return detailLabel_; }
    const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }

  private:
    std::shared_ptr<ui::ImageView> picImage_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> detailLabel_;
    std::shared_ptr<ui::Label> timeLabel_;
    // The grey separator at the foot of the row; setModel never touches it.
    std::shared_ptr<ui::Label> lineLabel_;
};
