#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/home/ModularView.h"
#include "platform/ui/Carousel.h"
#include "platform/ui/View.h"

// The home table's header: the banner of the stored start-up pictures above the module block.
// It reports taps through its callbacks, which the home screen installs.
class HomeHeaderView : public ui::View, public ui::CarouselDelegate {
  public:
    // Builds the module block and the banner; once.
    void setCreateHeaderUI();

    // The more arrow; calls `pushMore` with "1".
    void taps();
    // A module button; calls `pushVCTag` with its tag (11, 12, 13).
    void pushVc(const std::shared_ptr<ui::Control>& button);
    void didSelectItemAtIndex(const std::shared_ptr<ui::Carousel>& carousel, int index) override;

    std::function<void(int tag)> pushVCTag;
    std::function<void(int index)> CycleBannerTap;
    std::function<void(const std::string&)> pushMore;

    const std::shared_ptr<ModularView>& modularView() const { return modularView_; }
    const std::shared_ptr<ui::Carousel>& bannerView() const { return bannerView_; }

  private:
    std::shared_ptr<ModularView> modularView_;
    std::shared_ptr<ui::Carousel> bannerView_;
};
