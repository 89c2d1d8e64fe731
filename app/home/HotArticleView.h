/*
 * Declares the view form of the "热门文章" row, which is made through its factory and laid out by
 * constraints.
 */
#pragma once

#include <memory>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

// The "热门文章" row as a view: hot icon, title and arrow over a thin grey line.
class HotArticleView : public ui::View {
  public:
    // Sets the frame, then creates the subviews.
    static std::shared_ptr<HotArticleView> initWithFrame(const ui::Rect& frame);

    // Remakes the subviews' constraints on each pass.
    void layoutSubviews() override;

    const std::shared_ptr<ui::ImageView>& hotArticleImageView() const { return hotArticleImageView_; }
    const std::shared_ptr<ui::Label>& hotArticleLabel() const { return hotArticleLabel_; }
    const std::shared_ptr<ui::ImageView>& moreImageView() const { return moreImageView_; }
    const std::shared_ptr<ui::Label>& lineLabelOne() const { return lineLabelOne_; }

  private:
    // Creates and adds the four subviews once.
    void createUIInitialization();

    std::shared_ptr<ui::ImageView> hotArticleImageView_;
    std::shared_ptr<ui::Label> hotArticleLabel_;
    std::shared_ptr<ui::ImageView> moreImageView_;
    std::shared_ptr<ui::Label> lineLabelOne_;
};
