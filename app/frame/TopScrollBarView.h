#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

// A strip of title buttons over a horizontally paging area with one screen per title. A title
// tap pages to its screen; a swipe that settles selects its title; the slider of the style
// follows the paging area as it moves, and the strip scrolls to keep the selected title in
// view. Built completely when it is made.
//
// Styles: 1 a rounded block behind the title, 2 an underline, anything else no slider.
class TopScrollBarView : public ui::View, public ui::ScrollViewDelegate {
  public:
    // A title and the screen shown for it.
    using Page = std::pair<std::string, std::shared_ptr<ui::ViewController>>;

    static std::shared_ptr<TopScrollBarView> initWithFrame(const ui::Rect& frame,
                                                           std::vector<Page> viewControllers,
                                                           long style, double titleFont,
                                                           double titleInterval);

    long viewStyle() const { return viewStyle_; }
    // Only stores: the style counts when the strip is built.
    void setViewStyle(long style) { viewStyle_ = style; }
    void setTitleMenuBackGroundColor(const ui::Color& color);
    // Recolours every title but the first.
    void setBtnNormalColor(const ui::Color& color);
    // Recolours the first title, whichever is selected.
    void setBtnSelectedColor(const ui::Color& color);
    void setSliderColor(const ui::Color& color);

    void buttonClick(const std::shared_ptr<ui::Control>& button);
    // Scrolls the title strip so that title `index` is in view.
    void offset(long index);

    void scrollViewDidScroll(const std::shared_ptr<ui::ScrollView>& scrollView) override;
    void scrollViewDidEndDecelerating(const std::shared_ptr<ui::ScrollView>& scrollView) override;

    const std::vector<Page>& vcsArray() const { return vcsArray_; }
    const std::shared_ptr<ui::ScrollView>& mainScrollView() const { return mainScrollView_; }
    const std::shared_ptr<ui::ScrollView>& vcScrollView() const { return vcScrollView_; }
    const std::shared_ptr<ui::View>& btnSliderView() const { return btnSliderView_; }
    const std::vector<std::shared_ptr<ui::Button>>& buttonsArray() const { return buttonsArray_; }
    double btnWidth() const { return btnWidth_; }
    double btnSpace() const { return btnSpace_; }
    double titleFont() const { return titleFont_; }
    const ui::Color& btnNormalColor() const { return btnNormalColor_; }
    const ui::Color& btnSelectedColor() const { return btnSelectedColor_; }

  private:
    void createTitleMenuScrollView();
    void createVCScrollView();
    void selectTitle(long index);

    std::vector<Page> vcsArray_;
    std::shared_ptr<ui::ScrollView> mainScrollView_;
    std::shared_ptr<ui::ScrollView> vcScrollView_;
    std::shared_ptr<ui::View> btnSliderView_;
    std::vector<std::shared_ptr<ui::Button>> buttonsArray_;
    double btnWidth_ = 0;
    double btnSpace_ = 0;
    double titleFont_ = 0;
    long viewStyle_ = 0;
    ui::Color btnNormalColor_;
    ui::Color btnSelectedColor_;
    ui::Color titleMenuBackGroundColor_;
    ui::Color sliderColor_;
};
