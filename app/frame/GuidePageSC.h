#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"

// Full-screen guide pages that the user swipes through, with page dots. Pulling the last page
// on by more than 30 design points leaves the guide: a new application delegate installs the
// start screen in the key window, once, however many scroll reports follow. The 30 points are
// the page's own way past the end; as pages resist there, the finger goes about twice as far.
class GuidePageSC : public ui::ScrollView, public ui::ScrollViewDelegate {
  public:
    using ui::ScrollView::ScrollView;

    // One page per entry: the entry is the page image's address, and a label names the page.
    void setScrollsAndImageArr(const std::vector<std::string>& images);
    void createScrollView(const std::vector<std::string>& images);
    void createPageControl(const std::vector<std::string>& images);

    void scrollViewDidScroll(const std::shared_ptr<ui::ScrollView>& scrollView) override;

    long long imageCount() const { return imageCount_; }
    void setImageCount(long long count) { imageCount_ = count; }
    const std::shared_ptr<ui::ScrollView>& pager() const { return pager_; }
    const std::shared_ptr<ui::PageControl>& pageControl() const { return pageControl_; }

  private:
    long long imageCount_ = 0;
    bool left_ = false;
    std::shared_ptr<ui::ScrollView> pager_;
    std::shared_ptr<ui::PageControl> pageControl_;
};
