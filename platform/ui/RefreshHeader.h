#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/RefreshControl.h"

namespace ui {

// The pull-down header of a scroll view: a 54-point strip above the content with a state line
// ("下拉刷新" idle, "松开刷新" pulled far enough, "加载中 ..." refreshing, until set otherwise),
// a last-updated line under it and an arrow or spinner beside them.
//
// Pulling the content down by more than the header's height (the content's way past the top,
// which resists: on a list the height of a phone's screen, the finger goes about twice as far)
// and letting go starts refreshing:
// the header stays in view (the scroll view's top inset grows by its height) and its action
// runs on the next loop turn. `endRefreshing` gives the inset back and notes the time.
//
// `beginRefreshing` before the header is on screen (not yet installed, or its scroll view not
// yet in a visible window) waits: the refresh starts, once, at the first layout pass that finds
// it on screen, and the action runs on the loop turn after that.
class RefreshHeader : public RefreshComponent {
  public:
    static constexpr double kHeight = 54;

    RefreshHeader();
    ~RefreshHeader() override;

    template <class Target, class T>
    static std::shared_ptr<RefreshHeader> headerWithRefreshingTarget(const Target& target,
                                                                     void (T::*action)()) {
        return withRefreshingTarget<RefreshHeader>(target, action);
    }
    static std::shared_ptr<RefreshHeader> headerWithRefreshingBlock(Block block) {
        return withRefreshingBlock<RefreshHeader>(std::move(block));
    }

    void beginRefreshing() override;
    void endRefreshing() override;

    // "最后更新：今天 14:05" (or the date for an older day), "最后更新：无记录" before the first
    // refresh ended; system font 14, RGB(128,128,128). Hidden when `setLastUpdatedTimeHidden`.
    const std::shared_ptr<Label>& lastUpdatedTimeLabel() const { return lastUpdatedTimeLabel_; }
    void setLastUpdatedTimeHidden(bool hidden);
    // When a refresh last ended; kept in the user defaults under `lastUpdatedTimeKey`, so
    // headers sharing a key share the time.
    std::optional<std::chrono::system_clock::time_point> lastUpdatedTime() const;
    const std::string& lastUpdatedTimeKey() const { return lastUpdatedTimeKey_; }
    void setLastUpdatedTimeKey(const std::string& key);

    void attachTo(const std::shared_ptr<ScrollView>& scrollView) override;
    void layoutSubviews() override;
    void scrollViewDidScroll(ScrollView& scrollView) override;

  protected:
    void setState(RefreshState state) override;
    void didMoveToWindow() override;
    void place() override;

  private:
    bool isOnScreen() const;
    void startWaitingRefresh();
    void updateLastUpdatedTimeText();

    std::shared_ptr<Label> lastUpdatedTimeLabel_;
    std::string lastUpdatedTimeKey_ = "RefreshHeaderLastUpdatedTime";
    bool lastUpdatedTimeHidden_ = false;
    bool wasDragging_ = false;
    bool startScheduled_ = false;
};

}  // namespace ui
