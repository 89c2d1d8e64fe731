/*
 * Builds a bar of two white buttons, each holding an icon and a word, plus two thin grey labels
 * used as dividers. layoutSubviews places them all from DesignScale units and the view's bounds on
 * each layout pass.
 */
#include "app/college/CollegeDetailView.h"

#include "app/frame/ImageViewExtend.h"
#include "app/frame/LabelExtend.h"
#include "app/frame/Theme.h"

namespace {

using S = DesignScale;

}  // namespace

CollegeDetailView::CollegeDetailView(const ui::Rect& frame) : ui::View(frame) {
    const ui::Color grey = ui::Color::rgb(128, 128, 128);
    thumbsUpBtn_ = std::make_shared<ui::Button>();
    thumbsUpBtn_->setBackgroundColor(ui::Color::white());
    addSubview(thumbsUpBtn_);
    thumbsUpImage_ = ImageViewExtend::setImageWithLocal("icon_good_normal");
    thumbsUpBtn_->addSubview(thumbsUpImage_);
    thumbsUpLabel_ = LabelExtend::labelWithText("点赞", grey, S::y(13));
    thumbsUpBtn_->addSubview(thumbsUpLabel_);
    cacheBtn_ = std::make_shared<ui::Button>();
    cacheBtn_->setBackgroundColor(ui::Color::white());
    addSubview(cacheBtn_);
    cacheIMage_ = ImageViewExtend::setImageWithLocal("btn_download");
    cacheBtn_->addSubview(cacheIMage_);
    cacheLabel_ = LabelExtend::labelWithText("缓存", grey, S::y(13));
    cacheBtn_->addSubview(cacheLabel_);
    // Both dividers are empty labels with a light grey fill; looping over member pointers builds
    // them alike.
    for (auto* line : {&lineLabelOne_, &lineLabelTwo_}) {
        *line = LabelExtend::labelWithText("", grey, S::y(13));
        (*line)->setBackgroundColor(ui::Color::rgb(229, 229, 229));
        addSubview(*line);
    }
}

void CollegeDetailView::layoutSubviews() {
    ui::View::layoutSubviews();
    const double W = DesignScale::W();
    const ui::Rect box = bounds();
    // Each half is one point short of half the width, which leaves a two-point gap in the middle
    // for the divider; at W 375 each button is 186.5 wide.
    const double half = W / 2 - 1;
    const double height = S::y(49);
    thumbsUpBtn_->setFrame({0, 0, half, height});
    // The right button is placed from the right edge of the bounds.
    cacheBtn_->setFrame({box.width - half, 0, half, height});
    // Within each half: the icon centred on the half, the word centred on the icon.
    const auto placeIn = [&](const std::shared_ptr<ui::ImageView>& icon, double iconW,
                             double iconH, const std::shared_ptr<ui::Label>& word) {
        // These frames are relative to the button, since the icons and words are its subviews.
        icon->setFrame({S::x(66.5), (height - iconH) / 2, iconW, iconH});
        const double wordH = S::y(18.5);
        word->setFrame({S::x(96.5), icon->frame().y + (iconH - wordH) / 2, S::x(40), wordH});
    };
    placeIn(thumbsUpImage_, S::x(19.5), S::y(20), thumbsUpLabel_);
    placeIn(cacheIMage_, S::x(20), S::y(20.5), cacheLabel_);
    const double dividerH = S::y(30);
    lineLabelOne_->setFrame({(box.width - 0.5) / 2, (box.height - dividerH) / 2, 0.5, dividerH});
    lineLabelTwo_->setFrame({0, box.height - 0.5 - 0.5, W, 0.5});
}
