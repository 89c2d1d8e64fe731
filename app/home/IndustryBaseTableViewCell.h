#pragma once

#include <memory>
#include <string>

#include "app/home/IndustryBaseModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

// One article of a news list: the source's head image and name, the publication time, a
// two-line headline, the picture on the right and the number of likes. Binding a record
// overwrites every text and both pictures, so nothing of an earlier row survives reuse.
class IndustryBaseTableViewCell : public ui::TableViewCell {
  public:
    IndustryBaseTableViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

    // A reusable cell of the table, or a new one ("industryCell").
    static std::shared_ptr<IndustryBaseTableViewCell> cellWithTableView(
        const std::shared_ptr<ui::TableView>& tableView);

    void setIndustryBaseModel(const IndustryBaseModel& model);

    const std::shared_ptr<ui::Button>& headButton() const { return headButton_; }
    const std::shared_ptr<ui::Label>& headLabel() const { return headLabel_; }
    const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::ImageView>& pictureView() const { return pictureView_; }
    const std::shared_ptr<ui::Button>& countButton() const { return countButton_; }
    const std::shared_ptr<ui::Label>& countLabel() const { return countLabel_; }

    static constexpr const char* kReuseIdentifier = "industryCell";

  private:
    void build();

    std::shared_ptr<ui::Button> headButton_;
    std::shared_ptr<ui::Label> headLabel_;
    std::shared_ptr<ui::Label> timeLabel_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::ImageView> pictureView_;
    std::shared_ptr<ui::Button> countButton_;
    std::shared_ptr<ui::Label> countLabel_;
};
