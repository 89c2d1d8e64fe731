/*
 * Builds a message card. create makes the view and its four empty subviews at once, so every
 * accessor is non-null as soon as create returns. layoutSubviews then pins each part to the card's
 * edges in design-scaled points, and callers fill the labels and image through the accessors.
 */
#include "app/personal/NewsView.h"

#include "app/frame/ImageViewExtend.h"
#include "app/frame/LabelExtend.h"
#include "app/frame/Theme.h"
#include "platform/ui/Constraints.h"

namespace {

using S = DesignScale;

// The title is a darker grey (51) than the content and time text (85).
const ui::Color kTitleColor = ui::Color::rgb(51, 51, 51);
const ui::Color kTextColor = ui::Color::rgb(85, 85, 85);

}  // namespace

std::shared_ptr<NewsView> NewsView::create() {
    auto view = std::make_shared<NewsView>();
    view->createUIInitialization();
    return view;
}

void NewsView::createUIInitialization() {
    imgView_ = ImageViewExtend::setImageWithLocal("");
    addSubview(imgView_);
    titleLabel_ = LabelExtend::labelWithText("", kTitleColor, S::x(17));
    addSubview(titleLabel_);
    contentLabel_ = LabelExtend::labelWithText("", kTextColor, S::x(13));
    addSubview(contentLabel_);
    timeLabel_ = LabelExtend::labelWithText("", kTextColor, S::x(12));
    // Right alignment makes the time end at the card's x(10) right inset, whatever its length.
    timeLabel_->setTextAlignment(text::Alignment::Right);
    addSubview(timeLabel_);
}

void NewsView::layoutSubviews() {
    // Constraints are made again on each layout pass, measured from the card's edges; negative
    // right and bottom values are insets from the far edge. For example, the time sits at right −
    // x(10) and is x(70) wide, so its left edge is at right − x(80), exactly where the title's
    // right edge stops.
    imgView_->makeConstraints([](ui::ConstraintMaker& make) {
        make.left().equalTo(S::x(10));
        make.top().equalTo(S::y(14.5));
        make.size().equalTo(ui::Size{S::x(45), S::y(45)});
    });
    titleLabel_->makeConstraints([](ui::ConstraintMaker& make) {
        make.left().equalTo(S::x(67));
        make.right().equalTo(-S::x(80));
        make.top().equalTo(S::y(13));
        make.height().equalTo(S::y(24));
    });
    timeLabel_->makeConstraints([](ui::ConstraintMaker& make) {
        make.right().equalTo(-S::x(10));
        make.top().equalTo(S::y(13));
        make.size().equalTo(ui::Size{S::x(70), S::y(14.5)});
    });
    // The content line hangs from the card's bottom, y(10.5) up, so it follows the card's height
    // rather than the title's position.
    contentLabel_->makeConstraints([](ui::ConstraintMaker& make) {
        make.left().equalTo(S::x(67));
        make.right().equalTo(-S::x(30));
        make.bottom().equalTo(-S::y(10.5));
        make.height().equalTo(S::y(18.5));
    });
    View::layoutSubviews();
}
