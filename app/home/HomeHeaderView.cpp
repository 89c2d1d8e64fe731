/*
 * Builds the home header's banner and module block and turns their taps into calls of the owner's
 * callbacks. `setCreateHeaderUI` must run once the view is held by a shared pointer, since it
 * passes `shared_from_this` and `weak_from_this` to the controls.
 */
#include "app/home/HomeHeaderView.h"

#include "app/frame/Theme.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Image.h"

namespace {

using S = DesignScale;

}  // namespace

void HomeHeaderView::setCreateHeaderUI() {
    const double W = DesignScale::W();
    // Sits under the banner: the banner covers y 0 to S::y(190), and the owner sizes the header to
    // S::y(190) + S::y(145).
    modularView_ = ModularView::initWithFrame({0, S::y(190), W, S::y(145)});
    addSubview(modularView_);
    const std::shared_ptr<ui::Button> modules[] = {modularView_->BrandIntroductionBtn(),
                                                   modularView_->IndustryInformationBtn(),
                                                   modularView_->FinanceInstituteBtn()};
    // Buttons get consecutive tags in array order: brand 11, industry 12, finance 13.
    int tag = 11;
    for (const auto& button : modules) {
        button->addTarget(weak_from_this(), &HomeHeaderView::pushVc,
                          ui::ControlEvent::TouchUpInside);
        button->setTag(tag++);
    }
    modularView_->moreBtn()->addTarget(weak_from_this(), &HomeHeaderView::taps,
                                       ui::ControlEvent::TouchUpInside);

    bannerView_ = ui::Carousel::initWithFrame(
        {0, 0, W, S::y(190)}, std::dynamic_pointer_cast<ui::CarouselDelegate>(shared_from_this()),
        ui::Image::named("placeholder"));
    bannerView_->setPageControlAlignment(ui::CarouselPageControlAlignment::Right);
    bannerView_->setTitlesGroup({});
    bannerView_->setCurrentPageDotColor(ui::Color::white());
    addSubview(bannerView_);
}

void HomeHeaderView::taps() {
    if (pushMore) pushMore("1");
}

void HomeHeaderView::pushVc(const std::shared_ptr<ui::Control>& button) {
    if (pushVCTag) pushVCTag(button->tag());
}

void HomeHeaderView::didSelectItemAtIndex(const std::shared_ptr<ui::Carousel>&, int index) {
    ns::log("---点击了第" + std::to_string(index) + "张图片");
    // An unset callback makes the tap only logged.
    if (CycleBannerTap) CycleBannerTap(index);
}
