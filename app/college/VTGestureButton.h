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
// tap (which waits until the double tap has failed) and a double tap, both handed to the touch
// delegate, and each touch's start, moves and end as points. Cancelled touches are not
// reported.
class VTGestureButton : public ui::Button {
  public:
    static std::shared_ptr<VTGestureButton> initWithFrame(const ui::Rect& frame);

    std::shared_ptr<VTGestureButtonDelegate> touchDelegate() const { return touchDelegate_.lock(); }
    void setTouchDelegate(const std::weak_ptr<VTGestureButtonDelegate>& delegate) {
        touchDelegate_ = delegate;
    }

    void showOrHidenMenuView(const std::shared_ptr<ui::GestureRecognizer>& tap);
    void playOrPauseAction(const std::shared_ptr<ui::GestureRecognizer>& tap);

    void touchesBegan(const ui::Touches& touches, const ui::Event& event) override;
    void touchesMoved(const ui::Touches& touches, const ui::Event& event) override;
    void touchesEnded(const ui::Touches& touches, const ui::Event& event) override;

  private:
    void addTapRecognizers();

    std::weak_ptr<VTGestureButtonDelegate> touchDelegate_;
};
