#pragma once

#include <memory>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

// The home list's "热门文章" row: an icon, the title and an arrow over a thin line. The home
// screen sets the image and the text.
class HotArticleCell : public ui::TableViewCell {
  public:
    HotArticleCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);
    static std::shared_ptr<HotArticleCell> initWithStyle(ui::TableViewCellStyle style,
                                                         const std::string& reuseIdentifier);

    const std::shared_ptr<ui::ImageView>& titleImage() const { return titleImage_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::ImageView>& arrowImgView() const { return arrowImgView_; }

  private:
    void build();

    std::shared_ptr<ui::ImageView> titleImage_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::ImageView> arrowImgView_;
};
