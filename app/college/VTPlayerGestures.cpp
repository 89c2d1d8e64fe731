/*
 * Turns touches on the gesture surface into control-bar, playback, volume, brightness and
 * floating-window actions. touchesBeganWithPoint records the start point, the starting volume or
 * brightness, and the starting position. touchesMoveWithPoint drags the small window, or decides a
 * direction and applies it. touchesEndWithPoint seeks to the chosen position. The surface,
 * playback and floating window are held weakly.
 */
#include "app/college/VTPlayerGestures.h"

#include <algorithm>

#include "app/college/VTPlayerFloatingWindow.h"
#include "app/college/VTPlayerPlayback.h"
#include "platform/media/VolumeView.h"
#include "platform/ui/Application.h"

namespace {

// Points a finger travels along an axis before the swipe takes that direction.
constexpr double kDecisiveTravel = 30;

}  // namespace

VTPlayerGestures::VTPlayerGestures(const std::weak_ptr<VTGestureButton>& surface,
                                   const std::weak_ptr<VTPlayerPlayback>& playback,
                                   const std::weak_ptr<VTPlayerFloatingWindow>& floatingWindow)
    : surface_(surface), playback_(playback), floatingWindow_(floatingWindow) {
    // The volume view is made only to reach its slider. The slider may be null, and the volume
    // code checks it before use.
    volumeView_ = media::VolumeView::create();
    volumeView_->sizeToFit();
    volumeViewSlider_ = volumeView_->volumeSlider();
}

void VTPlayerGestures::userTapGestureAction(const std::shared_ptr<ui::GestureRecognizer>& tap) {
    auto surface = surface_.lock();
    if (!surface) return;
    // Recognisers are matched by identity against the surface's own single and double taps; any
    // other recogniser does nothing here.
    if (tap == surface->singleTap()) {
        if (onShowOrHideMenu) onShowOrHideMenu();
    } else if (tap == surface->doubleTap()) {
        if (onPlayOrPause) onPlayOrPause();
    }
}

bool VTPlayerGestures::beganOnLeftHalf() const {
    auto surface = surface_.lock();
    // For a surface 375 wide, x up to 187.5 is the left half. With the surface gone the width
    // counts as 0, so only x at or below 0 is left.
    return startPoint_.x <= (surface ? surface->frame().width : 0) * 0.5;
}

bool VTPlayerGestures::isSmall() const {
    auto floatingWindow = floatingWindow_.lock();
    return floatingWindow && floatingWindow->isSmall();
}

void VTPlayerGestures::touchesBeganWithPoint(ui::Point point) {
    startPoint_ = point;
    if (beganOnLeftHalf()) {
        startVB_ = volumeViewSlider_ ? volumeViewSlider_->value() : 0;
    } else {
        startVB_ = ui::Application::shared().screenBrightness();
    }
    direction_ = Direction::Undecided;
    auto playback = playback_.lock();
    const auto duration = playback ? playback->knownDuration() : std::nullopt;
    // At 30 whole seconds into a 120-second video this is 0.25; with no known duration it is 0.
    startVideoRate_ = duration ? playback->currentWholeSeconds() / *duration : 0;
}

void VTPlayerGestures::touchesMoveWithPoint(ui::Point point) {
    const double dx = point.x - startPoint_.x;
    const double dy = point.y - startPoint_.y;
    // The drag runs before the direction is decided. The direction is still decided while small,
    // but nothing uses it then.
    if (isSmall()) floatingWindow_.lock()->dragBy({dx, dy});
    if (direction_ == Direction::Undecided) {
        // Once set, the direction holds for the rest of the touch; only touchesBeganWithPoint
        // resets it.
        if (dx >= kDecisiveTravel || dx <= -kDecisiveTravel) {
            direction_ = Direction::Horizontal;
        } else if (dy >= kDecisiveTravel || dy <= -kDecisiveTravel) {
            direction_ = Direction::Vertical;
        }
    }
    if (isSmall()) return;
    if (direction_ == Direction::Vertical) {
        changeVolumeOrBrightness(dy);
    } else if (direction_ == Direction::Horizontal) {
        auto playback = playback_.lock();
        // An unknown duration gives no position to choose.
        if (!playback || !playback->knownDuration()) return;
        // One six-hundredth per point: a 120-point swipe to the right adds 0.2, so from 0.25 the
        // choice is 0.45. The result is clamped to 0…1.
        currentRate_ = std::clamp(startVideoRate_ + dx / 30 / 20, 0.0, 1.0);
    }
}

void VTPlayerGestures::changeVolumeOrBrightness(double dy) {
    if (!beganOnLeftHalf()) {
        // Downward travel lowers it: 90 points up (dy -90) adds 0.3 to the starting brightness.
        ui::Application::shared().setScreenBrightness(startVB_ + dy / -30 / 10);
        return;
    }
    if (!volumeViewSlider_) return;
    if (dy >= 0) {
        volumeViewSlider_->setValue(startVB_ + dy / -30 / 10, true);
        return;
    }
    // Same scale as brightness: 60 points up adds 0.2 to the starting volume.
    const double target = startVB_ + dy / 30 / -10;
    volumeViewSlider_->setValue(target, true);
    // A slider that stopped a step or more short of the target goes to 0.1 and up again.
    if (target - volumeViewSlider_->value() >= 0.1) {
        volumeViewSlider_->setValue(0.1, false);
        volumeViewSlider_->setValue(target, true);
    }
}

void VTPlayerGestures::touchesEndWithPoint(ui::Point) {
    auto playback = playback_.lock();
    if (direction_ != Direction::Horizontal || isSmall() || !playback || !playback->player())
        return;
    const auto duration = playback->knownDuration();
    if (!duration) return;
    // Continuing the example, 0.45 of a 120-second video seeks to 54 seconds.
    playback->seekToSeconds(currentRate_ * *duration);
}
