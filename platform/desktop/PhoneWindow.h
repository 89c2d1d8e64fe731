#pragma once

#include <memory>
#include <string>

#include "platform/desktop/EventSource.h"
#include "platform/desktop/FrameSink.h"
#include "platform/desktop/WindowModule.h"

namespace desktop {

// The phone's screen in a window on the desktop (X11 or Wayland, through SDL2): the source of a
// live session's input and the sink of its pictures.
//
// The window shows the screen at `scale` pixels a point (2 by default), less when that would
// not fit the display, and takes the shape of the app's screen, which turns with the device only
// where the app lets it: it keeps its centre, and moves and shrinks where it must so that all of
// it stays on the display. Its title
// is the app's name. It opens only on a display the environment points at (DISPLAY or
// WAYLAND_DISPLAY), or on the SDL drivers that SDL_VIDEODRIVER names.
//
// Input, as a phone's: the left mouse button is one finger (press, move while pressed,
// release); the wheel scrolls what lies under the pointer; typed text arrives through the
// desktop's text input, so an input method can compose Chinese; Backspace, Delete, Left, Right,
// Return, Tab and Shift+Tab are editing keys; Ctrl+Left and Ctrl+Right turn the device; F12 or
// Ctrl+S asks for a screenshot; closing the window quits. A finger that is down when the window loses the
// focus lifts where it last was.
//
// SDL2 lives in the window's module (libvantoro_desktop_sdl.so), opened by the first window.
class PhoneWindow : public EventSource, public FrameSink {
  public:
    using Options = WindowOptions;

    // Null when no display can be opened; `whyNot` then says why. Throws ns::ModuleError when
    // the window's module cannot be opened.
    static std::unique_ptr<PhoneWindow> open(const Options& options, std::string& whyNot);
    ~PhoneWindow() override;
    PhoneWindow(const PhoneWindow&) = delete;
    PhoneWindow& operator=(const PhoneWindow&) = delete;

    // The pixels a point the window shows: the wanted scale, shrunk to fit the display.
    double scale() const { return window_->scale(); }
    // The window appears with the first picture presented (the launch shows the start screen
    // at once, never an empty window while it loads).
    bool isShown() const { return window_->isShown(); }

    std::vector<InputEvent> waitForEvents(double timeoutSeconds) override;
    double now() const override;
    void interrupt() override { window_->interrupt(); }
    void present(ui::Window& window) override;

  private:
    explicit PhoneWindow(std::unique_ptr<DesktopWindow> window);

    std::unique_ptr<DesktopWindow> window_;
};

}  // namespace desktop
