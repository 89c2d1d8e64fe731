#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/desktop/EventSource.h"
#include "platform/desktop/FrameSink.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace desktop {

// The phone's screen in a window on the desktop (X11 or Wayland, through SDL2): the source of a
// live session's input and the sink of its pictures.
//
// The window shows the screen at `scale` pixels a point (2 by default), less when that would
// not fit the display, and follows the screen's shape when the device turns. Its title is the
// app's name.
//
// Input, as a phone's: the left mouse button is one finger (press, move while pressed,
// release); the wheel scrolls what lies under the pointer; typed text arrives through the
// desktop's text input, so an input method can compose Chinese; Backspace, Delete, Left, Right,
// Return and Tab are editing keys; Ctrl+Left and Ctrl+Right turn the device; F12 or Ctrl+S asks
// for a screenshot; closing the window quits. A finger that is down when the window loses the
// focus lifts where it last was.
class PhoneWindow : public EventSource, public FrameSink {
  public:
    struct Options {
        std::string title = "Vantoro";
        // The screen in points, and the pixels a point wanted.
        int width = 375;
        int height = 667;
        double scale = 2;
        // Points the wheel scrolls for one notch.
        double wheelStep = 40;
    };

    // Null when no display can be opened; `whyNot` then says why.
    static std::unique_ptr<PhoneWindow> open(const Options& options, std::string& whyNot);
    ~PhoneWindow() override;
    PhoneWindow(const PhoneWindow&) = delete;
    PhoneWindow& operator=(const PhoneWindow&) = delete;

    // The pixels a point the window shows: the wanted scale, shrunk to fit the display.
    double scale() const { return scale_; }

    std::vector<InputEvent> waitForEvents(double timeoutSeconds) override;
    double now() const override;
    void present(ui::Window& window) override;

  private:
    PhoneWindow(const Options& options, double scale, SDL_Window* window, SDL_Renderer* renderer);
    // Appends what `event` means for the phone, if anything.
    void translate(const SDL_Event& event, std::vector<InputEvent>& events);
    double timeOf(uint32_t sdlTimestamp);
    void showTexture();

    Options options_;
    double scale_;
    SDL_Window* window_;
    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0;
    int textureHeight_ = 0;
    uint64_t startTicks_;
    double lastTime_ = 0;
    bool fingerDown_ = false;
    double lastPointX_ = 0;
    double lastPointY_ = 0;
};

}  // namespace desktop
