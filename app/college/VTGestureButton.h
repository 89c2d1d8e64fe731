#pragma once

#include <memory>

#include "platform/core/RunLoop.h"

#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"

// What the gesture surface reports to the video view. Points are in the surface's own
// coordinates.
class VTGestureButtonDelegate {
  public:
    virtual ~VTGestureButtonDelegate() = default;
    virtual void touchesBeganWithPoint(ui::Point point) = 0;
    virtual void touchesMoveWithPoint(ui::Point point) = 0;
    virtual void touchesEndWithPoint(ui::Point point) = 0;
    virtual void userTapGestureAction(const std::shared_ptr<ui::GestureRecognizer>& tap) = 0;
};

// The button that covers the video and turns touches into the video view's gestures: a single
// tap (which waits until the double tap has failed) and a double tap, both handed to the touch
// delegate, and each touch's start, moves and end as points. Cancelled touches are not
// reported.
//
// A touch that lifts within kTapSlop points of where it went down is a tap; its tap count
// tells a double tap. A single tap fires kDoubleTapWindow seconds after it lifted unless a
// second tap began meanwhile. Taps that land on a subview with a tap recogniser of its own
// (the control bar), or come while another tap recogniser was added to the button (the small
// window), are taken by that one and do nothing here.
class VTGestureButton : public ui::Button {
  public:
    static std::shared_ptr<VTGestureButton> initWithFrame(const ui::Rect& frame);
    ~VTGestureButton() override;

    std::shared_ptr<VTGestureButtonDelegate> touchDelegate() const { return touchDelegate_.lock(); }
    void setTouchDelegate(const std::weak_ptr<VTGestureButtonDelegate>& delegate) {
        touchDelegate_ = delegate;
    }

    void showOrHidenMenuView(const std::shared_ptr<ui::GestureRecognizer>& tap);
    void playOrPauseAction(const std::shared_ptr<ui::GestureRecognizer>& tap);

    static constexpr double kTapSlop = 10;
    static constexpr double kDoubleTapWindow = 0.3;

    const std::shared_ptr<ui::GestureRecognizer>& singleTap() const { return singleTap_; }
    const std::shared_ptr<ui::GestureRecognizer>& doubleTap() const { return doubleTap_; }

    void touchesBegan(const ui::Touches& touches, const ui::Event& event) override;
    void touchesMoved(const ui::Touches& touches, const ui::Event& event) override;
    void touchesEnded(const ui::Touches& touches, const ui::Event& event) override;

  private:
    void addTapRecognizers();
    // Whether a tap by `touch` is this button's to recognise.
    bool ownsTap(const ui::Touch& touch) const;

    std::weak_ptr<VTGestureButtonDelegate> touchDelegate_;
    std::shared_ptr<ui::GestureRecognizer> singleTap_;
    std::shared_ptr<ui::GestureRecognizer> doubleTap_;
    std::shared_ptr<ns::Timer> pendingSingle_;
    ui::Point tapStart_;
    bool tapMoved_ = false;
};
