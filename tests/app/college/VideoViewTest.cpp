/*
 * Tests the college video player view: whether a source plays from the cache or is streamed, play
 * and pause toggling, the end of a video, switching addresses, rotation between inline, small
 * floating window and full screen, touch gestures, and a rendered picture. The fixture builds a
 * key window with a full-screen container holding a full-screen host, and serves the directory of
 * kVideoPath under /videos on the local test server. makeView puts a player into host with a
 * Recorder as its delegate, so tests check both the view's state and the callbacks it made.
 * GestureTest adds a cached, ready view and fixes volume and brightness at 0.5 before each gesture
 * test.
 */
#include <cairo.h>

#include <cmath>
#include <filesystem>

#include "app/college/VTAVPlayer.h"
#include "app/college/VTGestureButton.h"
#include "app/college/VTPlayerControlBar.h"
#include "app/college/VTPlayerFloatingWindow.h"
#include "app/college/VTPlayerFullScreen.h"
#include "app/college/VTPlayerGestures.h"
#include "app/college/VTPlayerPlayback.h"
#include "app/college/VTVideoSource.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/core/NotificationCenter.h"
#include "platform/media/Player.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Application.h"
#include "platform/ui/Touch.h"
#include "platform/ui/TouchDispatch.h"
#include "platform/ui/Window.h"
#include "tests/app/college/CollegeTestSupport.h"
#include "tests/platform/media/MediaTestSupport.h"
#include "tests/support/HeldReplies.h"

namespace collegetest {
namespace {

using mediatest::pixels;
using mediatest::RotatingDelegate;

// Turns each delegate callback into a word in log, so a test can compare the whole sequence of
// calls in their order.
class Recorder : public VTAVPlayerDelegate {
  public:
    void vtPlayerPlayOrPause(bool paused) override { log.push_back(paused ? "paused" : "playing"); }
    void nextVTPlayer() override { log.push_back("next"); }
    void vtPlayerFullOrSmall(bool full) override { log.push_back(full ? "full" : "inline"); }
    std::vector<std::string> log;
};

// One finger on the window: hit-tested where it goes down, then moved and lifted there.
// A finger routed through the window as the screen would: hit-tested once, recognisers first.
class Finger {
  public:
    // Lays out first so the hit test uses current frames; the view found where the finger goes
    // down is kept for hit().
    Finger(const std::shared_ptr<ui::Window>& window, ui::Point at) : finger_(window) {
        window->layoutIfNeeded();
        hit_ = finger_.down(at);
    }
    void moveTo(ui::Point at) { finger_.moveTo(at); }
    void lift() { finger_.up(); }
    const std::shared_ptr<ui::View>& hit() const { return hit_; }

  private:
    ui::Finger finger_;
    std::shared_ptr<ui::View> hit_;
};

class VideoViewTest : public CollegeTest {
  protected:
    void SetUp() override {
        // Container and host are separate levels so a test can see the player move from host up to
        // container when it becomes a small window.
        ui::Application::shared().setDelegate(std::make_shared<RotatingDelegate>());
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
        container = std::make_shared<ui::View>(ui::Rect{0, 0, 375, 667});
        host = std::make_shared<ui::View>(ui::Rect{0, 0, 375, 667});
        window->addSubview(container);
        container->addSubview(host);
        // Serves the folder holding the reference video, so address names the same counter.mp4
        // that putVideoInCache copies.
        server.serveStatic("/videos", std::filesystem::path(kVideoPath).parent_path());
        address = server.baseUrl() + "/videos/counter.mp4";
    }
    // Delegate and timeout are set before setPlayerUrl, which already picks cache or stream: the
    // tests inspect videoSource() straight after this returns.
    std::shared_ptr<VTAVPlayer> makeView(const std::string& url) {
        auto made = VTAVPlayer::initWithFrame({0, 0, 375, 260});
        made->setDelegate(recorder);
        made->loaderTimeoutInterval = 5;
        host->addSubview(made);
        made->setPlayerUrl(url);
        return made;
    }
    // Returns waitFor's result, so a caller can ASSERT on it instead of hanging when the item
    // never becomes ReadyToPlay.
    bool waitReady(const std::shared_ptr<VTAVPlayer>& v) {
        return waitFor([&] {
            return v->playback()->vtPlayerItem()->status() == media::PlayerItemStatus::ReadyToPlay;
        });
    }
    // Overwrites any earlier entry, so a test that reuses a name always gets a complete copy of
    // the reference video.
    static void putVideoInCache(const std::string& name) {
        std::filesystem::create_directories(VTVideoCache::cacheFolder());
        std::filesystem::copy_file(kVideoPath, VTVideoCache::cacheFolder() / name,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // Gives an empty string when the button has no normal-state image, so comparisons against
    // "play" or "pause" fail instead of dereferencing null.
    std::string imageOf(const std::shared_ptr<ui::Button>& button) const {
        auto image = button->imageForState(ui::ControlState::Normal);
        return image ? image->name() : "";
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::View> container;
    std::shared_ptr<ui::View> host;
    std::shared_ptr<VTAVPlayer> view;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    std::string address;
};

TEST_F(VideoViewTest, ACompleteCachedFilePlaysWithoutDownloading) {
    // Cached under all of the address after its last "/", query included.
    putVideoInCache("counter.mp4?session=1");
    view = makeView(address + "?session=1");
    // A cache hit means an asset and no resource loader; touches stay off until the item is ready,
    // then come back on.
    EXPECT_FALSE(view->videoSource()->resourceLoader());
    EXPECT_TRUE(view->videoSource()->videoAsset());
    EXPECT_FALSE(view->isUserInteractionEnabled());
    ASSERT_TRUE(waitReady(view));
    EXPECT_TRUE(view->isUserInteractionEnabled());
    // No request reached the server at all: the file was read from the cache only.
    EXPECT_TRUE(server.requests().empty());
    EXPECT_NEAR(view->totalTime(), 6.0, 0.05);
    EXPECT_FALSE(view->loadingView()->isAnimating());
}

TEST_F(VideoViewTest, CacheEntriesThatAreNoVideoAreStreamedInstead) {
    struct Case {
        std::string address;
        std::function<void()> prepare;
    };
    // The cases, run in order: an empty file under the name, a directory in its place, a complete
    // copy cached as temp.mp4, and an address with nothing after its last "/". Each must end with
    // a resource loader and no asset.
    const Case cases[] = {
        {"/videos/counter.mp4", [] {
             std::filesystem::create_directories(VTVideoCache::cacheFolder());
             std::ofstream(VTVideoCache::cacheFolder() / "counter.mp4");  // empty
         }},
        {"/videos/counter.mp4", [] {
             std::filesystem::remove(VTVideoCache::cacheFolder() / "counter.mp4");
             std::filesystem::create_directories(VTVideoCache::cacheFolder() / "counter.mp4");
         }},
        {"/videos/temp.mp4", [] { putVideoInCache("temp.mp4"); }},
        {"/videos/", [] {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        c.prepare();
        view = makeView(server.baseUrl() + c.address);
        EXPECT_TRUE(view->videoSource()->resourceLoader());
        EXPECT_FALSE(view->videoSource()->videoAsset());
        view.reset();
    }
}

TEST_F(VideoViewTest, StreamingPlaysTheFilesFramesAndFillsTheCache) {
    view = makeView(address);
    ASSERT_TRUE(view->videoSource()->resourceLoader());
    ASSERT_TRUE(waitReady(view));
    // The stream writes the cache only some time after the item is ready, hence the wait before
    // comparing its bytes with the reference file.
    ASSERT_TRUE(waitFor([] { return std::filesystem::exists(cached("counter.mp4")); }));
    EXPECT_EQ(fileBytes(cached("counter.mp4")), fileBytes(kVideoPath));
    // A player on the file itself gives the frames the streamed view must match at start, after 2
    // s of play and after a seek.
    auto file = filePlayer();
    EXPECT_EQ(pixels(view->player()->currentItem()->currentFrame()),
              pixels(file->currentItem()->currentFrame()));

    view->play();
    file->play();
    ns::RunLoop::main().advance(2.0);
    // On the manual clock 2 s of advance move playback by exactly 2 s, hence the tight tolerance.
    EXPECT_NEAR(view->currentTime(), 2.0, 1e-6);
    EXPECT_EQ(pixels(view->player()->currentItem()->currentFrame()),
              pixels(file->currentItem()->currentFrame()));

    view->seekToTimeWithSeconds(3.5);
    file->seekToTime(media::Time::withSeconds(3.5));
    // Lets the two seeks complete before their frames are compared.
    pump();
    EXPECT_EQ(pixels(view->player()->currentItem()->currentFrame()),
              pixels(file->currentItem()->currentFrame()));
    view->pause();
    file->pause();

    // The next view of the address plays the copy.
    auto next = makeView(address);
    EXPECT_FALSE(next->videoSource()->resourceLoader());
    // The one request is the first view's stream; the second view added none.
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(VideoViewTest, PlayAndPauseBothToggleAndTheEndReturnsToTheStart) {
    putVideoInCache("counter.mp4");
    view = makeView(address);
    ASSERT_TRUE(waitReady(view));
    // play and pause both toggle: pause here starts playback and play below pauses it.
    view->pause();
    EXPECT_TRUE(view->playback()->isPlay()) << "pause on a paused view plays";
    EXPECT_EQ(imageOf(view->bottomMenuView()->playOrPauseBtn()), "pause");
    view->play();
    EXPECT_FALSE(view->playback()->isPlay()) << "play on a playing view pauses";
    view->play();

    // Another player's item ending changes nothing here.
    auto other = filePlayer();
    // The end notification of another player's item must be ignored; only the view's own item
    // ending stops it.
    ns::NotificationCenter::defaultCenter().postNotificationName(
        media::kPlayerItemDidPlayToEndTimeNotification, other->currentItem());
    pump();
    EXPECT_TRUE(view->playback()->isPlay());

    // The video lasts about 6 s, so 7 s runs past its end: it stops, its button shows "play" and
    // slider and time return to 0.
    ns::RunLoop::main().advance(7.0);
    pump();
    EXPECT_FALSE(view->playback()->isPlay());
    EXPECT_EQ(imageOf(view->bottomMenuView()->playOrPauseBtn()), "play");
    EXPECT_DOUBLE_EQ(view->bottomMenuView()->playSlider()->value(), 0);
    EXPECT_NEAR(view->currentTime(), 0, 1e-9);
    // Each toggle was reported; the stop at the end added nothing to the log.
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"playing", "paused", "playing"}))
        << "the end is not reported";
}

TEST_F(VideoViewTest, ASecondAddressPausesHidesTheBarAndWaitsForItsItem) {
    putVideoInCache("counter.mp4");
    putVideoInCache("second.mp4");
    view = makeView(address);
    ASSERT_TRUE(waitReady(view));
    auto bar = view->bottomMenuView();
    view->bottomMenuView()->showOrHideMenuView();
    view->play();
    auto firstPlayer = view->player();
    EXPECT_EQ(firstPlayer->timeObserverCountForTesting(), 1u);

    // A new address pauses at once, hides the bar, shows the loading indicator and turns touches
    // off until the new item is ready.
    view->setPlayerUrl(server.baseUrl() + "/videos/second.mp4");
    EXPECT_TRUE(view->bottomMenuView()->isMarkedHidden());
    EXPECT_TRUE(bar->isHidden());
    EXPECT_FALSE(view->playback()->isPlay());
    EXPECT_EQ(imageOf(view->bottomMenuView()->playOrPauseBtn()), "play");
    EXPECT_FALSE(view->isUserInteractionEnabled());
    EXPECT_TRUE(view->loadingView()->isAnimating());
    EXPECT_EQ(view->bottomMenuView(), bar) << "the controls are built once";
    // The time observer is removed from the first player, the one that added it, not from whatever
    // player the view holds now.
    EXPECT_EQ(firstPlayer->timeObserverCountForTesting(), 0u)
        << "removed from the player that registered it";

    ASSERT_TRUE(waitReady(view));
    EXPECT_TRUE(view->isUserInteractionEnabled());
    // Going inactive and back does not add a second observer.
    view->play();
    // Going inactive stops the player (rate 0) yet keeps isPlay true, so becoming active resumes;
    // it is posted twice to show a repeat adds no second observer.
    ns::NotificationCenter::defaultCenter().postNotificationName(
        "UIApplicationWillResignActiveNotification");
    EXPECT_EQ(view->player()->rate(), 0);
    EXPECT_TRUE(view->playback()->isPlay());
    ns::NotificationCenter::defaultCenter().postNotificationName(
        "UIApplicationDidBecomeActiveNotification");
    ns::NotificationCenter::defaultCenter().postNotificationName(
        "UIApplicationDidBecomeActiveNotification");
    EXPECT_EQ(view->player()->rate(), 1);
    EXPECT_EQ(view->player()->timeObserverCountForTesting(), 1u);
}

TEST_F(VideoViewTest, RotationSwitchesFullScreenAndLeavesTheSmallWindowFirst) {
    putVideoInCache("counter.mp4");
    view = makeView(address);
    ASSERT_TRUE(waitReady(view));
    view->addVTPlayerAutoMove();
    // The host scrolls the player's middle above the window's top edge.
    host->setFrame({0, -130, 375, 667});
    view->play();
    ns::RunLoop::main().advance(1.0);
    ASSERT_TRUE(view->floatingWindow()->isSmall());
    EXPECT_EQ(view->superview(), container) << "moved up one level";
    // The small window is 150 by 100, 10 points from the right and 50 from the bottom: x 375 - 160
    // = 215, y 667 - 150 = 517.
    EXPECT_EQ(view->frame(), (ui::Rect{375 - 160, 667 - 150, 150, 100}));
    ns::RunLoop::main().advance(2.0);
    EXPECT_EQ(view->superview(), container) << "entered once";

    // Landscape leaves the small window first, then fills the 667 by 375 screen with the status
    // bar hidden.
    ui::Application::shared().setDeviceOrientation(ui::Orientation::LandscapeLeft);
    EXPECT_FALSE(view->floatingWindow()->isSmall());
    EXPECT_TRUE(view->fullScreen()->isFull());
    EXPECT_EQ(view->frame(), (ui::Rect{0, 0, 667, 375}));
    EXPECT_TRUE(ui::Application::shared().isStatusBarHidden());
    EXPECT_EQ(view->bottomMenuView()->nextPlayerBtn()->frame().width, 30) << "the next button shows in full screen";

    // Face up is no interface orientation and keeps full screen; only portrait returns the view to
    // its inline 375 by 260 frame.
    ui::Application::shared().setDeviceOrientation(ui::Orientation::FaceUp);
    EXPECT_TRUE(view->fullScreen()->isFull());
    ui::Application::shared().setDeviceOrientation(ui::Orientation::Portrait);
    EXPECT_FALSE(view->fullScreen()->isFull());
    EXPECT_EQ(view->frame(), (ui::Rect{0, 0, 375, 260}));
    EXPECT_EQ(view->bottomMenuView()->nextPlayerBtn()->frame().width, 0);
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"playing", "full", "inline"}));
    view->pause();
}

class GestureTest : public VideoViewTest {
  protected:
    // A single tap acts only after the tap recogniser's interval has passed without a second tap.
    static double GestureButtonWindow() { return ui::TapGestureRecognizer::tapInterval(); }
    void SetUp() override {
        VideoViewTest::SetUp();
        putVideoInCache("counter.mp4");
        view = makeView(address);
        ASSERT_TRUE(waitReady(view));
        window->layoutIfNeeded();
        // Both start at 0.5 so each gesture case below can name exact expected values.
        ui::Application::shared().setSystemVolume(0.5);
        ui::Application::shared().setScreenBrightness(0.5);
    }
    // A finger from `from` by (dx, dy) in the view's own coordinates, in steps.
    void swipe(ui::Point from, double dx, double dy) {
        // The finger must land on the gesture surface; otherwise the swipe would test some other
        // view. It moves in four equal steps, and pump lets the release be handled.
        Finger finger(window, from);
        ASSERT_TRUE(std::dynamic_pointer_cast<VTGestureButton>(finger.hit()));
        for (int step = 1; step <= 4; ++step)
            finger.moveTo({from.x + dx * step / 4, from.y + dy * step / 4});
        finger.lift();
        pump();
    }
};

TEST_F(GestureTest, HorizontalSwipeSeeksOnReleaseWithinTheVideo) {
    struct Case {
        double dx, expectedSeconds;
    };
    // 600 points span the whole video; past either end stops there.
    const Case cases[] = {{300, 3.0}, {-900, 0.0}, {900, 6.0}, {20, 6.0}};
    for (const auto& c : cases) {
        // A dy of 5 keeps each swipe horizontal.
        swipe({187, 100}, c.dx, 5);
        EXPECT_NEAR(view->currentTime(), c.expectedSeconds, 0.05) << c.dx;
    }
}

// After the end the view stands at the start; a swipe then shows the picture and the time at
// its target at once, and play goes on from there.
TEST_F(GestureTest, AfterTheEndASwipeShowsItsTargetAndPlayGoesOnFromThere) {
    view->play();
    ns::RunLoop::main().advance(mediatest::kVideoSeconds + 1);
    pump();
    ASSERT_FALSE(view->playback()->isPlay());
    ASSERT_NEAR(view->currentTime(), 0, 1e-9);

    swipe({100, 100}, 200, 5);  // 600 points span the video: 200 points is 2 s
    auto reference = filePlayer();
    reference->seekToTime(media::Time::withSeconds(2));
    pump();
    EXPECT_NEAR(view->currentTime(), 2.0, 1e-6);
    EXPECT_EQ(pixels(view->playback()->vtPlayerItem()->currentFrame()),
              pixels(reference->currentItem()->currentFrame()));
    // The label shows the swipe's target before play resumes, as current/total in hours, minutes
    // and seconds.
    EXPECT_EQ(view->bottomMenuView()->timeLabel()->text(), "00:00:02/00:00:06");

    view->play();
    ns::RunLoop::main().advance(1.0);
    EXPECT_NEAR(view->currentTime(), 3.0, 1e-6);
    EXPECT_EQ(view->bottomMenuView()->timeLabel()->text(), "00:00:03/00:00:06");
    view->pause();
}

TEST_F(GestureTest, ATapShowsOrHidesTheBarOnceNoSecondTapCameAndADoubleTapPlays) {
    // A tap here is one finger down and straight up at the same point.
    auto tap = [&](ui::Point at) { Finger(window, at).lift(); };
    tap({187, 100});
    EXPECT_TRUE(view->bottomMenuView()->isMarkedHidden()) << "a single tap waits for a second one";
    ns::RunLoop::main().advance(GestureButtonWindow());
    EXPECT_FALSE(view->bottomMenuView()->isMarkedHidden());
    EXPECT_FALSE(view->bottomMenuView()->isHidden());

    tap({187, 100});
    tap({187, 100});
    ns::RunLoop::main().advance(1.0);
    EXPECT_TRUE(view->playback()->isPlay()) << "the double tap plays";
    EXPECT_FALSE(view->bottomMenuView()->isMarkedHidden()) << "and shows or hides nothing";

    // Taps on the bar are the bar's: no hiding, no pausing.
    tap({290, 240});
    tap({290, 240});
    ns::RunLoop::main().advance(1.0);
    EXPECT_FALSE(view->bottomMenuView()->isMarkedHidden());
    EXPECT_TRUE(view->playback()->isPlay());
    view->pause();
}

TEST_F(GestureTest, VerticalSwipeChangesVolumeOnTheLeftAndBrightnessOnTheRight) {
    auto& app = ui::Application::shared();
    struct Case {
        double x, dy, volume, brightness;
    };
    // Cases run in order on the same view; x 50 is the left half of 375 points, x 300 the right.
    // Volume moves by -dy / 300: 30 down gives 0.5 - 0.1 = 0.4 and 90 up gives 0.4 + 0.3 = 0.7.
    // Brightness keeps its own value from 0.5: 60 up gives 0.7.
    const Case cases[] = {
        {50, 30, 0.4, 0.5},     // left half down: quieter
        {50, -90, 0.7, 0.5},    // left half up: louder
        {50, -900, 1.0, 0.5},   // clamped
        {300, -60, 1.0, 0.7},   // right half up: brighter
        {300, 900, 1.0, 0.0},   // clamped
        {300, 20, 1.0, 0.0},    // too short to count
    };
    for (const auto& c : cases) {
        swipe({c.x, 120}, 0, c.dy);
        EXPECT_NEAR(app.systemVolume(), c.volume, 1e-9) << c.x << " " << c.dy;
        EXPECT_NEAR(app.screenBrightness(), c.brightness, 1e-9) << c.x << " " << c.dy;
    }
    EXPECT_NEAR(view->currentTime(), 0, 1e-9) << "no vertical swipe seeks";
}

TEST_F(GestureTest, TheFirstDecisiveMoveDecidesTheDirection) {
    // (30, 40) is horizontal; (29, 40) vertical.
    Finger finger(window, {100, 100});
    // The first move decides horizontal, so the later 160 points down change no volume; the 30
    // points across seek 30 / 600 of 6 s, 0.3 s.
    finger.moveTo({130, 140});
    finger.moveTo({130, 300});
    finger.lift();
    pump();
    EXPECT_NEAR(view->currentTime(), 0.3, 0.05) << "seeks by the horizontal travel only";
    EXPECT_NEAR(ui::Application::shared().systemVolume(), 0.5, 1e-9);

    Finger second(window, {100, 100});
    second.moveTo({129, 140});
    second.lift();
    pump();
    // The second finger's first move decides vertical, so its 40 points down lower volume by 40 /
    // 300 and do not seek.
    EXPECT_NEAR(ui::Application::shared().systemVolume(), 0.5 - 40.0 / 300, 1e-9);
}

TEST_F(VideoViewTest, SwipesOverAnUnknownDurationSeekNowhere) {
    // A server that never answers while the test runs: the item stays unknown, its duration
    // too.
    test::HeldReplies neverAnswered;
    // Held replies never answer, so the duration stays unknown.
    server.route("/videos/slow.mp4", neverAnswered.handler());
    view = makeView(server.baseUrl() + "/videos/slow.mp4");
    view->layoutIfNeeded();
    // Touches go straight to the gesture handler, without the window or hit testing.
    view->gestures()->touchesBeganWithPoint({100, 100});
    view->gestures()->touchesMoveWithPoint({400, 100});
    view->gestures()->touchesEndWithPoint({400, 100});
    // With no known duration the swipe computes no rate and seeks nowhere.
    EXPECT_EQ(view->gestures()->startVideoRate(), 0);
    EXPECT_EQ(view->gestures()->currentRate(), 0);
    EXPECT_TRUE(std::isnan(view->totalTime()));
    EXPECT_FALSE(view->bottomMenuView()->loadProgressView()->progress() > 0);
}

TEST_F(VideoViewTest, ScreenWithThePlayerShowingAPicture) {
    putVideoInCache("counter.mp4");
    view = makeView(address);
    ASSERT_TRUE(waitReady(view));
    view->seekToTimeWithSeconds(2.0);
    view->bottomMenuView()->showOrHideMenuView();
    ns::RunLoop::main().advance(0.5);
    const std::filesystem::path out = std::filesystem::path(VANTORO_TEST_OUTPUT_DIR) / "video_view.png";
    std::filesystem::create_directories(out.parent_path());
    ASSERT_TRUE(render::renderWindowToPng(*window, out, 2));
    // Besides the file written for viewing, a scale-1 render gives one point per pixel for the
    // middle of the picture.
    const render::Bitmap bitmap = render::renderWindow(*window, 1);
    // The picture fills the view's middle: not the black of an empty player.
    const ui::Color pixel = bitmap.pixel(187, 120);
    EXPECT_GT(pixel.r + pixel.g + pixel.b, 0.3);
}

}  // namespace
}  // namespace collegetest
