// One turn of the live session that drives the desktop window: idle (nothing to draw), and with a
// finger dragging a list (the move handled, the screen drawn at 2 pixels a point). The second is
// what bounds the window's frame rate while a person scrolls.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/desktop/LiveSession.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"

namespace {

// Input that the benchmark queues, on a clock that moves a frame per wait.
class QueuedSource : public desktop::EventSource {
  public:
    std::vector<desktop::InputEvent> waitForEvents(double timeoutSeconds) override {
        now_ += timeoutSeconds;
        auto events = std::move(queued);
        queued.clear();
        for (auto& event : events)
            event.time = now_;
        return events;
    }
    double now() const override { return now_; }

    std::vector<desktop::InputEvent> queued;

  private:
    double now_ = 0;
};

// Draws every frame as the window does, without a display.
class RenderingSink : public desktop::FrameSink {
  public:
    void present(ui::Window& window) override {
        benchmark::DoNotOptimize(render::renderWindow(window, 2).argb.data());
    }
};

// A list of sixty rows of text filling a 375 × 667 screen.
std::shared_ptr<ui::Window> listScreen() {
    auto window = std::make_shared<ui::Window>(ui::Rect{0, 0, 375, 667});
    window->setBackgroundColor(ui::Color::white());
    window->makeKeyAndVisible();
    auto list = ui::ScrollView::initWithFrame({0, 0, 375, 667});
    list->setContentSize({375, 60 * 44});
    for (int row = 0; row < 60; ++row) {
        auto label = ui::Label::initWithFrame({15, row * 44.0 + 12, 345, 20});
        label->setText("第" + std::to_string(row + 1) + "条 行业资讯 市场动态与投资策略");
        label->setFont(ui::Font::systemFont(15));
        list->addSubview(label);
    }
    window->addSubview(list);
    return window;
}

void BM_LiveSessionTurn(benchmark::State& state, bool dragging) {
    auto& loop = ns::RunLoop::main();
    loop.useManualClock(0);
    auto window = listScreen();
    QueuedSource source;
    RenderingSink sink;
    desktop::LiveSession::Options options;
    desktop::LiveSession session(source, sink, options);
    session.turn(0);
    using Kind = desktop::InputEvent::Kind;
    if (dragging) session.input().handle(desktop::InputEvent::finger(Kind::FingerDown, {187, 600}));
    double y = 600;
    for (auto _ : state) {
        if (dragging) {
            y = y <= 100 ? 600 : y - 2;
            source.queued.push_back(desktop::InputEvent::finger(Kind::FingerMove, {187, y}));
        }
        session.turn(1.0 / 60);
    }
    session.input().cancelFinger();
    ui::Application::shared().resetForTesting();
    loop.useManualClock(0);
}

BENCHMARK_CAPTURE(BM_LiveSessionTurn, Idle, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LiveSessionTurn, FingerDraggingAList, true)->Unit(benchmark::kMillisecond);

}  // namespace
