#pragma once

#include <memory>
#include <string>

#include "platform/ui/RefreshControl.h"

namespace ui {

// The auto-loading footer of a scroll view: a 44-point strip under the content (the scroll
// view's bottom inset grows by its height while it is shown) with a state line ("上拉加载更多"
// idle, "加载中 ..." refreshing, "没有更多数据" no more data, until set otherwise) and a spinner
// while refreshing.
//
// It starts refreshing by itself when the user scrolls its whole height into view: while it is
// idle, shown, and the scroll view's header (if any) is not refreshing. Content shorter than
// the scroll view loads only when the user drags it up. `endRefreshingWithNoMoreData` stops it
// loading until `resetNoMoreData`.
class RefreshFooter : public RefreshComponent {
  public:
    static constexpr double kHeight = 44;

    RefreshFooter();
    ~RefreshFooter() override;

    template <class Target, class T>
    static std::shared_ptr<RefreshFooter> footerWithRefreshingTarget(const Target& target,
                                                                     void (T::*action)()) {
        return withRefreshingTarget<RefreshFooter>(target, action);
    }
    static std::shared_ptr<RefreshFooter> footerWithRefreshingBlock(Block block) {
        return withRefreshingBlock<RefreshFooter>(std::move(block));
    }

    void beginRefreshing() override;
    void endRefreshing() override;
    void endRefreshingWithNoMoreData();
    void resetNoMoreData();

    // A hidden footer takes no room under the content and never loads.
    void setHidden(bool hidden);

    void attachTo(const std::shared_ptr<ScrollView>& scrollView) override;
    void scrollViewDidScroll(ScrollView& scrollView) override;
    void scrollViewContentSizeDidChange(ScrollView& scrollView) override;

  protected:
    void setState(RefreshState state) override;
    void place() override;

  private:
    // The offset at the last scroll, to tell which way the content moves.
    double lastOffset_ = 0;
    bool shouldLoad(const ScrollView& scrollView) const;
    void applyInset(bool shown);

    bool insetApplied_ = false;
};

}  // namespace ui
