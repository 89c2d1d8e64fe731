#include "platform/desktop/LiveSession.h"

#include <cstdio>
#include <ostream>
#include <span>

#include "platform/foundation/AtomicFile.h"
#include "platform/core/RunLoop.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Application.h"
#include "platform/ui/Motion.h"
#include "platform/ui/Window.h"

namespace desktop {

namespace {

ns::RunLoop& loop() {
    return ns::RunLoop::main();
}

// The first "screenshot-NNN.png" in `folder` that does not exist yet.
std::filesystem::path freeScreenshotName(const std::filesystem::path& folder) {
    std::error_code error;
    for (int number = 1;; ++number) {
        char name[32];
        std::snprintf(name, sizeof name, "screenshot-%03d.png", number);
        auto path = folder / name;
        if (!std::filesystem::exists(path, error)) return path;
    }
}

}  // namespace

LiveSession::LiveSession(EventSource& source, FrameSink& sink, Options options)
    : source_(source), sink_(sink), options_(std::move(options)) {
    clockOffset_ = loop().now() - source_.now();
    workSeen_ = loop().completedWork();
    // Work that arrives while the source waits for input (a reply, a page's picture) ends the
    // wait, so that it is handled and shown at once rather than after the turn's interval.
    loop().setWaitInterrupter([&source] { source.interrupt(); });
}

LiveSession::~LiveSession() {
    loop().setWaitInterrupter(nullptr);
    input_.cancelFinger();
}

void LiveSession::run(const std::function<bool()>& stop) {
    while (turn(options_.turnInterval)) {
        if (stop && stop()) break;
    }
}

bool LiveSession::turn(double waitSeconds) {
    bool changed = framesPresented_ == 0;
    const auto& motion = ui::Motion::shared();
    const size_t transitionsBefore = motion.transitionsBegun();
    const auto transitionBegan = [&] { return motion.transitionsBegun() != transitionsBefore; };
    for (const auto& event : source_.waitForEvents(waitSeconds)) {
        bringClockTo(event.time);
        if (event.kind == InputEvent::Kind::Quit) {
            quit_ = true;
            break;
        }
        if (event.kind == InputEvent::Kind::Screenshot) {
            takeScreenshot();
            continue;
        }
        changed = input_.handle(event) || changed;
        loop().runPending();
    }
    // The screens a transition brings took real time to build; that time is not the
    // transition's (see the class comment).
    if (!transitionBegan()) bringClockTo(source_.now());
    loop().runPending();
    const auto work = loop().completedWork();
    changed = changed || work != workSeen_;
    workSeen_ = work;
    // While anything is drawn moving, every turn shows a frame, and one more when it stopped,
    // so that the last one is the picture at rest.
    const bool moving = motion.isMoving();
    changed = changed || moving || wasMoving_;
    wasMoving_ = moving;
    if (changed && !quit_) present();
    if (transitionBegan()) holdClock();
    return !quit_;
}

void LiveSession::holdClock() {
    clockOffset_ = loop().now() - source_.now();
}

void LiveSession::bringClockTo(double sourceTime) {
    const double behind = sourceTime + clockOffset_ - loop().now();
    if (behind > 0) loop().advance(behind);
}

void LiveSession::present() {
    auto window = ui::Application::shared().keyWindow();
    if (!window) return;
    window->layoutIfNeeded();
    sink_.present(*window);
    ++framesPresented_;
}

std::filesystem::path LiveSession::takeScreenshot() {
    auto window = ui::Application::shared().keyWindow();
    if (!window) return {};
    std::error_code error;
    std::filesystem::create_directories(options_.screenshotFolder, error);
    auto png = std::filesystem::absolute(freeScreenshotName(options_.screenshotFolder), error);
    if (!render::renderWindowToPng(*window, png, options_.screenshotScale)) {
        if (options_.messages)
            *options_.messages << "Could not write a screenshot to " << png.string() << std::endl;
        return {};
    }
    if (options_.describeScreen) {
        std::string description = options_.describeScreen(*window);
        // What a transition brings in stands in the description at its place already, but
        // nothing can be touched until it is over.
        if (ui::Motion::shared().isTransitionRunning()) description += kDuringTransition;
        ns::AtomicFile::write(std::filesystem::path(png).replace_extension(".txt"),
                              std::span(reinterpret_cast<const uint8_t*>(description.data()),
                                        description.size()));
    }
    if (options_.messages)
        *options_.messages << "Screenshot written to " << png.string() << std::endl;
    return png;
}

}  // namespace desktop
