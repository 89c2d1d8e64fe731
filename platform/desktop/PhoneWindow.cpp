/*
 * Adapts a desktop window loaded from the window module into the live session's event source and
 * frame sink: input, time and interrupts pass straight through, and each presented screen is
 * rendered at the window's current scale before it is shown.
 */
#include "platform/desktop/PhoneWindow.h"

#include "platform/render/Renderer.h"
#include "platform/ui/Window.h"

namespace desktop {

std::unique_ptr<PhoneWindow> PhoneWindow::open(const Options& options, std::string& whyNot) {
    // The module's entry is looked up on the first open and reused for every later window.
    static auto* const openWindow = ns::moduleFunction<WindowEntry>(kWindowModule, kWindowEntry);
    std::unique_ptr<DesktopWindow> window(openWindow(options, whyNot));
    if (!window) return nullptr;
    return std::unique_ptr<PhoneWindow>(new PhoneWindow(std::move(window)));
}

PhoneWindow::PhoneWindow(std::unique_ptr<DesktopWindow> window) : window_(std::move(window)) {}

PhoneWindow::~PhoneWindow() = default;

std::vector<InputEvent> PhoneWindow::waitForEvents(double timeoutSeconds) {
    return window_->waitForEvents(timeoutSeconds);
}

double PhoneWindow::now() const {
    return window_->now();
}

void PhoneWindow::present(ui::Window& window) {
    const auto frame = render::renderWindow(window, window_->scale());
    // An empty render is dropped, so the window keeps its last picture.
    if (frame.width <= 0 || frame.height <= 0) return;
    window_->show(frame.argb.data(), frame.width, frame.height);
}

}  // namespace desktop
