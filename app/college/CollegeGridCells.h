#pragma once

#include <memory>

#include "app/college/VideoModel.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

// The college grid's section-title row: a blue marker bar and "推荐视频".
class TitleCollectionViewCell : public ui::CollectionViewCell {
  public:
    explicit TitleCollectionViewCell(const ui::Rect& frame);
    void layoutSubviews() override;

    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }

  private:
    std::shared_ptr<ui::Label> lineOneLabel_;
    std::shared_ptr<ui::Label> titleLabel_;
    // Made but never placed: at its zero size it shows nothing.
    std::shared_ptr<ui::Label> moreLabel_;
};

// A course tile: cover picture, name and introduction.
class CollegeCollectionViewCell : public ui::CollectionViewCell {
  public:
    explicit CollegeCollectionViewCell(const ui::Rect& frame);
    void layoutSubviews() override;

    void setModel(const VideoModel& model);

    const std::shared_ptr<ui::ImageView>& AvPlayerImage() const { return AvPlayerImage_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& detailsLabel() const { return detailsLabel_; }

  private:
    std::shared_ptr<ui::ImageView> AvPlayerImage_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> detailsLabel_;
};
