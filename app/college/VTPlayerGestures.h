#pragma once

#include <functional>
#include <memory>

#include "app/college/VTGestureButton.h"

namespace media {
class VolumeView;
}
namespace ui {
class Slider;
}
class VTPlayerFloatingWindow;
class VTPlayerPlayback;

// What touches on the video view's gesture surface do. A single tap shows or hides the control
// bar, a double tap plays or pauses. A swipe decides its direction once, at the first move that
// travels 30 points along an axis (horizontal when both do): horizontal chooses a position, 600
// points for the whole video, sought when the finger lifts; vertical changes, by 300 points for
// the whole range and upwards for more, the system volume when it began on the left half of the
// surface and the screen's brightness on the right half. While the view is the small window a
// finger drags the window and does nothing else.
//
// Over a duration that is not a finite positive number a swipe chooses no position and seeks
// nowhere. The system volume view is never shown; only its slider is used.
class VTPlayerGestures : public VTGestureButtonDelegate {
  public:
    enum class Direction : unsigned { Horizontal = 0, Vertical = 1, Undecided = 2 };

    VTPlayerGestures(const std::weak_ptr<VTGestureButton>& surface,
                     const std::weak_ptr<VTPlayerPlayback>& playback,
                     const std::weak_ptr<VTPlayerFloatingWindow>& floatingWindow);

    std::function<void()> onShowOrHideMenu;
    std::function<void()> onPlayOrPause;

    void touchesBeganWithPoint(ui::Point point) override;
    void touchesMoveWithPoint(ui::Point point) override;
    void touchesEndWithPoint(ui::Point point) override;
    void userTapGestureAction(const std::shared_ptr<ui::GestureRecognizer>& tap) override;

    // One touch's state.
    Direction direction() const { return direction_; }
    ui::Point startPoint() const { return startPoint_; }
    // The volume or the brightness when the touch began.
    double startVB() const { return startVB_; }
    // Positions as fractions of the duration: when the touch began, and the one chosen.
    double startVideoRate() const { return startVideoRate_; }
    double currentRate() const { return currentRate_; }

    const std::shared_ptr<ui::Slider>& volumeViewSlider() const { return volumeViewSlider_; }

  private:
    bool beganOnLeftHalf() const;
    bool isSmall() const;
    void changeVolumeOrBrightness(double dy);

    std::weak_ptr<VTGestureButton> surface_;
    std::weak_ptr<VTPlayerPlayback> playback_;
    std::weak_ptr<VTPlayerFloatingWindow> floatingWindow_;
    std::shared_ptr<media::VolumeView> volumeView_;
    std::shared_ptr<ui::Slider> volumeViewSlider_;
    Direction direction_ = Direction::Undecided;
    ui::Point startPoint_;
    double startVB_ = 0;
    double startVideoRate_ = 0;
    double currentRate_ = 0;
};
