#pragma once

#include <memory>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

// The card of a message row: picture at the left, title and time on the first line, the
// message's text under them. Its parts follow the card's edges on every layout pass.
class NewsView : public ui::View {
  public:
    static std::shared_ptr<NewsView> create();

    void layoutSubviews() override;

    const std::shared_ptr<ui::ImageView>& imgView() const { return imgView_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& contentLabel() const { return contentLabel_; }
    const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }

  private:
    void createUIInitialization();

    std::shared_ptr<ui::ImageView> imgView_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> contentLabel_;
    std::shared_ptr<ui::Label> timeLabel_;
};
