/*
 * Implements the pull-to-refresh header: it sits above the content, goes from Idle to Pulling when
 * a drag pulls the content past its whole height and back when the pull eases, and starts
 * refreshing on release while Pulling. A call to beginRefreshing only marks WillRefresh; layout
 * passes keep checking until the header is on screen, then post one start to the main loop.
 * Entering Refreshing grows the scroll view's top inset by the header's height, and leaving it
 * shrinks the inset again and stores the time in the user defaults under lastUpdatedTimeKey_, from
 * which the second line is rebuilt.
 */
#include "platform/ui/RefreshHeader.h"

#include <ctime>

#include <nlohmann/json.hpp>

#include "platform/core/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {

// Between the indicator and the widest line of text.
constexpr double kIndicatorGap = 20;

// Pads to two digits, so 7 gives "07".
std::string twoDigits(int value) {
    return (value < 10 ? "0" : "") + std::to_string(value);
}

// The shortest form that fits: the clock alone after a prefix on the same local day, month-day and
// clock in the same year, and the full year otherwise.
std::string describeTime(std::chrono::system_clock::time_point time) {
    const std::time_t then = std::chrono::system_clock::to_time_t(time);
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm thenLocal{}, nowLocal{};
    localtime_r(&then, &thenLocal);
    localtime_r(&now, &nowLocal);
    const std::string clock = twoDigits(thenLocal.tm_hour) + ":" + twoDigits(thenLocal.tm_min);
    // The same day means the same year and the same day of the year, both in local time.
    if (thenLocal.tm_year == nowLocal.tm_year && thenLocal.tm_yday == nowLocal.tm_yday) {
        return "今天 " + clock;
    }
    const std::string day = twoDigits(thenLocal.tm_mon + 1) + "-" + twoDigits(thenLocal.tm_mday);
    if (thenLocal.tm_year == nowLocal.tm_year) return day + " " + clock;
    // tm_year counts from 1900 and tm_mon from 0.
    return std::to_string(thenLocal.tm_year + 1900) + "-" + day + " " + clock;
}

}  // namespace

RefreshHeader::RefreshHeader() : lastUpdatedTimeLabel_(std::make_shared<Label>()) {
    setTitle("下拉刷新", RefreshState::Idle);
    setTitle("松开刷新", RefreshState::Pulling);
    setTitle("加载中 ...", RefreshState::Refreshing);
    lastUpdatedTimeLabel_->setFont(Font::systemFont(14));
    lastUpdatedTimeLabel_->setTextColor(Color::rgb(128, 128, 128));
    lastUpdatedTimeLabel_->setTextAlignment(text::Alignment::Center);
    addSubview(lastUpdatedTimeLabel_);
    indicator()->setMode(RefreshIndicator::Mode::ArrowDown);
    updateLastUpdatedTimeText();
}

RefreshHeader::~RefreshHeader() = default;

void RefreshHeader::setLastUpdatedTimeHidden(bool hidden) {
    lastUpdatedTimeHidden_ = hidden;
    lastUpdatedTimeLabel_->setHidden(hidden);
    setNeedsLayout();
}

std::optional<std::chrono::system_clock::time_point> RefreshHeader::lastUpdatedTime() const {
    auto stored = ns::UserDefaults::standard().objectForKey(lastUpdatedTimeKey_);
    // A missing key or a value that is not a number counts as no record.
    if (!stored || !stored->is_number()) return std::nullopt;
    // Seconds since the epoch as a double, the same form setState writes when a refresh ends.
    const auto seconds = std::chrono::duration<double>(stored->get<double>());
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(seconds));
}

void RefreshHeader::setLastUpdatedTimeKey(const std::string& key) {
    lastUpdatedTimeKey_ = key;
    updateLastUpdatedTimeText();
}

void RefreshHeader::updateLastUpdatedTimeText() {
    const auto time = lastUpdatedTime();
    lastUpdatedTimeLabel_->setText("最后更新：" + (time ? describeTime(*time) : "无记录"));
    setNeedsLayout();
}

void RefreshHeader::attachTo(const std::shared_ptr<ScrollView>& scrollView) {
    RefreshComponent::attachTo(scrollView);
    // Drag tracking starts afresh on the new scroll view.
    wasDragging_ = false;
    startScheduled_ = false;
}

bool RefreshHeader::isOnScreen() const {
    auto scrollView = this->scrollView();
    // It must be a direct subview of its scroll view, and the scroll view must be in a window.
    if (!scrollView || superview() != scrollView) return false;
    auto window = scrollView->window();
    if (!window) return false;
    // Any hidden or nearly transparent view (alpha ≤ 0.01) from the scroll view up to the top
    // makes it count as off screen.
    for (auto view = std::static_pointer_cast<const View>(scrollView); view;
         view = view->superview()) {
        if (view->isHidden() || view->alpha() <= 0.01) return false;
    }
    return true;
}

void RefreshHeader::beginRefreshing() {
    // From WillRefresh too, setState would return early since the state is unchanged.
    if (state() == RefreshState::Refreshing) return;
    // Whether or not it is on screen now, it starts at the next layout pass that finds it
    // there, and runs its action on the loop turn after.
    setState(RefreshState::WillRefresh);
    setNeedsLayout();
}

void RefreshHeader::endRefreshing() {
    if (!isRefreshing()) return;
    setState(RefreshState::Idle);
}

void RefreshHeader::didMoveToWindow() {
    // The first layout pass in a window may be the one that starts a waiting refresh.
    setNeedsLayout();
}

void RefreshHeader::layoutSubviews() {
    RefreshComponent::layoutSubviews();
    // startScheduled_ stops a second post while one is pending.
    if (state() == RefreshState::WillRefresh && !startScheduled_) {
        if (isOnScreen()) {
            startWaitingRefresh();
        } else {
            // Look again at the next pass: the window may become visible without telling us.
            setNeedsLayout();
        }
    }
}

void RefreshHeader::startWaitingRefresh() {
    startScheduled_ = true;
    std::weak_ptr<View> weak = weak_from_this();
    ns::RunLoop::main().post([weak] {
        auto self = std::static_pointer_cast<RefreshHeader>(weak.lock());
        if (!self) return;
        self->startScheduled_ = false;
        // An endRefreshing between the post and the run leaves the state other than WillRefresh,
        // and nothing starts.
        if (self->state() != RefreshState::WillRefresh) return;
        self->setState(RefreshState::Refreshing);
        // Runs the action directly in this turn, one loop turn after the header was found on
        // screen.
        self->runRefreshingAction();
    });
}

void RefreshHeader::place() {
    auto scrollView = this->scrollView();
    if (!scrollView) return;
    const double width = scrollView->bounds().width;
    // Above the content's origin, in the area a pull or the grown top inset reveals.
    setFrame({0, -kHeight, width, kHeight});
    if (lastUpdatedTimeHidden_) {
        stateLabel()->setFrame({0, 0, width, kHeight});
    } else {
        stateLabel()->setFrame({0, 0, width, kHeight / 2});
        lastUpdatedTimeLabel_->setFrame({0, kHeight / 2, width, kHeight / 2});
    }
    // The indicator sits beside the wider of the two lines; a hidden or empty line counts as 0
    // wide.
    placeIndicator(width, kHeight,
                   std::max(shownTextWidth(*stateLabel()), shownTextWidth(*lastUpdatedTimeLabel_)),
                   kIndicatorGap);
}

void RefreshHeader::setState(RefreshState state) {
    const RefreshState old = this->state();
    if (state == old) return;
    RefreshComponent::setState(state);
    auto scrollView = this->scrollView();
    switch (state) {
        case RefreshState::Refreshing:
            indicator()->setMode(RefreshIndicator::Mode::Spinning);
            if (scrollView) {
                // Keep the header in view while it refreshes.
                originalInset_ = scrollView->contentInset();
                EdgeInsets inset = originalInset_;
                inset.top += kHeight;
                scrollView->setContentInset(inset);
                // Content springing back after the pull comes to rest on the new inset by
                // itself.
                if (!scrollView->isDecelerating()) {
                    // With a top inset of 64 the inset becomes 108 and the offset -108, which
                    // shows the whole header under the 64-point top area.
                    scrollView->setContentOffset({scrollView->contentOffset().x, -inset.top});
                }
            }
            break;
        case RefreshState::Pulling:
            indicator()->setMode(RefreshIndicator::Mode::ArrowUp);
            break;
        default:
            indicator()->setMode(RefreshIndicator::Mode::ArrowDown);
            // Only leaving Refreshing records the time and shrinks the inset, matching the single
            // growth on entry; leaving WillRefresh or Pulling changes neither.
            if (old == RefreshState::Refreshing) {
                ns::UserDefaults::standard().setObject(
                    lastUpdatedTimeKey_,
                    std::chrono::duration<double>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count());
                updateLastUpdatedTimeText();
                if (scrollView) {
                    EdgeInsets inset = scrollView->contentInset();
                    inset.top -= kHeight;
                    scrollView->setContentInset(inset);
                    // Content pulled further than the new resting place is brought back to it;
                    // content already below stays where it is.
                    if (scrollView->contentOffset().y < -inset.top) {
                        scrollView->setContentOffset({scrollView->contentOffset().x, -inset.top});
                    }
                }
            }
            break;
    }
    setNeedsLayout();
}

void RefreshHeader::scrollViewDidScroll(ScrollView& scrollView) {
    const bool dragging = scrollView.isDragging();
    // A release shows up as the first scroll after dragging stops.
    const bool released = wasDragging_ && !dragging;
    wasDragging_ = dragging;
    if (state() == RefreshState::Refreshing || state() == RefreshState::WillRefresh) return;
    // Pulled past the header's whole height, measured from where the content rests.
    const double threshold = -scrollView.contentInset().top - kHeight;
    const double offset = scrollView.contentOffset().y;
    if (dragging) {
        if (state() == RefreshState::Idle && offset < threshold) {
            setState(RefreshState::Pulling);
        } else if (state() == RefreshState::Pulling && offset >= threshold) {
            setState(RefreshState::Idle);
        }
    } else if (released && state() == RefreshState::Pulling) {
        setState(RefreshState::Refreshing);
        // Like the footer's start, the action runs on the next loop turn and is dropped if the
        // state changes first.
        executeRefreshingCallback();
    }
}

}  // namespace ui
