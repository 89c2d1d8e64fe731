#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/Responder.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

namespace ui {

class RefreshHeader;
class RefreshFooter;

// The states of a refresh control, numbered as the app's code knows them.
enum class RefreshState {
    Idle = 1,
    // Pulled far enough: releasing now refreshes (headers only).
    Pulling = 2,
    Refreshing = 3,
    // Asked to refresh before it could be seen; refreshes once it is on screen.
    WillRefresh = 4,
    // Nothing more to load (footers only): it shows so and does not load.
    NoMoreData = 5,
};

// The spinning wheel (or, for a header being pulled, the arrow) beside a refresh control's
// title. It turns on the main loop's clock, so a picture taken at a given time is always the
// same.
class RefreshIndicator : public View {
  public:
    enum class Mode { None, ArrowDown, ArrowUp, Spinning };

    using View::View;
    Mode mode() const { return mode_; }
    void setMode(Mode mode) { mode_ = mode; }
    const Color& color() const { return color_; }
    void setColor(const Color& color) { color_ = color; }

    void drawContent(cairo_t* cr) const override;

  private:
    Mode mode_ = Mode::None;
    Color color_ = Color::rgb(128, 128, 128);
};

// What the header and the footer share: riding on a scroll view (installed with the
// ScrollViewRefresh functions), the state, the action they run when they start refreshing, and
// a state line with the indicator placed beside its text. The action is a weakly held target's
// member function or a block; it runs on the main loop, on the loop turn after the control
// entered the refreshing state.
class RefreshComponent : public View, public ScrollViewObserver {
  public:
    using Block = std::function<void()>;

    RefreshComponent();
    ~RefreshComponent() override;

    template <class Target, class T>
    void setRefreshingTarget(const Target& target, void (T::*action)()) {
        refreshingAction_ = weakAction(target, action);
    }
    void setRefreshingBlock(Block block) { refreshingAction_ = std::move(block); }

    RefreshState state() const { return state_; }
    // Refreshing, or waiting to refresh once on screen.
    bool isRefreshing() const;
    virtual void beginRefreshing() = 0;
    virtual void endRefreshing() = 0;

    // The scroll view it is installed on, or nullptr.
    std::shared_ptr<ScrollView> scrollView() const;

    // The state's line: "下拉刷新"-like titles per state, system font 15, RGB(128,128,128).
    const std::shared_ptr<Label>& stateLabel() const { return stateLabel_; }
    void setTitle(const std::string& title, RefreshState state);
    std::string titleForState(RefreshState state) const;

    // Installed on `scrollView`, or taken off it (nullptr); the ScrollViewRefresh functions
    // call it. Once installed it is placed at once.
    virtual void attachTo(const std::shared_ptr<ScrollView>& scrollView);

    void layoutSubviews() override;

  protected:
    static constexpr double kIndicatorSize = 20;

    // The factories of the header and the footer: a control that runs `action` on `target`,
    // or `block`.
    template <class Control, class Target, class T>
    static std::shared_ptr<Control> withRefreshingTarget(const Target& target,
                                                         void (T::*action)()) {
        auto control = std::make_shared<Control>();
        control->setRefreshingTarget(target, action);
        return control;
    }
    template <class Control>
    static std::shared_ptr<Control> withRefreshingBlock(Block block) {
        auto control = std::make_shared<Control>();
        control->setRefreshingBlock(std::move(block));
        return control;
    }

    // Places the control on its scroll view and its lines and indicator inside it; at every
    // layout pass and when it is installed.
    virtual void place() = 0;
    // The indicator, `gap` points left of a centred text `textWidth` wide, in the middle of a
    // control `width` × `height`.
    void placeIndicator(double width, double height, double textWidth, double gap);
    // How wide a label's text is drawn: nothing when it is empty or hidden.
    static double shownTextWidth(const Label& label);

    virtual void setState(RefreshState state);
    // Runs the action on the next turn of the main loop, unless the control has left the
    // refreshing state by then.
    void executeRefreshingCallback();
    // Runs the action now.
    void runRefreshingAction();
    void showTitle();
    const std::shared_ptr<RefreshIndicator>& indicator() const { return indicator_; }
    // The inset the scroll view had before this control changed it.
    EdgeInsets originalInset_;

  private:
    RefreshState state_ = RefreshState::Idle;
    Block refreshingAction_;
    std::weak_ptr<ScrollView> scrollView_;
    std::shared_ptr<Label> stateLabel_;
    std::shared_ptr<RefreshIndicator> indicator_;
    std::map<RefreshState, std::string> titles_;
    // Bumped by every state change, so a callback scheduled for an older refresh is dropped.
    unsigned generation_ = 0;
};

// Installing refresh controls on a scroll view: each scroll view has at most one header and
// one footer; installing another replaces (and takes off) the earlier one, nullptr removes it.
namespace ScrollViewRefresh {
void setHeader(const std::shared_ptr<ScrollView>& scrollView,
               const std::shared_ptr<RefreshHeader>& header);
std::shared_ptr<RefreshHeader> header(const ScrollView& scrollView);
void setFooter(const std::shared_ptr<ScrollView>& scrollView,
               const std::shared_ptr<RefreshFooter>& footer);
std::shared_ptr<RefreshFooter> footer(const ScrollView& scrollView);
}  // namespace ScrollViewRefresh

}  // namespace ui
