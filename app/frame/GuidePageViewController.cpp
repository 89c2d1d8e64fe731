/*
 * Shows the guide and passes on to the start screen. The controller puts one GuidePageSC over the
 * design screen and gives it three entries. setScrollsAndImageArr records the count first, then
 * builds the paging scroll view and the page dots. The GuidePageSC is its own pager's delegate, so
 * each scroll report updates the dots. Past the last page it installs the start screen, once,
 * guarded by left_.
 */
#include "app/frame/GuidePageViewController.h"

#include <string>

#include "app/frame/AppDelegate.h"
#include "app/frame/Theme.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ImageViewWebImage.h"
#include "platform/ui/Label.h"

void GuidePageViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    createSc();
}

void GuidePageViewController::createSc() {
    // It is made with make_shared because createScrollView calls shared_from_this on it.
    guideView_ = std::make_shared<GuidePageSC>(ui::Rect{0, 0, DesignScale::W(), DesignScale::H()});
    // No picture has an address yet: these entries load nothing, and the pages show only their
    // labels on white.
    guideView_->setScrollsAndImageArr({"1", "2", "3"});
    view()->addSubview(guideView_);
}

void GuidePageSC::setScrollsAndImageArr(const std::vector<std::string>& images) {
    // This must be set before the pager can scroll, because scrollViewDidScroll computes the last
    // page from it.
    imageCount_ = static_cast<long long>(images.size());
    createScrollView(images);
    createPageControl(images);
}

void GuidePageSC::createScrollView(const std::vector<std::string>& images) {
    const double W = DesignScale::W();
    const double H = DesignScale::H();
    pager_ = ui::ScrollView::initWithFrame({0, 0, W, H});
    // The content is one screen width per page, so three entries give 3W.
    pager_->setContentSize({W * static_cast<double>(images.size()), H});
    pager_->setPagingEnabled(true);
    pager_->setShowsHorizontalScrollIndicator(false);
    pager_->setShowsVerticalScrollIndicator(false);
    pager_->setDelegate(std::static_pointer_cast<GuidePageSC>(shared_from_this()));
    for (size_t i = 0; i < images.size(); ++i) {
        // Page i starts at i·W: 0, W, 2W for the three pages.
        const double x = static_cast<double>(i) * W;
        auto image = std::make_shared<ui::ImageView>(ui::Rect{x, 0, W, H});
        image->setBackgroundColor(ui::Color::white());
        ui::ImageViewWebImage::setImageWithURL(image, images[i]);
        pager_->addSubview(image);

        // The label is 80 points high and centred vertically, at y = H/2 − 40.
        auto label = std::make_shared<ui::Label>(ui::Rect{x, H * 0.5 - 40, W, 80});
        // The numbering starts at 1 for the first page.
        label->setText("这是第" + std::to_string(i + 1) + "页");
        label->setTextAlignment(text::Alignment::Center);
        pager_->addSubview(label);
    }
    addSubview(pager_);
}

void GuidePageSC::createPageControl(const std::vector<std::string>& images) {
    pageControl_ = ui::PageControl::initWithFrame({0, 300, DesignScale::W(), 50});
    pageControl_->setTag(2);
    pageControl_->setBackgroundColor(ui::Color::rgb(255, 0, 0, 0.5));
    pageControl_->setNumberOfPages(static_cast<int>(images.size()));
    addSubview(pageControl_);
}

void GuidePageSC::scrollViewDidScroll(const std::shared_ptr<ui::ScrollView>& scrollView) {
    const double W = DesignScale::W();
    const double x = scrollView->contentOffset().x;
    // For three pages the line lies at 2W + x(30), past the start of the last page.
    if (!left_ && x > W * static_cast<double>(imageCount_ - 1) + DesignScale::x(30)) {
        // Every later report past the line would start another start screen.
        left_ = true;
        std::make_shared<AppDelegate>()->setRootViewController();
    }
    // Adding 0.5 before truncating rounds to the nearest page. An offset of 0.6W gives 1.1, so dot
    // 1 lights.
    pageControl_->setCurrentPage(static_cast<int>(x / W + 0.5));
}
