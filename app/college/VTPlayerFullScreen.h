#pragma once

#include <functional>
#include <memory>

#include "platform/ui/Geometry.h"

namespace ui {
class View;
}

// Full screen for the video view, on demand and with the device. The full-screen switch turns
// the device as well (to portrait or to landscape with the home button on the right); a turn of
// the device to either landscape makes the view full screen, one to portrait brings it back
// inline, and the other orientations (upside down, face up or down, unknown) change nothing.
//
// Full screen is the window's bounds with the status bar hidden; the view stays in its
// superview. Inline is the frame the view was created with. The view does not change the
// application's rotation flag: the host allows landscape while the view is shown.
class VTPlayerFullScreen : public std::enable_shared_from_this<VTPlayerFullScreen> {
  public:
    // `view` is the video view, `inlineFrame` its frame at creation.
    static std::shared_ptr<VTPlayerFullScreen> create(const std::weak_ptr<ui::View>& view,
                                                      ui::Rect inlineFrame);

    // Before a turn of the device switches the mode.
    std::function<void()> willFollowDeviceTurn;
    // After each switch, with whether the view is now full screen.
    std::function<void(bool full)> onModeChanged;

    bool isFull() const { return isFull_; }
    // Built controls start inline, whatever the view's frame is then.
    void markInline() { isFull_ = false; }
    // The full-screen button.
    void fullOrSmallAction();

    // What full screen fills: the view's window, or the screen before it is in one.
    static ui::Rect windowBounds(const ui::View& view);

  private:
    VTPlayerFullScreen(const std::weak_ptr<ui::View>& view, ui::Rect inlineFrame);
    void registerObserver();
    void deviceOrientationDidChange();
    void enterFullScreen();
    void leaveFullScreen();
    void switchTo(bool full, ui::Rect frame);

    std::weak_ptr<ui::View> view_;
    ui::Rect vtPlayerFrame_;
    bool isFull_ = false;
    std::shared_ptr<int> observationOwner_ = std::make_shared<int>();
};
