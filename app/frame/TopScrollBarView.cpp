/*
 * Builds a two-part tab strip: a horizontal row of title buttons on top and, below it, a paged
 * scroll view holding each page's view side by side, one screen width apart. Each button's tag is
 * its page index, which ties taps, colouring and centring together. A tap pages the lower view and
 * centres the title; paging the lower view moves the slider as it scrolls and, once it settles,
 * selects and centres the matching title.
 */
#include "app/frame/TopScrollBarView.h"

#include <algorithm>

#include "app/frame/Theme.h"
#include "app/frame/ViewVTCategory.h"

namespace {

// The platform's light grey.
ui::Color lightGray() {
    return ui::Color::gray(2.0 / 3.0);
}

}  // namespace

// The title bar is built before the page view, which is placed at the bar's bottom edge.
std::shared_ptr<TopScrollBarView> TopScrollBarView::initWithFrame(
    const ui::Rect& frame, std::vector<Page> viewControllers, long style, double titleFont,
    double titleInterval) {
    auto bar = std::make_shared<TopScrollBarView>();
    bar->setFrame(frame);
    bar->vcsArray_ = std::move(viewControllers);
    bar->btnSpace_ = titleInterval;
    bar->titleFont_ = titleFont;
    bar->viewStyle_ = style;
    bar->btnNormalColor_ = lightGray();
    bar->btnSelectedColor_ = ui::Color::black();
    bar->sliderColor_ = ui::Color::black();
    bar->createTitleMenuScrollView();
    bar->createVCScrollView();
    return bar;
}

void TopScrollBarView::createTitleMenuScrollView() {
    const double W = DesignScale::W();
    mainScrollView_ = ui::ScrollView::initWithFrame({0, 0, W, DesignScale::y(35)});
    mainScrollView_->setShowsHorizontalScrollIndicator(false);
    mainScrollView_->setShowsVerticalScrollIndicator(false);
    addSubview(mainScrollView_);
    buttonsArray_.clear();

    const size_t n = vcsArray_.size();
    for (size_t i = 0; i < n; ++i) {
        auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        button->setTag(static_cast<int>(i));
        button->setTitle(vcsArray_[i].first, ui::ControlState::Normal);
        // The size passed in is replaced by the design size, which is what shows.
        button->titleLabel()->setFont(ui::Font::systemFont(titleFont_));
        button->titleLabel()->setFont(ui::Font::systemFont(DesignScale::y(17)));
        // Each title takes an equal share of the screen width, so spacing makes the row wider than
        // the screen: with W 375, four pages and spacing 10, each is 93.75 wide.
        btnWidth_ = W / static_cast<double>(n);
        ui::Rect frame{btnSpace_ * 0.5, 5, btnWidth_, DesignScale::y(24)};
        if (i > 0) {
            const auto& previous = buttonsArray_.back()->frame();
            // Later titles follow the previous one plus the spacing: the second starts at 5 +
            // 93.75 + 10 = 108.75.
            frame.x = previous.x + previous.width + btnSpace_;
        }
        button->setFrame(frame);
        button->addTarget(weak_from_this(), &TopScrollBarView::buttonClick,
                          ui::ControlEvent::TouchUpInside);
        // The first title starts selected, as the first page is shown first.
        button->setTitleColor(i == 0 ? btnSelectedColor_ : btnNormalColor_,
                              ui::ControlState::Normal);
        if (i == 0) {
            // The slider lies beneath the titles.
            if (viewStyle_ == 1) {
                btnSliderView_ = std::make_shared<ui::View>(frame);
                btnSliderView_->layer().setCornerRadius(10);
            } else if (viewStyle_ == 2) {
                btnSliderView_ = std::make_shared<ui::View>(ui::Rect{
                    btnWidth_ * 0.5 - DesignScale::x(10), 28, DesignScale::x(40), 2});
            }
            if (btnSliderView_) {
                btnSliderView_->setBackgroundColor(sliderColor_);
                mainScrollView_->addSubview(btnSliderView_);
            }
        }
        buttonsArray_.push_back(button);
        mainScrollView_->addSubview(button);
    }
    const double count = static_cast<double>(n);
    // The width is n widths plus n spacings: 4 × 93.75 + 4 × 10 = 415 in the example, so the bar
    // scrolls by 40.
    mainScrollView_->setContentSize({count * btnWidth_ + count * btnSpace_, 0});
}

void TopScrollBarView::createVCScrollView() {
    const double W = DesignScale::W();
    const double H = DesignScale::H();
    vcScrollView_ = ui::ScrollView::initWithFrame(
        {0, ViewVTCategory::bottom(*mainScrollView_), W, H - 94});
    addSubview(vcScrollView_);
    vcScrollView_->setDelegate(std::static_pointer_cast<TopScrollBarView>(shared_from_this()));
    const double pageHeight = vcScrollView_->frame().height;
    for (size_t i = 0; i < vcsArray_.size(); ++i) {
        auto screen = vcsArray_[i].second->view();
        screen->setFrame({static_cast<double>(i) * W, 0, W, pageHeight});
        screen->setBackgroundColor(ui::Color::white());
        vcScrollView_->addSubview(screen);
    }
    vcScrollView_->setContentSize({W * static_cast<double>(vcsArray_.size()), 0});
    vcScrollView_->setPagingEnabled(true);
    vcScrollView_->setBounces(false);
    vcScrollView_->setShowsHorizontalScrollIndicator(false);
    vcScrollView_->setShowsVerticalScrollIndicator(false);
}

void TopScrollBarView::setTitleMenuBackGroundColor(const ui::Color& color) {
    titleMenuBackGroundColor_ = color;
    mainScrollView_->setBackgroundColor(color);
}

void TopScrollBarView::setBtnNormalColor(const ui::Color& color) {
    btnNormalColor_ = color;
    for (const auto& button : buttonsArray_) {
        // Only titles other than the first are recoloured, as at build time.
        if (button->tag() != 0) button->setTitleColor(color, ui::ControlState::Normal);
    }
}

void TopScrollBarView::setBtnSelectedColor(const ui::Color& color) {
    btnSelectedColor_ = color;
    for (const auto& button : buttonsArray_) {
        if (button->tag() == 0) button->setTitleColor(color, ui::ControlState::Normal);
    }
}

void TopScrollBarView::setSliderColor(const ui::Color& color) {
    sliderColor_ = color;
    if (btnSliderView_) btnSliderView_->setBackgroundColor(color);
}

// The title whose tag equals the index takes the selected colour and every other the normal one;
// an index with no button leaves all normal.
void TopScrollBarView::selectTitle(long index) {
    for (const auto& button : buttonsArray_) {
        button->setTitleColor(button->tag() == index ? btnSelectedColor_ : btnNormalColor_,
                              ui::ControlState::Normal);
    }
}

void TopScrollBarView::scrollViewDidScroll(const std::shared_ptr<ui::ScrollView>& scrollView) {
    if (scrollView != vcScrollView_ || !btnSliderView_) return;
    const double W = DesignScale::W();
    // p is the page position as a fraction: halfway between pages 1 and 2 gives 1.5.
    const double p = static_cast<float>(scrollView->contentOffset().x / W);
    // At p = 1 in the example: 1.5 × 10 + 93.75 + 17 = 125.75.
    ViewVTCategory::setLeft(*btnSliderView_,
                            (p + 0.5) * btnSpace_ + p * btnWidth_ + DesignScale::x(17));
}

void TopScrollBarView::scrollViewDidEndDecelerating(
    const std::shared_ptr<ui::ScrollView>& scrollView) {
    if (scrollView != vcScrollView_) return;
    // Truncation gives the page the view rested on, since paging stops on whole widths.
    const auto index = static_cast<long>(scrollView->contentOffset().x / DesignScale::W());
    selectTitle(index);
    offset(index);
}

void TopScrollBarView::buttonClick(const std::shared_ptr<ui::Control>& button) {
    const long tag = button->tag();
    selectTitle(tag);
    vcScrollView_->setContentOffset({DesignScale::W() * static_cast<double>(tag), 0}, true);
    offset(tag);
}

void TopScrollBarView::offset(long index) {
    // Indexes outside the buttons are ignored.
    if (index < 0 || static_cast<size_t>(index) >= buttonsArray_.size()) return;
    const double W = DesignScale::W();
    // The title is centred on screen, then clamped to the bar's scroll range: the second title's
    // centre 155.625 − 187.5 is below 0, so 0; the last, centre 363.125, clamps to 40.
    double x = ViewVTCategory::centerX(*buttonsArray_[index]) - W * 0.5;
    if (x < 0) x = 0;
    const double maxX = mainScrollView_->contentSize().width - W;
    if (x > maxX) x = maxX;
    mainScrollView_->setContentOffset({x, 0}, true);
}
