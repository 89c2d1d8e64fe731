/*
 * Tests media::VideoPlayerController inside a visible window. It covers full screen driven by
 * rotation, the screen lock kept in UserDefaults, buttons tapped through the window, playback of a
 * video served by a local fixture server, behaviour after the end, and how a load failure is
 * reported. SetUp installs a RotatingDelegate, a key window and a 375×667 host view. makePlayer
 * records each callback in `events`, which tests compare in order. Helpers tap a view at its
 * centre, wait for a failure or for all of a video's bytes, and check that the failure label lies
 * inside the player's area.
 */
#include "tests/platform/media/MediaTestSupport.h"

#include "platform/media/VideoPlayerController.h"
#include "platform/media/VideoPlayerView.h"
#include "platform/ui/Window.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>

namespace mediatest {
namespace {

using ui::Orientation;

class VideoPlayerControllerTest : public MediaTest {
  protected:
    // Each test starts with a fresh delegate whose allowRotation field decides whether the
    // interface follows the device.
    void SetUp() override {
        MediaTest::SetUp();
        ui::Application::shared().setDelegate(std::make_shared<RotatingDelegate>());
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
        host = std::make_shared<ui::View>(ui::Rect{0, 0, 375, 667});
        window->addSubview(host);
    }

    // The inline frame is 375×260; at full screen the view becomes 667×375.
    std::shared_ptr<media::VideoPlayerController> makePlayer() {
        auto player = media::VideoPlayerController::initWithFrame({0, 0, 375, 260});
        player->onGoBack = [this] { events.push_back("back"); };
        player->onWillEnterFullScreen = [this] { events.push_back("full"); };
        player->onWillLeaveFullScreen = [this] { events.push_back("inline"); };
        player->showInView(host);
        return player;
    }

    void tap(const std::shared_ptr<ui::View>& view) {
        // Layout runs first so that bounds and conversions reflect the current frame, for example
        // right after going full screen.
        window->layoutIfNeeded();
        const ui::Rect b = view->bounds();
        // Converting to nullptr gives window coordinates. A 44×44 button, for instance, is tapped
        // at its own (22, 22).
        window->sendTap(view->convertPointToView({b.width / 2, b.height / 2}, nullptr));
    }

    // This static_cast relies on the controller's view being a VideoPlayerView.
    static media::VideoPlayerView& viewOf(const media::VideoPlayerController& p) {
        return static_cast<media::VideoPlayerView&>(*p.view());
    }
    static media::VideoPlayerView& viewOf(const std::shared_ptr<media::VideoPlayerController>& p) {
        return viewOf(*p);
    }

    // Plays `url`, runs `rightAfterPlay`, waits until the player says the video failed and lets
    // the loop run 2 s more; answers how often it said so.
    int failuresOfPlaying(media::VideoPlayerController& player, const std::string& url,
                          const std::function<void()>& rightAfterPlay) {
        int failures = 0;
        // The callback captures this frame's counter by reference, so it is cleared before
        // returning.
        player.onFailedToLoad = [&] { ++failures; };
        player.playVideoItem({"", url});
        rightAfterPlay();
        test::require(ns::RunLoop::main().waitUntil([&] { return failures > 0; }, 10),
                      "the video failed to load");
        // The extra 2 s give a second, duplicate failure report time to show up in the count.
        ns::RunLoop::main().advance(2.0);
        pump();
        player.onFailedToLoad = nullptr;
        return failures;
    }

    // Whether the player shows "视频加载失败" over its picture, wholly inside its frame.
    bool showsFailure(media::VideoPlayerController& player) {
        window->layoutIfNeeded();
        auto& view = viewOf(player);
        const auto& label = view.failureLabel;
        // A hidden label, or any other text, counts as not showing the failure.
        if (label->isHidden() || label->text() != "视频加载失败") return false;
        // Both rects are in window coordinates. The text must have a width and lie wholly inside
        // the player's area.
        const ui::Rect area = view.convertRectToView(view.bounds(), nullptr);
        const ui::Rect text = label->convertRectToView(label->bounds(), nullptr);
        return text.width > 0 && text.x >= area.x && text.y >= area.y &&
               text.maxX() <= area.maxX() && text.maxY() <= area.maxY();
    }

    // The test video as a server hands it out, by byte ranges.
    std::string servedVideo() {
        // One server per fixture is started on first use. The route copies the file's bytes once,
        // into its lambda.
        if (!video) {
            video = std::make_unique<test::FixtureServer>();
            video->route("/counter.mp4", [bytes = fileBytes(kVideoPath)](
                                             const test::RecordedRequest& r) {
                return rangeReply(r, bytes);
            });
        }
        return video->baseUrl() + "/counter.mp4";
    }

    // Plays the served video and waits until all of its bytes are here.
    void playServedVideo(media::VideoPlayerController& player, const std::string& title) {
        player.playVideoItem({title, servedVideo()});
        auto item = player.player()->currentItem();
        ASSERT_TRUE(ns::RunLoop::main().waitUntil(
            [&] {
                // length() > 0 is required, because with a zero length contains(0, 0) would pass
                // before anything arrived.
                return item->status() == media::PlayerItemStatus::ReadyToPlay &&
                       item->asset()->bytes()->length() > 0 &&
                       item->asset()->bytes()->contains(0, item->asset()->bytes()->length());
            },
            10));
        pump();
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::View> host;
    std::vector<std::string> events;
    std::unique_ptr<test::FixtureServer> video;
};

TEST_F(VideoPlayerControllerTest, DeviceRotationSwitchesFullScreenAndBack) {
    auto player = makePlayer();
    EXPECT_EQ(ui::Application::shared().statusBarStyle(), 1);

    // In landscape the view swaps to 667×375 and the status bar hides.
    ui::Application::shared().setDeviceOrientation(Orientation::LandscapeLeft);
    EXPECT_TRUE(player->isFullScreen());
    EXPECT_EQ(player->view()->frame(), (ui::Rect{0, 0, 667, 375}));
    EXPECT_TRUE(ui::Application::shared().isStatusBarHidden());

    ui::Application::shared().setDeviceOrientation(Orientation::FaceUp);
    EXPECT_TRUE(player->isFullScreen()) << "face up changes nothing";

    ui::Application::shared().setDeviceOrientation(Orientation::Portrait);
    EXPECT_FALSE(player->isFullScreen());
    EXPECT_EQ(player->view()->frame(), (ui::Rect{0, 0, 375, 260}));
    EXPECT_FALSE(ui::Application::shared().isStatusBarHidden());
    // Entering and leaving full screen each fire their callback exactly once.
    EXPECT_EQ(events, (std::vector<std::string>{"full", "inline"}));
}

TEST_F(VideoPlayerControllerTest, ScreenLockIgnoresRotationAndIsRemembered) {
    auto player = makePlayer();
    // Tapping the lock stores 1 under the defaults key, and that is what a new player reads back.
    tap(viewOf(player).lockButton);
    EXPECT_TRUE(player->isScreenLocked());
    EXPECT_EQ(ns::UserDefaults::standard().integerForKey(
                  media::VideoPlayerController::kScreenLockDefaultsKey),
              1);
    // While locked, turning the device fires no callback and leaves the interface and the window
    // frame unchanged.
    ui::Application::shared().setDeviceOrientation(Orientation::LandscapeRight);
    EXPECT_FALSE(player->isFullScreen());
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(ui::Application::shared().interfaceOrientation(), Orientation::Portrait)
        << "the screen stays as the player does";
    EXPECT_EQ(window->frame(), (ui::Rect{0, 0, 375, 667}));

    ui::Application::shared().setDeviceOrientation(Orientation::Portrait);
    // The next player picks up the stored lock; unlocking it lets rotation work again.
    auto next = makePlayer();
    EXPECT_TRUE(next->isScreenLocked());
    next->setScreenLocked(false);
    ui::Application::shared().setDeviceOrientation(Orientation::LandscapeRight);
    EXPECT_TRUE(next->isFullScreen());
}

TEST_F(VideoPlayerControllerTest, FullScreenButtonTurnsTheDeviceAndBackLeavesOnlyWhenInline) {
    auto player = makePlayer();
    // The full-screen button forces the interface to LandscapeRight.
    tap(viewOf(player).fullScreenButton);
    EXPECT_TRUE(player->isFullScreen());
    EXPECT_EQ(ui::Application::shared().interfaceOrientation(), Orientation::LandscapeRight);
    EXPECT_EQ(player->view()->frame(), (ui::Rect{0, 0, 667, 375}));

    tap(viewOf(player).backButton);
    EXPECT_FALSE(player->isFullScreen());
    EXPECT_EQ(ui::Application::shared().interfaceOrientation(), Orientation::Portrait);
    EXPECT_EQ(events, (std::vector<std::string>{"full", "inline"}));

    // At full screen, back only leaves full screen; inline, it fires onGoBack.
    tap(viewOf(player).backButton);
    EXPECT_EQ(events.back(), "back");
}

// The lock holds against the device, not against the player's own buttons.
TEST_F(VideoPlayerControllerTest, WhileLockedTheButtonsStillTurnTheScreen) {
    auto player = makePlayer();
    player->setScreenLocked(true);
    ui::Application::shared().setDeviceOrientation(Orientation::LandscapeRight);
    ASSERT_EQ(ui::Application::shared().interfaceOrientation(), Orientation::Portrait);
    tap(viewOf(player).fullScreenButton);
    EXPECT_EQ(ui::Application::shared().interfaceOrientation(), Orientation::LandscapeRight);
    EXPECT_EQ(player->view()->frame(), (ui::Rect{0, 0, 667, 375}));
    // A locked player at full screen stays there when the device turns upright.
    ui::Application::shared().setDeviceOrientation(Orientation::Portrait);
    EXPECT_TRUE(player->isFullScreen());
    EXPECT_EQ(ui::Application::shared().interfaceOrientation(), Orientation::LandscapeRight);

    tap(viewOf(player).backButton);
    EXPECT_FALSE(player->isFullScreen());
    EXPECT_EQ(ui::Application::shared().interfaceOrientation(), Orientation::Portrait);
    EXPECT_EQ(player->view()->frame(), (ui::Rect{0, 0, 375, 260}));

    // Out of the window, a locked player keeps nothing.
    player->view()->removeFromSuperview();
    // Once the player is out of the window, the lock no longer holds the interface.
    ui::Application::shared().setDeviceOrientation(Orientation::LandscapeLeft);
    EXPECT_EQ(ui::Application::shared().interfaceOrientation(), Orientation::LandscapeLeft);
}

// A screen that allows landscape only once it has appeared: the player, shown on a device
// already held sideways, is at full screen at once and covers the screen when it turns.
TEST_F(VideoPlayerControllerTest, ShownOnADeviceHeldSidewaysItCoversTheScreenOnceItTurns) {
    auto delegate = std::static_pointer_cast<RotatingDelegate>(ui::Application::shared().delegate());
    // The delegate refuses rotation, so the device is sideways while the interface stays portrait.
    delegate->allowRotation = false;
    ui::Application::shared().setDeviceOrientation(Orientation::LandscapeLeft);
    ASSERT_EQ(ui::Application::shared().interfaceOrientation(), Orientation::Portrait);

    auto player = makePlayer();
    EXPECT_TRUE(player->isFullScreen());
    delegate->allowRotation = true;
    // Once rotation is allowed, the interface catches up and the player fills the landscape
    // screen.
    ui::Application::shared().attemptRotationToDeviceOrientation();
    EXPECT_EQ(player->view()->frame(), (ui::Rect{0, 0, 667, 375}));

    ui::Application::shared().setDeviceOrientation(Orientation::Portrait);
    EXPECT_FALSE(player->isFullScreen());
    EXPECT_EQ(player->view()->frame(), (ui::Rect{0, 0, 375, 260}));
    EXPECT_EQ(events, (std::vector<std::string>{"full", "inline"}));
}

TEST_F(VideoPlayerControllerTest, PlaysTheItemAtOnceAndStopsWhenLeaving) {
    auto player = makePlayer();
    playServedVideo(*player, "第一课");
    ASSERT_TRUE(player->player());
    EXPECT_EQ(player->player()->rate(), 1);
    ns::RunLoop::main().advance(1.0);
    // The label shows the current time and the duration as hh:mm:ss, and the slider's value is in
    // seconds.
    EXPECT_EQ(viewOf(player).timeLabel->text(), "00:00:01/00:00:06");
    EXPECT_EQ(viewOf(player).titleLabel->text(), "第一课");
    EXPECT_NEAR(viewOf(player).slider->value(), 1.0, 1e-6);

    const auto shown = viewOf(player).displayedFrame();
    ASSERT_TRUE(shown);
    // backAction drops the AVPlayer-like player but keeps the last displayed frame.
    player->backAction();
    EXPECT_FALSE(player->player());
    // The page slides away with the last picture, not a black area.
    EXPECT_EQ(viewOf(player).displayedFrame(), shown);
    EXPECT_EQ(events, (std::vector<std::string>{"back"}));
    std::weak_ptr<media::VideoPlayerController> weak = player;
    player.reset();
    // After the test's reference is released the controller is freed, so nothing else kept it
    // alive.
    EXPECT_TRUE(weak.expired());
}

// After the end, a seek shows the picture and the time at its target at once, and play plays
// on from there; play at the end starts again from the beginning.
TEST_F(VideoPlayerControllerTest, AfterTheEndSeeksShowTheirTargetAndPlayGoesOnFromThere) {
    // Where a finger on the slider chooses about 2 s.
    auto aboutTwo = [](const ui::Slider& slider) {
        double x = 0;
        // The scan moves right in 0.5 px steps until the slider's value reaches 2 s. If it never
        // does, x stops at the slider's width.
        while (x < slider.bounds().width && slider.valueForX(x) < 2.0)
            x += 0.5;
        return ui::Point{x, slider.bounds().height / 2};
    };
    // A finger on the slider, moved there and still down.
    auto dragSliderToAboutTwo = [aboutTwo](media::VideoPlayerController& player) {
        auto& slider = *viewOf(player).slider;
        // Tracking starts on the thumb and moves to about 2 s. The value the slider picks, not
        // exactly 2, becomes the target.
        slider.beginTracking(slider.thumbRect().center());
        slider.continueTracking(aboutTwo(slider));
        return slider.value();
    };
    struct Case {
        const char* name;
        std::function<double(media::VideoPlayerController&)> seekToAboutTwo;
        std::function<void(media::VideoPlayerController&)> release;
    };
    const Case cases[] = {
        {"by program",
         [](media::VideoPlayerController& player) {
             player.player()->seekToTime(media::Time::withSeconds(2));
             return 2.0;
         },
         [](media::VideoPlayerController&) {}},
        // What shows while the finger is still down is checked before it lifts.
        {"by slider", dragSliderToAboutTwo,
         [aboutTwo](media::VideoPlayerController& player) {
             auto& slider = *viewOf(player).slider;
             slider.endTracking(aboutTwo(slider));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto player = makePlayer();
        playServedVideo(*player, "第一课");
        // Running past the duration reaches the end, which pauses the player.
        ns::RunLoop::main().advance(kVideoSeconds + 1);
        pump();
        ASSERT_EQ(player->player()->rate(), 0) << "the end pauses";
        EXPECT_EQ(viewOf(*player).timeLabel->text(), "00:00:06/00:00:06");

        const double target = c.seekToAboutTwo(*player);
        pump();
        // A file player seeked to the same target gives the reference picture.
        auto reference = filePlayer();
        reference->seekToTime(media::Time::withSeconds(target));
        pump();
        EXPECT_NEAR(player->player()->currentTime().seconds(), target, 1e-6);
        EXPECT_EQ(pixels(player->player()->currentItem()->currentFrame()),
                  pixels(reference->currentItem()->currentFrame()));
        EXPECT_EQ(viewOf(*player).timeLabel->text(), "00:00:02/00:00:06");
        EXPECT_NEAR(viewOf(*player).slider->value(), target, 1e-6);
        // The program case has nothing to release; the slider case lifts the finger at the same
        // point.
        c.release(*player);
        pump();
        EXPECT_NEAR(player->player()->currentTime().seconds(), target, 1e-6);

        // Play goes on from the target, so one second later the time is target + 1.
        player->playOrPauseAction();
        ns::RunLoop::main().advance(1.0);
        EXPECT_NEAR(player->player()->currentTime().seconds(), target + 1, 1e-6);
        EXPECT_EQ(viewOf(*player).timeLabel->text(), "00:00:03/00:00:06");

        // Played to the end again, play starts from the beginning.
        ns::RunLoop::main().advance(kVideoSeconds);
        pump();
        ASSERT_EQ(player->player()->rate(), 0);
        // At the end again, play restarts from 0, giving 0.5 s after half a second.
        player->playOrPauseAction();
        ns::RunLoop::main().advance(0.5);
        EXPECT_NEAR(player->player()->currentTime().seconds(), 0.5, 1e-6);
        player->stop();
    }
}

TEST_F(VideoPlayerControllerTest, AVideoThatCannotBePlayedStopsTheSpinnerAndSaysSoOnce) {
    test::FixtureServer server;
    const std::string garbage(4096, 'x');
    server.route("/broken.mp4",
                 [garbage](const test::RecordedRequest& r) { return rangeReply(r, garbage); });
    struct Case {
        const char* name;
        std::string url;
    };
    // The three failures are an empty address, an unrouted path the server refuses, and 4096 bytes
    // of 'x' that cannot decode.
    const Case cases[] = {
        {"no address", ""},
        {"an error reply", server.baseUrl() + "/missing.mp4"},
        {"bytes that do not decode", server.baseUrl() + "/broken.mp4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto player = makePlayer();
        // The spinner must be running right after play, and the failure must be reported exactly
        // once.
        EXPECT_EQ(failuresOfPlaying(*player, c.url,
                                    [&] { EXPECT_TRUE(viewOf(*player).spinner->isAnimating()); }),
                  1);
        EXPECT_FALSE(viewOf(*player).spinner->isAnimating());
        EXPECT_TRUE(showsFailure(*player));
        player->stop();
    }
}

// The failure is shown in the player's own area, over its black picture, inline and full
// screen alike; the bars stay usable over it, and the next item takes the text away.
TEST_F(VideoPlayerControllerTest, AVideoThatCannotBePlayedSaysSoInItsOwnAreaWithItsBarsUsable) {
    auto player = makePlayer();
    EXPECT_FALSE(showsFailure(*player)) << "nothing to say before an item fails";
    // The ".missing" suffix gives a path the server has no route for.
    ASSERT_EQ(failuresOfPlaying(*player, servedVideo() + ".missing", [] {}), 1);
    EXPECT_TRUE(showsFailure(*player));

    tap(viewOf(player).fullScreenButton);
    EXPECT_TRUE(player->isFullScreen());
    EXPECT_EQ(player->view()->frame(), (ui::Rect{0, 0, 667, 375}));
    EXPECT_TRUE(showsFailure(*player));
    tap(viewOf(player).backButton);
    EXPECT_FALSE(player->isFullScreen());
    EXPECT_TRUE(showsFailure(*player));
    tap(viewOf(player).backButton);
    EXPECT_EQ(events, (std::vector<std::string>{"full", "inline", "back"}));

    // Playing an item that loads hides the failure label again.
    playServedVideo(*player, "");
    EXPECT_TRUE(viewOf(player).failureLabel->isHidden());
    player->stop();
}

// The address a server gives is only ever fetched: a file's address in any spelling, a bare path
// and a FIFO fail the item as a broken video would, the main loop goes on, and no descriptor of
// the process ever names the file.
TEST_F(VideoPlayerControllerTest, AServerGivenAddressThatIsNotHttpNeverOpensALocalFile) {
    const auto folder = ns::Sandbox::tmp() / "local video";
    std::filesystem::create_directories(folder);
    const auto video = folder / "counter.mp4";
    std::filesystem::copy_file(kVideoPath, video);
    const auto fifo = folder / "fifo.mp4";
    // The FIFO has no writer, so a blocking open for reading would hang whatever called it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string path = video.string();
    // Every byte except '/' is percent-encoded: "/tmp" becomes "/%74%6D%70". hex[4] holds '%', two
    // digits and the terminating NUL.
    auto everyLetterEscaped = [](const std::string& text) {
        std::string escaped;
        for (unsigned char c : text) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            escaped += c == '/' ? std::string("/") : std::string(hex);
        }
        return escaped;
    };
    struct Case {
        std::string url;
        std::filesystem::path file;
    };
    const Case cases[] = {
        {media::fileURLWithPath(path), video},
        {"FILE://localhost" + path, video},
        {"File:" + path, video},
        {path, video},
        {"file://" + everyLetterEscaped(path), video},
        {fifo.string(), fifo},
        {media::fileURLWithPath(fifo.string()), fifo},
    };
    // Whether any descriptor of this process names `file`.
    auto held = [](const std::filesystem::path& file) {
        // The error_code overloads keep an unreadable /proc from throwing; on error the loop runs
        // zero times.
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
            std::error_code unreadable;
            // Reading an fd entry's link gives the path that the descriptor names.
            if (std::filesystem::read_symlink(entry.path(), unreadable) == file) return true;
        }
        return false;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto player = makePlayer();
        // The loop runs on: a timer set right after the call fires.
        bool fired = false;
        EXPECT_EQ(failuresOfPlaying(*player, c.url,
                                    [&] {
                                        EXPECT_FALSE(held(c.file));
                                        ns::RunLoop::main().performAfterDelay(
                                            0.5, [&] { fired = true; });
                                    }),
                  1);
        EXPECT_TRUE(fired);
        EXPECT_EQ(player->player()->currentItem()->status(), media::PlayerItemStatus::Failed);
        EXPECT_FALSE(player->player()->currentItem()->currentFrame());
        EXPECT_FALSE(held(c.file));
        // No reader ever opened the FIFO: a writer that will not wait finds none.
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        EXPECT_EQ(writer, -1);
        EXPECT_EQ(errno, ENXIO);
        if (writer >= 0) ::close(writer);
        player->stop();
    }
}

}  // namespace
}  // namespace mediatest
