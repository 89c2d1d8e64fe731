#pragma once

namespace ui {
class Window;
}

namespace desktop {

// Where a live session shows the screen: the window on the desktop, or pictures and
// descriptions for a headless run.
class FrameSink {
  public:
    virtual ~FrameSink() = default;

    // The screen may look different from the last time: draw it as it is now. Called on the
    // main loop after the window has been laid out.
    virtual void present(ui::Window& window) = 0;
};

}  // namespace desktop
