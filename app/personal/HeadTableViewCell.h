/*
 * Declares the row's three views, each created and laid out by the constructor and read through
 * const accessors.
 */
#pragma once

#include <memory>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

// The account details' head-image row: "头像", the round head image and an arrow.
class HeadTableViewCell : public ui::TableViewCell {
  public:
    // There are no setters, so the fields keep the views that the constructor made for the cell's
    // whole life.
    HeadTableViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

    const std::shared_ptr<ui::Label>& headLabel() const { return headLabel_; }
    const std::shared_ptr<ui::ImageView>& headImage() const { return headImage_; }
    const std::shared_ptr<ui::ImageView>& arrowImage() const { return arrowImage_; }

  private:
    std::shared_ptr<ui::Label> headLabel_;
    std::shared_ptr<ui::ImageView> headImage_;
    std::shared_ptr<ui::ImageView> arrowImage_;
};
