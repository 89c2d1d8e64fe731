#pragma once

#include <memory>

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
// tap and a double tap, recognised by tap recognisers on the button (the single one waits until
// the double one has failed, so it lands a tap interval after the lift), both handed to the
// touch delegate; and each touch's start, moves and end as points, for the swipes. The tap
// recognisers leave the touches to the button, so a tap reports its points too. Cancelled
// touches are not reported.
//
// Taps on a subview with a tap recogniser of its own (the control bar), or while another tap
// recogniser sits on the button (the small window), are recognised by that one first, which
// fails these two.
class VTGestureButton : public ui::Button {
  public:
    static std::shared_ptr<VTGestureButton> initWithFrame(const ui::Rect& frame);

    std::shared_ptr<VTGestureButtonDelegate> touchDelegate() const { return touchDelegate_.lock(); }
    void setTouchDelegate(const std::weak_ptr<VTGestureButtonDelegate>& delegate) {
        touchDelegate_ = delegate;
    }

    void showOrHideMenuView(const std::shared_ptr<ui::GestureRecognizer>& tap);
    void playOrPauseAction(const std::shared_ptr<ui::GestureRecognizer>& tap);

    const std::shared_ptr<ui::TapGestureRecognizer>& singleTap() const { return singleTap_; }
    const std::shared_ptr<ui::TapGestureRecognizer>& doubleTap() const { return doubleTap_; }

    void touchesBegan(const ui::Touches& touches, const ui::Event& event) override;
    void touchesMoved(const ui::Touches& touches, const ui::Event& event) override;
    void touchesEnded(const ui::Touches& touches, const ui::Event& event) override;

  private:
    void addTapRecognizers();

    std::weak_ptr<VTGestureButtonDelegate> touchDelegate_;
    std::shared_ptr<ui::TapGestureRecognizer> singleTap_;
    std::shared_ptr<ui::TapGestureRecognizer> doubleTap_;
};
