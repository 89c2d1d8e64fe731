#include "platform/desktop/LiveSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"
#include "tests/desktop/DesktopTestScene.h"
#include "tests/support/TestEnvironment.h"

namespace desktop {
namespace {

using testing::showKeyWindow;
using testing::TouchLog;
using Kind = InputEvent::Kind;

// Input at set times on a pretend real clock, which moves only while the session waits.
class ScriptedSource : public EventSource {
  public:
    void at(double time, InputEvent event) {
        event.time = time;
        pending_.push_back(event);
    }

    std::vector<InputEvent> waitForEvents(double timeoutSeconds) override {
        const double until = now_ + timeoutSeconds;
        if (!pending_.empty() && pending_.front().time <= until)
            now_ = std::max(now_, pending_.front().time);
        else
            now_ = until;
        std::vector<InputEvent> arrived;
        while (!pending_.empty() && pending_.front().time <= now_) {
            arrived.push_back(pending_.front());
            pending_.pop_front();
        }
        return arrived;
    }
    double now() const override { return now_; }
    // Real time that passes while the session works, as building a screen takes on a busy
    // machine.
    void spend(double seconds) { now_ += seconds; }

  private:
    std::deque<InputEvent> pending_;
    double now_ = 0;
};

// Keeps the main loop's time of every frame it is shown.
class RecordingSink : public FrameSink {
  public:
    void present(ui::Window&) override { frames.push_back(ns::RunLoop::main().now()); }
    std::vector<double> frames;
};

// A view that keeps its touches and runs `onLift` when a finger lifts on it.
class LiftAction : public TouchLog {
  public:
    void touchesEnded(const ui::Touches& touches, const ui::Event& event) override {
        TouchLog::touchesEnded(touches, event);
        if (onLift) onLift();
    }
    std::function<void()> onLift;
};

// A screen whose view is filled by `content`.
std::shared_ptr<ui::ViewController> screenOf(const std::shared_ptr<ui::View>& content) {
    auto screen = std::make_shared<ui::ViewController>();
    content->setFrame({0, 0, 375, 667});
    screen->view()->addSubview(content);
    return screen;
}

InputEvent plain(Kind kind) {
    InputEvent event;
    event.kind = kind;
    return event;
}

class LiveSessionTest : public ::test::EnvironmentTest {
  protected:
    LiveSession::Options options() {
        LiveSession::Options options;
        options.turnInterval = 0.1;
        options.screenshotFolder = environment.sandbox() / "shots";
        options.describeScreen = [](ui::Window&) { return std::string("the screen\n"); };
        options.messages = &messages;
        return options;
    }

    ns::RunLoop& loop = ns::RunLoop::main();
    std::shared_ptr<ui::Window> window = showKeyWindow();
    ScriptedSource source;
    RecordingSink sink;
    std::ostringstream messages;
};

TEST_F(LiveSessionTest, TimeFollowsTheRealClockAndTouchesCarryTheTimesOfTheHand) {
    auto log = std::make_shared<TouchLog>();
    log->setFrame({0, 0, 375, 667});
    window->addSubview(log);
    loop.advance(10);
    double timerFiredAt = -1;
    loop.performAfterDelay(1, [&] { timerFiredAt = loop.now(); });
    source.at(0.55, InputEvent::finger(Kind::FingerDown, {5, 5}));
    source.at(0.85, InputEvent::finger(Kind::FingerUp, {5, 5}));
    source.at(1.5, plain(Kind::Quit));
    source.at(1.6, InputEvent::finger(Kind::FingerDown, {5, 5}));

    LiveSession session(source, sink, options());
    session.run();

    ASSERT_EQ(log->entries.size(), 2u) << "nothing after the quit is handled";
    EXPECT_DOUBLE_EQ(log->entries[0].timestamp, 10.55);
    EXPECT_DOUBLE_EQ(log->entries[1].timestamp, 10.85);
    EXPECT_DOUBLE_EQ(timerFiredAt, 11);
    EXPECT_DOUBLE_EQ(loop.now(), 11.5);
}

TEST_F(LiveSessionTest, ShowsTheScreenOnlyWhenSomethingMayHaveChangedIt) {
    auto list = ui::ScrollView::initWithFrame({0, 0, 375, 667});
    list->setContentSize({375, 2000});
    window->addSubview(list);
    LiveSession session(source, sink, options());
    const auto framesAfterTurn = [&] {
        session.turn(0.1);
        return sink.frames.size();
    };

    EXPECT_EQ(framesAfterTurn(), 1u) << "the first turn shows the screen";
    EXPECT_EQ(framesAfterTurn(), 1u) << "an idle turn shows nothing";

    loop.post([] {});
    EXPECT_EQ(framesAfterTurn(), 2u) << "posted work";

    loop.performAfterDelay(0.05, [] {});
    EXPECT_EQ(framesAfterTurn(), 3u) << "a timer that fired";

    InputEvent wheel = plain(Kind::Wheel);
    wheel.point = {100, 100};
    wheel.delta = {0, -40};
    source.at(source.now() + 0.05, wheel);
    EXPECT_EQ(framesAfterTurn(), 3u) << "input that moved nothing";

    wheel.delta = {0, 40};
    source.at(source.now() + 0.05, wheel);
    EXPECT_EQ(framesAfterTurn(), 4u) << "input that scrolled the list";
    EXPECT_EQ(list->contentOffset().y, 40);
}

TEST_F(LiveSessionTest, ShowsEveryTurnWhileSomethingMovesAndOneMoreWhenItStopped) {
    auto box = ui::View::initWithFrame({0, 0, 10, 10});
    window->addSubview(box);
    LiveSession session(source, sink, options());
    session.turn(0.1);
    session.turn(0.1);
    ASSERT_EQ(sink.frames.size(), 1u);

    // A fade of 0.35 s, with no timer behind it: the turns at 0.1, 0.2 and 0.3 s in show it,
    // the one at 0.4 s shows where it stopped, and after that nothing is shown.
    ui::View::animateWithDuration(0.35, [&] { box->setAlpha(0.5); });
    for (int turn = 0; turn < 6; ++turn)
        session.turn(0.1);
    EXPECT_EQ(sink.frames.size(), 5u);
}

// A double click whose first click pushes a screen that takes half a second of real time to
// build: the push starts with its first picture and is drawn for all its time, and the second
// click, read only after the work, falls within it and is ignored, however late it is read.
TEST_F(LiveSessionTest, APushStartsWithItsFirstPictureHoweverLongItsScreenTookToBuild) {
    auto pusher = std::make_shared<LiftAction>();
    auto arrived = std::make_shared<TouchLog>();
    auto navigation = ui::NavigationController::initWithRootViewController(screenOf(pusher));
    window->setRootViewController(navigation);
    pusher->onLift = [&] {
        navigation->pushViewController(screenOf(arrived), true);
        source.spend(0.5);
    };
    const ui::Point at{100, 300};
    source.at(1.00, InputEvent::finger(Kind::FingerDown, at));
    source.at(1.01, InputEvent::finger(Kind::FingerUp, at));
    source.at(1.09, InputEvent::finger(Kind::FingerDown, at));
    source.at(1.10, InputEvent::finger(Kind::FingerUp, at));
    source.at(1.20, plain(Kind::Screenshot));
    source.at(2.00, plain(Kind::Quit));

    LiveSession session(source, sink, options());
    session.run();

    EXPECT_EQ(pusher->entries.size(), 2u) << "the first click";
    EXPECT_TRUE(arrived->entries.empty()) << "the second click reached the arriving screen";
    // Pictures at the push's start (the click's time) and on through its 0.35 s.
    const auto from = std::find(sink.frames.begin(), sink.frames.end(), 1.01);
    ASSERT_NE(from, sink.frames.end());
    EXPECT_GE(std::count_if(from, sink.frames.end(), [](double t) { return t < 1.36; }), 4);
    EXPECT_GE(sink.frames.back(), 1.36);
    EXPECT_DOUBLE_EQ(loop.now(), 1.5) << "the clock goes on from the push's start";
    std::ifstream description(environment.sandbox() / "shots" / "screenshot-001.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(description), {}),
              std::string("the screen\n") + LiveSession::kDuringTransition);
}

TEST_F(LiveSessionTest, ScreenshotsTakeTheNextFreeNumberWithTheirDescriptionBeside) {
    const auto folder = environment.sandbox() / "shots";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "screenshot-001.png") << "kept";
    source.at(0.1, plain(Kind::Screenshot));
    source.at(0.2, plain(Kind::Screenshot));
    source.at(0.3, plain(Kind::Quit));

    LiveSession session(source, sink, options());
    session.run();

    for (const char* name : {"screenshot-002", "screenshot-003"}) {
        const auto png = folder / (std::string(name) + ".png");
        std::ifstream picture(png, std::ios::binary);
        std::string signature(8, '\0');
        picture.read(signature.data(), 8);
        EXPECT_EQ(signature, "\x89PNG\r\n\x1a\n") << png;
        std::ifstream description(folder / (std::string(name) + ".txt"));
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(description), {}), "the screen\n");
        EXPECT_NE(messages.str().find("Screenshot written to " + png.string()), std::string::npos)
            << messages.str();
    }
    std::ifstream kept(folder / "screenshot-001.png");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "kept");
}

}  // namespace
}  // namespace desktop
