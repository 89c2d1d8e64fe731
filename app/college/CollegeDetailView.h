/*
 * Declares the two-button bar. Its constructor builds every subview, its layoutSubviews sizes
 * them, and its getters expose the buttons, icons and words.
 */
#pragma once

#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

// A course's bar of two halves: like ("点赞") on the left, cache ("缓存") on the right. The
// buttons carry no actions yet.
class CollegeDetailView : public ui::View {
  public:
    // With the default empty frame nothing shows until a frame is set and layout runs.
    explicit CollegeDetailView(const ui::Rect& frame = {});
    void layoutSubviews() override;

    const std::shared_ptr<ui::Button>& thumbsUpBtn() const { return thumbsUpBtn_; }
    const std::shared_ptr<ui::Button>& cacheBtn() const { return cacheBtn_; }
    const std::shared_ptr<ui::ImageView>& thumbsUpImage() const { return thumbsUpImage_; }
    const std::shared_ptr<ui::Label>& thumbsUpLabel() const { return thumbsUpLabel_; }
    const std::shared_ptr<ui::ImageView>& cacheIMage() const { return cacheIMage_; }
    const std::shared_ptr<ui::Label>& cacheLabel() const { return cacheLabel_; }

  private:
    std::shared_ptr<ui::Button> thumbsUpBtn_;
    std::shared_ptr<ui::ImageView> thumbsUpImage_;
    std::shared_ptr<ui::Label> thumbsUpLabel_;
    std::shared_ptr<ui::Button> cacheBtn_;
    std::shared_ptr<ui::ImageView> cacheIMage_;
    std::shared_ptr<ui::Label> cacheLabel_;
    // Vertical divider centred between the two halves.
    std::shared_ptr<ui::Label> lineLabelOne_;
    // Hairline running the full design width along the bottom.
    std::shared_ptr<ui::Label> lineLabelTwo_;
};
