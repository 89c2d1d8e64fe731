/*
 * Switches the video view between its inline frame and the window's bounds, from the full-screen
 * button or from device turns. create registers for orientation notifications once the object has
 * a shared owner. Both paths end in switchTo, which sets the frame, records the mode and reports
 * it through onModeChanged. The view is held weakly, and so is this object inside the notification
 * handler.
 */
#include "app/college/VTPlayerFullScreen.h"

#include "app/college/DeviceVTDevice.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace {

// The device's orientations as the device setter counts them.
constexpr long kPortrait = 1;
constexpr long kLandscapeHomeRight = 3;

}  // namespace

std::shared_ptr<VTPlayerFullScreen> VTPlayerFullScreen::create(const std::weak_ptr<ui::View>& view,
                                                               ui::Rect inlineFrame) {
    // The constructor is private, so make_shared cannot reach it. Registering afterwards gives
    // weak_from_this an owner to point to.
    std::shared_ptr<VTPlayerFullScreen> fullScreen(new VTPlayerFullScreen(view, inlineFrame));
    fullScreen->registerObserver();
    return fullScreen;
}

VTPlayerFullScreen::VTPlayerFullScreen(const std::weak_ptr<ui::View>& view, ui::Rect inlineFrame)
    : view_(view), vtPlayerFrame_(inlineFrame) {}

void VTPlayerFullScreen::registerObserver() {
    std::weak_ptr<VTPlayerFullScreen> weak = weak_from_this();
    auto& center = ns::NotificationCenter::defaultCenter();
    center.addObserver(observationOwner_, "UIDeviceOrientationDidChangeNotification",
                       [weak](const ns::Notification&) {
                           if (auto self = weak.lock()) self->deviceOrientationDidChange();
                       });
}

ui::Rect VTPlayerFullScreen::windowBounds(const ui::View& view) {
    if (auto window = view.window()) return window->bounds();
    return ui::Screen::main().bounds();
}

void VTPlayerFullScreen::fullOrSmallAction() {
    if (isFull_) {
        // The mode is switched here directly rather than left to the orientation notification.
        DeviceVTDevice::setOrientation(kPortrait);
        leaveFullScreen();
    } else {
        DeviceVTDevice::setOrientation(kLandscapeHomeRight);
        enterFullScreen();
    }
}

void VTPlayerFullScreen::deviceOrientationDidChange() {
    const auto orientation = ui::Application::shared().deviceOrientation();
    const bool landscape = orientation == ui::Orientation::LandscapeLeft ||
                           orientation == ui::Orientation::LandscapeRight;
    // Returns before willFollowDeviceTurn, so the owner hears only of turns that go on to switch
    // the mode.
    if (!landscape && orientation != ui::Orientation::Portrait) return;
    if (willFollowDeviceTurn) willFollowDeviceTurn();
    if (landscape) {
        enterFullScreen();
    } else {
        leaveFullScreen();
    }
    // The new frame is laid out at once, after onModeChanged has run.
    if (auto view = view_.lock()) view->layoutIfNeeded();
}

void VTPlayerFullScreen::enterFullScreen() {
    auto view = view_.lock();
    // With the view gone nothing changes, not even the status bar; leaveFullScreen shows the
    // status bar even then.
    if (!view) return;
    ui::Application::shared().setStatusBarHidden(true);
    switchTo(true, windowBounds(*view));
}

void VTPlayerFullScreen::leaveFullScreen() {
    ui::Application::shared().setStatusBarHidden(false);
    switchTo(false, vtPlayerFrame_);
}

void VTPlayerFullScreen::switchTo(bool full, ui::Rect frame) {
    if (auto view = view_.lock()) view->setFrame(frame);
    // isFull_ is set before onModeChanged, so the callback reads the new mode from isFull().
    isFull_ = full;
    if (onModeChanged) onModeChanged(full);
}
