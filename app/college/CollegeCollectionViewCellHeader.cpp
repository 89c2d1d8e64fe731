/*
 * Builds the grid header once, in its constructor. A grey backing view is as tall as the banner
 * plus the tile strip, with the banner carousel at its top and the category tiles right under it.
 */
#include "app/college/CollegeCollectionViewCellHeader.h"

#include "app/frame/Theme.h"
#include "platform/ui/Image.h"

namespace {

using S = DesignScale;

}  // namespace

CollegeCollectionViewCellHeader::CollegeCollectionViewCellHeader(const ui::Rect& frame)
    : ui::CollectionReusableView(frame) {
    const double W = DesignScale::W();
    const double bannerHeight = S::y(150);
    // Its height of S::y(150) plus S::y(114) matches the header size the college grid reports, so
    // nothing is cut off.
    backView_ = std::make_shared<ui::View>(ui::Rect{0, 0, W, bannerHeight + S::y(114)});
    backView_->setBackgroundColor(ui::Color::rgb(240, 240, 240));
    addSubview(backView_);
    bannerView_ = ui::Carousel::initWithFrame({0, 0, W, bannerHeight}, {},
                                              ui::Image::named("img_banner"));
    bannerView_->setPageControlAlignment(ui::CarouselPageControlAlignment::Right);
    bannerView_->setCurrentPageDotColor(ui::Color::white());
    bannerView_->setTitlesGroup({});
    bannerView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    bannerView_->setClipsToBounds(true);
    backView_->addSubview(bannerView_);
    optionView_ = std::make_shared<OptionView>(ui::Rect{0, bannerHeight, W, S::y(114)});
    backView_->addSubview(optionView_);
}
