#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/ModuleLibrary.h"
#include "platform/desktop/InputEvent.h"

// What passes between the program and the desktop window's module (platform/desktop/sdl), the
// one library that opens a display through SDL2. The module draws nothing of its own: it shows
// the pictures the program renders and turns what SDL reports into the phone's input.

namespace desktop {

inline constexpr const char* kWindowModule = "vantoro_desktop_sdl";
inline constexpr const char* kWindowEntry = "vantoroOpenWindow";

struct WindowOptions {
    std::string title = "Vantoro";
    // The screen in points, and the pixels a point wanted.
    int width = 375;
    int height = 667;
    double scale = 2;
    // Points the wheel scrolls for one notch.
    double wheelStep = 40;
};

// A window on the desktop; see `PhoneWindow` for what it shows and how input maps.
class DesktopWindow {
  public:
    virtual ~DesktopWindow() = default;

    // The pixels a point the window shows: the wanted scale, shrunk to fit the display.
    virtual double scale() const = 0;
    virtual std::vector<InputEvent> waitForEvents(double timeoutSeconds) = 0;
    virtual double now() const = 0;
    // Ends a `waitForEvents` in progress, or the next one, at once; safe from any thread.
    virtual void interrupt() = 0;
    // Shows a picture of the screen, `width` × `height` pixels of 0xAARRGGBB in rows; the
    // window takes the picture's shape. The window opens unmapped and appears with its first
    // picture, so the desktop never shows it empty while the app starts.
    virtual void show(const uint32_t* argb, int width, int height) = 0;
    // Whether the window is on the desktop (it has shown a picture).
    virtual bool isShown() const = 0;
};

// The module's entry: a new window, which the caller owns, or null with `whyNot` saying why no
// display could be opened.
using WindowEntry = DesktopWindow*(const WindowOptions& options, std::string& whyNot);

}  // namespace desktop

VANTORO_MODULE_ENTRY desktop::WindowEntry vantoroOpenWindow;
