#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/frame/HeaderView.h"
#include "app/home/TopTitleView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

// "行业资讯": a title bar, the strip of the five news titles and, below, a paging view with one
// news list per title. A title tap or a swipe switches lists; each list is built the first time
// its page is shown and then kept, rows, scroll position and page counter included, for as long
// as the screen lives.
//
// The back button lives on the application's last window, above the paging view (whose lists
// show the title bar through their transparent upper part); the lists hide it while an article
// is presented over them.
class IndustryInformationVC : public ui::ViewController,
                              public TopTitleViewDelegate,
                              public ui::ScrollViewDelegate {
  public:
    // "1" opens the second tab ("最热"); anything else the first. Set before the view loads.
    void setWhere(const std::string& where) { where_ = where; }

    void viewDidLoad() override;
    void createHeadView();
    void setupChildViewController();
    void showVc(size_t index);
    void backvcs();

    void didSelectTitleAtIndex(const std::shared_ptr<TopTitleView>& titleView,
                               long index) override;
    void scrollViewDidEndDecelerating(const std::shared_ptr<ui::ScrollView>& scrollView) override;

    const std::shared_ptr<HeaderView>& head() const { return head_; }
    const std::shared_ptr<ui::Button>& backButton() const { return backButton_; }
    const std::shared_ptr<TopTitleView>& topTitleView() const { return topTitleView_; }
    const std::shared_ptr<ui::ScrollView>& mainScrollView() const { return mainScrollView_; }
    const std::vector<std::shared_ptr<ui::ViewController>>& vcArr() const { return vcArr_; }
    const std::vector<std::string>& titles() const { return titles_; }

  private:
    std::string where_;
    std::shared_ptr<HeaderView> head_;
    std::shared_ptr<ui::Button> backButton_;
    std::vector<std::string> titles_;
    std::shared_ptr<TopTitleView> topTitleView_;
    std::shared_ptr<ui::ScrollView> mainScrollView_;
    std::vector<std::shared_ptr<ui::ViewController>> vcArr_;
};
