/*
 * Draws the "热门文章" row as a plain view. `initWithFrame` sets the frame and creates the icon,
 * title, arrow and divider. `layoutSubviews` then constrains them on every layout pass before
 * handing over to the base layout.
 */
#include "app/home/HotArticleView.h"

#include "app/frame/ImageViewExtend.h"
#include "app/frame/LabelExtend.h"
#include "app/frame/Theme.h"
#include "platform/ui/Constraints.h"

std::shared_ptr<HotArticleView> HotArticleView::initWithFrame(const ui::Rect& frame) {
    auto view = std::make_shared<HotArticleView>();
    // The frame is set before the subviews are created.
    view->setFrame(frame);
    view->createUIInitialization();
    return view;
}

void HotArticleView::createUIInitialization() {
    hotArticleImageView_ = ImageViewExtend::setImageWithLocal("icon_hot");
    addSubview(hotArticleImageView_);
    hotArticleLabel_ = LabelExtend::labelWithText("热门文章", ui::Color::black(), DesignScale::x(17));
    addSubview(hotArticleLabel_);
    moreImageView_ = ImageViewExtend::setImageWithLocal("btn_right");
    addSubview(moreImageView_);
    // A label with no text and a grey background serves as the 1-point divider.
    lineLabelOne_ = LabelExtend::labelWithText("", std::nullopt, 0);
    lineLabelOne_->setBackgroundColor(ui::Color::rgb(240, 240, 240));
    addSubview(lineLabelOne_);
}

void HotArticleView::layoutSubviews() {
    // The constraints replace themselves, so making them on every pass changes nothing.
    auto self = shared_from_this();
    hotArticleImageView_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(self).offset(15.5);
        make.top().equalTo(self).offset(DesignScale::y(13.6));
        make.width().equalTo(DesignScale::x(14));
        make.height().equalTo(DesignScale::y(14));
    });
    hotArticleLabel_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(self).offset(32);
        // The title is centred on the icon, and the arrow in turn on the title, so all three share
        // one centre line.
        make.centerY().equalTo(hotArticleImageView_);
        make.right().equalTo(self).offset(-60);
        make.height().equalTo(DesignScale::y(20));
    });
    moreImageView_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.right().equalTo(self).offset(-15);
        make.centerY().equalTo(hotArticleLabel_);
        make.width().equalTo(DesignScale::x(8));
        make.height().equalTo(DesignScale::y(15));
    });
    lineLabelOne_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(self);
        make.right().equalTo(self);
        make.height().equalTo(1);
        // The divider's top is S::y(13.6) below the icon, the same gap the icon keeps from the
        // top.
        make.top().equalTo(hotArticleImageView_, ui::Attribute::Bottom).offset(DesignScale::y(13.6));
    });
    // The base layout runs after the constraints are updated.
    ui::View::layoutSubviews();
}
