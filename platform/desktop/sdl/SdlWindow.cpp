#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>
#include <string_view>

#include "platform/desktop/WindowModule.h"

namespace desktop {

namespace {

// SDL falls back on its off-screen or dummy driver when no display answers, and a window there
// is never seen. Unless the user names drivers in SDL_VIDEODRIVER, only the displays the
// environment points at are tried, in SDL's own order: X11 with DISPLAY, Wayland with
// WAYLAND_DISPLAY. False, with `whyNot`, when there is none.
bool chooseDisplayDrivers(std::string& whyNot) {
    if (const char* named = SDL_getenv("SDL_VIDEODRIVER"); named && *named) return true;
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string_view driver = SDL_GetVideoDriver(i);
        const char* variable = driver == "x11"       ? "DISPLAY"
                               : driver == "wayland" ? "WAYLAND_DISPLAY"
                                                     : nullptr;
        const char* value = variable ? SDL_getenv(variable) : nullptr;
        if (!value || !*value) continue;
        if (!drivers.empty()) drivers += ',';
        drivers += driver;
    }
    if (drivers.empty()) {
        whyNot = "neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    return true;
}

std::optional<SDL_Rect> usableBounds(int display) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
        return std::nullopt;
    return usable;
}

// At most `scale` pixels a point, and few enough that `width` × `height` points fit `usable`.
double scaleToFit(double scale, double width, double height, const SDL_Rect& usable) {
    return std::min({scale, usable.w / width, usable.h / height});
}

bool controlHeld(const SDL_KeyboardEvent& key) {
    return (key.keysym.mod & KMOD_CTRL) != 0;
}

std::optional<EditingKey> editingKey(SDL_Keycode code) {
    switch (code) {
        case SDLK_BACKSPACE:
            return EditingKey::Backspace;
        case SDLK_DELETE:
            return EditingKey::Delete;
        case SDLK_LEFT:
            return EditingKey::Left;
        case SDLK_RIGHT:
            return EditingKey::Right;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return EditingKey::Return;
        case SDLK_TAB:
            return EditingKey::Tab;
        default:
            return std::nullopt;
    }
}

// The window, its renderer and the one streaming texture that holds the last picture.
class SdlWindow : public DesktopWindow {
  public:
    SdlWindow(const WindowOptions& options, double scale, SDL_Window* window,
              SDL_Renderer* renderer);
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    double scale() const override { return scale_; }
    std::vector<InputEvent> waitForEvents(double timeoutSeconds) override;
    double now() const override;
    void interrupt() override;
    void show(const uint32_t* argb, int width, int height) override;
    bool isShown() const override { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN) != 0; }

  private:
    // Appends what `event` means for the phone, if anything.
    void translate(const SDL_Event& event, std::vector<InputEvent>& events);
    double timeOf(uint32_t sdlTimestamp);
    void showTexture();
    void takeShape(int width, int height);

    WindowOptions options_;
    // The pixels a point at the start, which fit the upright screen on the display.
    double openingScale_;
    double scale_;
    SDL_Window* window_;
    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0;
    int textureHeight_ = 0;
    uint64_t startTicks_;
    double lastTime_ = 0;
    bool fingerDown_ = false;
    // The event that ends a wait from another thread, and whether one is on its way (one is
    // enough however many ask).
    uint32_t interruptEvent_ = SDL_RegisterEvents(1);
    std::atomic<bool> interruptQueued_ = false;
    double lastPointX_ = 0;
    double lastPointY_ = 0;
};

}  // namespace

SdlWindow::SdlWindow(const WindowOptions& options, double scale, SDL_Window* window,
                     SDL_Renderer* renderer)
    : options_(options),
      openingScale_(scale),
      scale_(scale),
      window_(window),
      renderer_(renderer),
      startTicks_(SDL_GetTicks64()) {}

SdlWindow::~SdlWindow() {
    SDL_StopTextInput();
    if (texture_) SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    // SDL's video stays up until the process ends: shutting it down unloads the display
    // libraries it opened, and what they still hold could no longer be told apart from our own
    // allocations by the leak checker.
}

double SdlWindow::now() const {
    return static_cast<double>(SDL_GetTicks64() - startTicks_) / 1000;
}

// SDL stamps events in milliseconds since it started; they are kept in order and never later
// than now.
double SdlWindow::timeOf(uint32_t sdlTimestamp) {
    const double time =
        (static_cast<double>(sdlTimestamp) - static_cast<double>(startTicks_)) / 1000;
    lastTime_ = std::clamp(time, lastTime_, std::max(lastTime_, now()));
    return lastTime_;
}

std::vector<InputEvent> SdlWindow::waitForEvents(double timeoutSeconds) {
    std::vector<InputEvent> events;
    SDL_Event event;
    const int waitMs = std::max(0, static_cast<int>(std::lround(timeoutSeconds * 1000)));
    if (!SDL_WaitEventTimeout(&event, waitMs)) return events;
    translate(event, events);
    while (SDL_PollEvent(&event))
        translate(event, events);
    return events;
}

void SdlWindow::interrupt() {
    if (interruptEvent_ == static_cast<uint32_t>(-1) || interruptQueued_.exchange(true)) return;
    SDL_Event event{};
    event.type = interruptEvent_;
    if (SDL_PushEvent(&event) != 1) interruptQueued_ = false;
}

void SdlWindow::translate(const SDL_Event& event, std::vector<InputEvent>& events) {
    using Kind = InputEvent::Kind;
    if (event.type == interruptEvent_) {
        // Taken: work queued after this point asks again.
        interruptQueued_ = false;
        return;
    }
    const auto add = [&](Kind kind) -> InputEvent& {
        InputEvent input;
        input.kind = kind;
        input.time = timeOf(event.common.timestamp);
        events.push_back(input);
        return events.back();
    };
    const auto pointOf = [&](double x, double y) { return ui::Point{x / scale_, y / scale_}; };
    switch (event.type) {
        case SDL_QUIT:
            add(Kind::Quit);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button != SDL_BUTTON_LEFT) break;
            fingerDown_ = true;
            add(Kind::FingerDown).point = pointOf(event.button.x, event.button.y);
            break;
        case SDL_MOUSEMOTION:
            lastPointX_ = event.motion.x;
            lastPointY_ = event.motion.y;
            if (fingerDown_) add(Kind::FingerMove).point = pointOf(event.motion.x, event.motion.y);
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button != SDL_BUTTON_LEFT || !fingerDown_) break;
            fingerDown_ = false;
            add(Kind::FingerUp).point = pointOf(event.button.x, event.button.y);
            break;
        case SDL_MOUSEWHEEL: {
            auto& wheel = add(Kind::Wheel);
            wheel.point = pointOf(event.wheel.mouseX, event.wheel.mouseY);
            // The wheel turned away from the person shows what lies further up.
            const double direction = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
            wheel.delta = {event.wheel.preciseX * options_.wheelStep * direction,
                           -event.wheel.preciseY * options_.wheelStep * direction};
            break;
        }
        case SDL_TEXTINPUT:
            add(Kind::Text).text = event.text.text;
            break;
        case SDL_KEYDOWN: {
            const auto& key = event.key;
            const auto code = key.keysym.sym;
            if (code == SDLK_F12 || (controlHeld(key) && code == SDLK_s)) {
                if (!key.repeat) add(Kind::Screenshot);
            } else if (controlHeld(key) && (code == SDLK_LEFT || code == SDLK_RIGHT)) {
                if (!key.repeat)
                    add(Kind::Rotate).turn = code == SDLK_LEFT ? Turn::Left : Turn::Right;
            } else if (auto editing = editingKey(code); editing && !controlHeld(key)) {
                const bool shifted = (key.keysym.mod & KMOD_SHIFT) != 0;
                add(Kind::Key).key =
                    *editing == EditingKey::Tab && shifted ? EditingKey::BackTab : *editing;
            }
            break;
        }
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED) showTexture();
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && fingerDown_) {
                fingerDown_ = false;
                add(Kind::FingerUp).point = pointOf(lastPointX_, lastPointY_);
            }
            break;
        default:
            break;
    }
}

void SdlWindow::show(const uint32_t* argb, int width, int height) {
    if (!texture_ || width != textureWidth_ || height != textureHeight_) {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, width, height);
        if (!texture_) return;
        textureWidth_ = width;
        textureHeight_ = height;
        takeShape(width, height);
    }
    SDL_UpdateTexture(texture_, nullptr, argb, width * static_cast<int>(sizeof(uint32_t)));
    showTexture();
    // The first picture is in place before the window appears; its exposure draws it again.
    if (!isShown()) SDL_ShowWindow(window_);
}

// The device turned: the window takes the screen's new shape around its old centre, with fewer
// pixels a point when the shape would not fit the display at the opening scale, and moves
// where it must so that all of it is on the display. The picture in hand is stretched to the
// new size; the next one is drawn at the new scale.
void SdlWindow::takeShape(int width, int height) {
    const double widthPoints = width / scale_;
    const double heightPoints = height / scale_;
    const auto usable = usableBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)));
    if (usable) scale_ = scaleToFit(openingScale_, widthPoints, heightPoints, *usable);
    const int newWidth = static_cast<int>(std::lround(widthPoints * scale_));
    const int newHeight = static_cast<int>(std::lround(heightPoints * scale_));
    int x = 0, y = 0, oldWidth = 0, oldHeight = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_GetWindowSize(window_, &oldWidth, &oldHeight);
    x += (oldWidth - newWidth) / 2;
    y += (oldHeight - newHeight) / 2;
    if (usable) {
        x = std::clamp(x, usable->x, std::max(usable->x, usable->x + usable->w - newWidth));
        y = std::clamp(y, usable->y, std::max(usable->y, usable->y + usable->h - newHeight));
    }
    SDL_SetWindowSize(window_, newWidth, newHeight);
    SDL_SetWindowPosition(window_, x, y);
}

void SdlWindow::showTexture() {
    if (!texture_) return;
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

}  // namespace desktop

desktop::DesktopWindow* vantoroOpenWindow(const desktop::WindowOptions& options,
                                          std::string& whyNot) {
    if (!desktop::chooseDisplayDrivers(whyNot)) return nullptr;
    // An input method shows its own candidates while it composes.
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        whyNot = SDL_GetError();
        return nullptr;
    }
    double scale = options.scale;
    if (const auto usable = desktop::usableBounds(0)) {
        scale = desktop::scaleToFit(scale, options.width, options.height, *usable);
    }
    auto* window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         static_cast<int>(std::lround(options.width * scale)),
                         static_cast<int>(std::lround(options.height * scale)), SDL_WINDOW_HIDDEN);
    if (!window) {
        whyNot = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    auto* renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) {
        whyNot = SDL_GetError();
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_StartTextInput();
    return new desktop::SdlWindow(options, scale, window, renderer);
}
