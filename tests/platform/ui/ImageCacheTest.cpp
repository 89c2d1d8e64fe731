#include "platform/ui/ImageCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/BackgroundPool.h"
#include "platform/core/RunLoop.h"
#include "platform/core/testing/ScopedStandIn.h"
#include "platform/foundation/Sandbox.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/ButtonWebImage.h"
#include "platform/ui/ImageViewWebImage.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/ImageTesting.h"
#include "tests/platform/ui/OversizedPictures.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/HeldReplies.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using test::RecordedRequest;
using test::RouteReply;
using ui::ImageViewWebImage::setImageWithURL;
using uitest::pixelWidth;
using uitest::pngBytes;

ns::RunLoop& loop() {
    return ns::RunLoop::main();
}

ui::ImageCache& cache() {
    return ui::ImageCache::shared();
}

// A reply that the server holds back until the test lets it go.
class Gate {
  public:
    void open() {
        if (!opened_) promise_.set_value();
        opened_ = true;
    }
    ~Gate() { open(); }
    test::FixtureServer::Handler handler(std::string body) {
        return [future = future_, body](const RecordedRequest&) {
            future.wait();
            return RouteReply{200, body};
        };
    }

  private:
    std::promise<void> promise_;
    std::shared_future<void> future_ = promise_.get_future().share();
    bool opened_ = false;
};

class ImageCacheTest : public ::testing::Test {
  protected:
    // Loads a test gave up on are cancelled; any other request still in flight fails the test.
    void TearDown() override { cache().reset(); }

    std::string url(const std::string& path) const { return server.baseUrl() + path; }
    static bool waitFor(const std::function<bool()>& done) { return loop().waitUntil(done, 10); }

    test::Environment environment;
    std::shared_ptr<ui::Image> placeholder = ui::Image::fromPngData(pngBytes(1, 1));
    // Declared last, so its handlers are released (gates opened) before it stops.
    test::FixtureServer server;
};

TEST_F(ImageCacheTest, ShowsThePlaceholderAtOnceThenTheImageSetOnTheMainLoop) {
    server.route("/a.png", RouteReply{200, pngBytes(4, 3)});
    auto view = std::make_shared<ui::ImageView>();
    std::thread::id answeredOn;
    std::string error = "not answered";
    setImageWithURL(view, url("/a.png"), placeholder,
                    [&](const std::shared_ptr<ui::Image>&, const std::string& why) {
                        answeredOn = std::this_thread::get_id();
                        error = why;
                    });

    EXPECT_EQ(view->image(), placeholder);
    ASSERT_TRUE(waitFor([&] { return view->image() != placeholder; }));
    EXPECT_EQ(pixelWidth(*view->image()), 4);
    EXPECT_EQ(answeredOn, std::this_thread::get_id());
    EXPECT_EQ(error, "");
    EXPECT_EQ(server.requests("/a.png").front().method, "GET");
}

TEST_F(ImageCacheTest, LaterLoadsComeFromMemoryAtOnceThenFromDiskWithoutAnotherDownload) {
    const auto bytes = pngBytes(5, 5);
    server.route("/a.png", RouteReply{200, bytes});
    auto first = std::make_shared<ui::ImageView>();
    setImageWithURL(first, url("/a.png"));
    ASSERT_TRUE(waitFor([&] { return first->image() != nullptr; }));

    const auto stored = cache().diskPathForURL(url("/a.png"));
    EXPECT_EQ(stored.parent_path(), ns::Sandbox::caches() / "ImageCache");
    EXPECT_EQ(fs::file_size(stored), bytes.size());
    EXPECT_EQ(cache().getDiskCount(), 1u);
    EXPECT_EQ(cache().getSize(), bytes.size());

    auto fromMemory = std::make_shared<ui::ImageView>();
    setImageWithURL(fromMemory, url("/a.png"), placeholder);
    EXPECT_EQ(fromMemory->image(), first->image()) << "a memory hit lands before the call returns";

    cache().clearMemory();
    auto fromDisk = std::make_shared<ui::ImageView>();
    setImageWithURL(fromDisk, url("/a.png"), placeholder);
    EXPECT_EQ(fromDisk->image(), placeholder);
    ASSERT_TRUE(waitFor([&] { return fromDisk->image() != placeholder; }));
    EXPECT_EQ(pixelWidth(*fromDisk->image()), 5);
    EXPECT_EQ(server.requests("/a.png").size(), 1u);
}

TEST_F(ImageCacheTest, AJpegPictureLandsFromTheDownloadAndFromDisk) {
    std::ifstream in(std::string(VANTORO_UI_FIXTURES) + "/red.jpg", std::ios::binary);
    const std::string jpeg((std::istreambuf_iterator<char>(in)), {});
    ASSERT_FALSE(jpeg.empty());
    server.route("/photo.jpg", RouteReply{200, jpeg});
    for (const bool fromDisk : {false, true}) {
        auto view = std::make_shared<ui::ImageView>();
        setImageWithURL(view, url("/photo.jpg"), placeholder);
        ASSERT_TRUE(waitFor([&] { return view->image() != placeholder; })) << fromDisk;
        EXPECT_EQ(pixelWidth(*view->image()), 6) << fromDisk;
        cache().clearMemory();
    }
    EXPECT_EQ(server.requests("/photo.jpg").size(), 1u);
}

TEST_F(ImageCacheTest, ASlowFirstAddressAnsweredAfterAFastSecondLeavesTheSecondImage) {
    Gate gate;
    server.route("/slow.png", gate.handler(pngBytes(2, 2)));
    server.route("/fast.png", RouteReply{200, pngBytes(3, 3)});
    auto view = std::make_shared<ui::ImageView>();
    // Another view waits for the slow image too, so its download goes on and lands.
    auto other = std::make_shared<ui::ImageView>();
    setImageWithURL(view, url("/slow.png"), placeholder);
    setImageWithURL(other, url("/slow.png"));
    ASSERT_TRUE(waitFor([&] { return server.requests("/slow.png").size() == 1; }));

    setImageWithURL(view, url("/fast.png"), placeholder);
    EXPECT_EQ(view->image(), placeholder);
    ASSERT_TRUE(waitFor([&] { return view->image() != placeholder; }));
    EXPECT_EQ(pixelWidth(*view->image()), 3);

    gate.open();
    ASSERT_TRUE(waitFor([&] { return other->image() != nullptr; }));
    EXPECT_EQ(pixelWidth(*view->image()), 3);
    EXPECT_EQ(ui::ImageViewWebImage::loadingURL(view), "");
}

TEST_F(ImageCacheTest, ASupersededDownloadThatNobodyWaitsForIsCancelled) {
    Gate gate;
    server.route("/slow.png", gate.handler(pngBytes(2, 2)));
    auto view = std::make_shared<ui::ImageView>();
    bool firstAnswered = false;
    setImageWithURL(
        view, url("/slow.png"), nullptr,
        [&](const std::shared_ptr<ui::Image>&, const std::string&) { firstAnswered = true; });
    ASSERT_TRUE(waitFor([&] { return server.requests("/slow.png").size() == 1; }));
    EXPECT_EQ(ui::ImageViewWebImage::loadingURL(view), url("/slow.png"));

    ui::ImageViewWebImage::cancelCurrentImageLoad(view);
    EXPECT_EQ(cache().downloadCount(), 0u);
    EXPECT_EQ(cache().pendingLoadCount(), 0u);
    EXPECT_EQ(net::HttpClient::shared().inFlightCount(), 0u);
    gate.open();
    ASSERT_TRUE(waitFor([&] { return server.answered("/slow.png") == 1; }));
    loop().runPending();
    EXPECT_FALSE(firstAnswered);
    EXPECT_EQ(view->image(), nullptr);
}

TEST_F(ImageCacheTest, ConcurrentLoadsOfOneAddressShareOneDownload) {
    Gate gate;
    server.route("/shared.png", gate.handler(pngBytes(6, 2)));
    auto first = std::make_shared<ui::ImageView>();
    setImageWithURL(first, url("/shared.png"));
    ASSERT_TRUE(waitFor([&] { return server.requests("/shared.png").size() == 1; }));

    // Joining while the download is on the network.
    auto second = std::make_shared<ui::ImageView>();
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    setImageWithURL(second, url("/shared.png"));
    ui::ButtonWebImage::setImageWithURL(button, url("/shared.png"), ui::ControlState::Normal);
    int plainAnswers = 0;
    cache().loadImage(url("/shared.png"),
                      [&](const std::shared_ptr<ui::Image>& image, const std::string&) {
                          if (image) ++plainAnswers;
                      });
    EXPECT_EQ(cache().downloadCount(), 1u);

    gate.open();
    ASSERT_TRUE(waitFor([&] { return plainAnswers == 1; }));
    EXPECT_EQ(first->image(), second->image());
    EXPECT_EQ(button->imageForState(ui::ControlState::Normal), first->image());
    ASSERT_NE(first->image(), nullptr);
    EXPECT_EQ(server.requests("/shared.png").size(), 1u);
}

TEST_F(ImageCacheTest, AFailedLoadLeavesThePlaceholderAndStoresNothing) {
    struct Case {
        const char* name;
        RouteReply reply;
    };
    RouteReply dropped;
    dropped.dropConnection = true;
    const Case cases[] = {
        {"missing", RouteReply{404, "no such picture"}},
        {"not a picture", RouteReply{200, "<html>picture</html>"}},
        {"connection dropped", dropped},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string("/") + c.name;
        server.route(path, c.reply);
        auto view = std::make_shared<ui::ImageView>();
        std::string error;
        bool answered = false;
        setImageWithURL(view, url(path), placeholder,
                        [&](const std::shared_ptr<ui::Image>& image, const std::string& why) {
                            answered = true;
                            error = why;
                            EXPECT_EQ(image, nullptr);
                        });
        ASSERT_TRUE(waitFor([&] { return answered; }));
        EXPECT_EQ(view->image(), placeholder);
        EXPECT_NE(error, "");
        EXPECT_EQ(cache().imageFromMemoryCache(url(path)), nullptr);
    }
    EXPECT_EQ(cache().getDiskCount(), 0u);
}

// Any picture address in any reply can carry one of these: a 311-byte JPEG took the app to
// 2.2 GB, a PNG of 20000 x 20000 to 1.3 GB.
TEST_F(ImageCacheTest, APictureOverThePixelBudgetLeavesThePlaceholderAndCostsNoMemory) {
    const struct {
        const char* path;
        std::string bytes;
    } cases[] = {
        {"/claims.jpg", uitest::jpegClaiming(30000, 30000)},
        {"/claims.png", uitest::pngClaiming(30000, 30000)},
        // Every row there: decoded, it would take 256 MB.
        {"/whole.png", uitest::transparentPng(8192, 8192)},
    };
    uitest::resetPeakResident();
    const double before = uitest::peakResidentMegabytes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        server.route(c.path, RouteReply{200, c.bytes});
        auto view = std::make_shared<ui::ImageView>();
        bool answered = false;
        setImageWithURL(view, url(c.path), placeholder,
                        [&](const std::shared_ptr<ui::Image>& image, const std::string&) {
                            answered = true;
                            EXPECT_EQ(image, nullptr);
                        });
        ASSERT_TRUE(waitFor([&] { return answered; }));
        EXPECT_EQ(view->image(), placeholder);
    }
    EXPECT_EQ(cache().getDiskCount(), 0u);
    // The test program itself (with the sanitizers and the browser engine) is past 150 MB
    // before it starts; what counts is what the pictures add.
    EXPECT_LT(uitest::peakResidentMegabytes() - before, 32) << "MB over " << before;
}

// A picture address can answer with any number of bytes (three banners of 700 MB took the app to
// 2.89 GB): a body over the limit is stopped as soon as its reply says so, and a picture of
// just the limit still lands.
TEST_F(ImageCacheTest, ADownloadOverTheByteLimitIsStoppedAndLeavesThePlaceholder) {
    const std::string picture = pngBytes(16, 16);
    RouteReply hanging{200, std::string(1 << 20, 'x')};
    // Announces a megabyte, sends ten bytes and holds the rest back for ever.
    hanging.stallAfterBytes = 10;
    const struct {
        const char* path;
        RouteReply reply;
        uint64_t limit;
        bool lands;
    } cases[] = {
        {"/exactly.png", RouteReply{200, picture}, picture.size(), true},
        {"/one-over.png", RouteReply{200, picture}, picture.size() - 1, false},
        {"/hanging.png", hanging, 64 * 1024, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        cache().setMaxDownloadBytes(c.limit);
        server.route(c.path, c.reply);
        auto view = std::make_shared<ui::ImageView>();
        bool answered = false;
        std::string error;
        setImageWithURL(view, url(c.path), placeholder,
                        [&](const std::shared_ptr<ui::Image>&, const std::string& why) {
                            answered = true;
                            error = why;
                        });
        ASSERT_TRUE(waitFor([&] { return answered; }));
        if (c.lands) {
            EXPECT_EQ(error, "");
            EXPECT_EQ(pixelWidth(*view->image()), 16);
            continue;
        }
        EXPECT_EQ(error, "the picture is larger than the download limit");
        EXPECT_EQ(view->image(), placeholder);
        EXPECT_EQ(cache().imageFromMemoryCache(url(c.path)), nullptr);
        EXPECT_FALSE(fs::exists(cache().diskPathForURL(url(c.path))));
        // The transfer itself is stopped, not read to its end.
        ASSERT_TRUE(waitFor([] { return net::HttpClient::shared().openTransferCount() == 0; }));
    }
}

// Pictures on every slot held 1.2 GB: what views keep costs the budget. Pixels not drawn since
// the pass before are let go, least recently drawn first; a view keeps its image, which decodes
// its stored file again when it is drawn, and what was drawn since the last pass stays.
TEST_F(ImageCacheTest, DecodedPicturesStayWithinTheBudgetWhileEveryViewKeepsItsImage) {
    constexpr int kSide = 64;
    constexpr size_t kPictureBytes = kSide * kSide * 4;
    cache().setMaxMemoryCost(3 * kPictureBytes);
    const ui::Color colors[] = {ui::Color::rgb(255, 0, 0), ui::Color::rgb(0, 255, 0),
                                ui::Color::rgb(0, 0, 255), ui::Color::rgb(255, 255, 0),
                                ui::Color::rgb(0, 255, 255), ui::Color::rgb(255, 0, 255)};
    std::vector<std::shared_ptr<ui::ImageView>> views;
    for (size_t i = 0; i < std::size(colors); ++i) {
        const std::string path = "/slot" + std::to_string(i) + ".png";
        server.route(path, RouteReply{200, pngBytes(kSide, kSide, colors[i])});
        views.push_back(std::make_shared<ui::ImageView>());
        setImageWithURL(views.back(), url(path), placeholder);
    }
    ASSERT_TRUE(waitFor([&] {
        return std::all_of(views.begin(), views.end(),
                           [&](const auto& view) { return view->image() != placeholder; });
    }));
    // Two passes: the first keeps what arrived since the one before.
    loop().runPending();
    loop().runPending();
    EXPECT_LE(cache().decodedBytes(), 3 * kPictureBytes);
    // The downloads finish in any order, so which ones left is not known; how many is.
    size_t keptInMemory = 0;
    for (size_t i = 0; i < views.size(); ++i) {
        if (cache().imageFromMemoryCache(url("/slot" + std::to_string(i) + ".png"))) ++keptInMemory;
    }
    EXPECT_LE(keptInMemory, 3u) << "pictures past the budget left memory";

    // Drawing each one again brings its own pixels back, even once the store was cleared (as
    // the settings screen's cache cleaning does): the bytes they came from stay with them.
    cache().clearDisk();
    for (size_t i = 0; i < views.size(); ++i) {
        SCOPED_TRACE(i);
        const auto color = uitest::pixelAt(*views[i]->image(), kSide / 2, kSide / 2);
        EXPECT_EQ(color, colors[i]);
    }
    // All drawn since the last pass: the next one keeps them, the one after lets go again.
    EXPECT_EQ(cache().decodedBytes(), views.size() * kPictureBytes);
    loop().runPending();
    EXPECT_EQ(cache().decodedBytes(), views.size() * kPictureBytes);
    loop().runPending();
    EXPECT_LE(cache().decodedBytes(), 3 * kPictureBytes);
    EXPECT_EQ(server.requests("/slot0.png").size(), 1u) << "nothing was downloaded again";

    // Views that go take their pixels along, and so does the memory cache.
    views.clear();
    cache().clearMemory();
    EXPECT_EQ(cache().decodedBytes(), 0u);
}

TEST_F(ImageCacheTest, ADownloadStillGoingAfterAMinuteFailsAndLeavesThePlaceholder) {
    Gate gate;
    server.route("/slow.png", gate.handler(pngBytes(2, 2)));
    auto view = std::make_shared<ui::ImageView>();
    std::string error;
    bool answered = false;
    setImageWithURL(view, url("/slow.png"), placeholder,
                    [&](const std::shared_ptr<ui::Image>& image, const std::string& why) {
                        answered = true;
                        error = why;
                        EXPECT_EQ(image, nullptr);
                    });
    ASSERT_TRUE(waitFor([&] { return server.requests("/slow.png").size() == 1; }));
    loop().advance(59.9);
    EXPECT_FALSE(answered);
    loop().advance(0.1);
    ASSERT_TRUE(waitFor([&] { return answered; }));
    EXPECT_EQ(error, "The request timed out.");
    EXPECT_EQ(view->image(), placeholder);
    gate.open();
}

TEST_F(ImageCacheTest, WithoutAPlaceholderTheOldImageIsClearedAtOnce) {
    auto view = std::make_shared<ui::ImageView>(placeholder);
    bool answered = false;
    setImageWithURL(view, "", nullptr, [&](const std::shared_ptr<ui::Image>&, const std::string&) {
        answered = true;
    });
    EXPECT_EQ(view->image(), nullptr);
    EXPECT_TRUE(answered) << "an address that is no web address fails at once";
}

TEST_F(ImageCacheTest, EachButtonStateAndItsBackgroundAreTargetsOfTheirOwn) {
    server.route("/normal.png", RouteReply{200, pngBytes(7, 7)});
    server.route("/selected.png", RouteReply{200, pngBytes(8, 8)});
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    ui::ButtonWebImage::setImageWithURL(button, url("/normal.png"), ui::ControlState::Normal,
                                        placeholder);
    ui::ButtonWebImage::setBackgroundImageWithURL(button, url("/selected.png"),
                                                  ui::ControlState::Selected);
    EXPECT_EQ(button->imageForState(ui::ControlState::Normal), placeholder);

    ASSERT_TRUE(waitFor([&] {
        return button->imageForState(ui::ControlState::Normal) != placeholder &&
               button->backgroundImageForState(ui::ControlState::Selected) != nullptr;
    }));
    EXPECT_EQ(pixelWidth(*button->imageForState(ui::ControlState::Normal)), 7);
    EXPECT_EQ(pixelWidth(*button->backgroundImageForState(ui::ControlState::Selected)), 8);
}

TEST_F(ImageCacheTest, AViewThatGoesTakesItsLoadAlongButNotOneOthersShare) {
    Gate gate;
    server.route("/a.png", gate.handler(pngBytes(2, 2)));
    auto leaving = std::make_shared<ui::ImageView>();
    auto staying = std::make_shared<ui::ImageView>();
    std::weak_ptr<ui::ImageView> gone = leaving;
    bool completed = false;
    setImageWithURL(
        leaving, url("/a.png"), placeholder,
        [&](const std::shared_ptr<ui::Image>&, const std::string&) { completed = true; });
    setImageWithURL(staying, url("/a.png"));
    ASSERT_TRUE(waitFor([&] { return server.requests("/a.png").size() == 1; }));

    leaving.reset();
    EXPECT_TRUE(gone.expired()) << "a load does not keep its view alive";
    loop().runPending();
    EXPECT_EQ(cache().pendingLoadCount(), 1u);
    EXPECT_EQ(cache().downloadCount(), 1u);

    staying.reset();
    loop().runPending();
    EXPECT_EQ(cache().pendingLoadCount(), 0u);
    EXPECT_EQ(cache().downloadCount(), 0u);
    EXPECT_EQ(net::HttpClient::shared().inFlightCount(), 0u) << "nobody waits: the download stops";
    EXPECT_FALSE(completed);
}

// A picture is fetched for a view that can be seen. Once its view has left the window (its
// screen was left, covered, or its tab put away), the held download is cancelled and frees its
// connection; a view that shares the download and is still shown keeps it going. Back in the
// window, the view asks again and shows the picture.
TEST_F(ImageCacheTest, APictureOfAViewThatLeftTheWindowIsCancelledAndAskedAgainWhenItIsBack) {
    for (const bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "another shown view waits for it too" : "only the view that left");
        cache().reset();
        test::HeldReplies held;
        const std::string path = shared ? "/shared.png" : "/alone.png";
        server.route(path, held.handler());
        auto window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
        auto screen = std::make_shared<ui::View>();
        window->addSubview(screen);
        auto leaving = std::make_shared<ui::ImageView>();
        screen->addSubview(leaving);
        auto staying = std::make_shared<ui::ImageView>();
        window->addSubview(staying);
        bool completed = false;
        setImageWithURL(leaving, url(path), placeholder,
                        [&](const std::shared_ptr<ui::Image>&, const std::string&) { completed = true; });
        if (shared) setImageWithURL(staying, url(path));
        ASSERT_TRUE(held.waitForArrivals(1));
        loop().runPending();

        screen->removeFromSuperview();
        loop().runPending();
        EXPECT_EQ(cache().pendingLoadCount(), shared ? 1u : 0u);
        EXPECT_EQ(cache().downloadCount(), shared ? 1u : 0u);
        EXPECT_EQ(net::HttpClient::shared().inFlightCount(), shared ? 1u : 0u);
        EXPECT_EQ(ui::ImageViewWebImage::loadingURL(leaving), url(path))
            << "the view still waits for its picture";

        window->addSubview(screen);
        loop().runPending();
        if (!shared) {
            ASSERT_TRUE(held.waitForArrivals(2)) << "asked again once back";
        }
        held.release(shared ? 0 : 1, {200, pngBytes(3, 2)});
        ASSERT_TRUE(waitFor([&] { return completed; }));
        ASSERT_TRUE(leaving->image());
        EXPECT_EQ(pixelWidth(*leaving->image()), 3);
        if (!shared) held.release(0, {200, pngBytes(3, 2)});
        ASSERT_TRUE(waitFor([] { return net::HttpClient::shared().openTransferCount() == 0; }));
    }
}

// Where a picture's view stands decides whether its download goes out: a view in a tree that
// is out of every window (the rows of a tab put away before its list arrived, a screen that was
// left) or beneath a full-screen presented page keeps no connection, and asks for its picture
// once it is shown again; a view under a message box still shows, and a view of no tree at
// all, never shown, is fetched as it is.
TEST_F(ImageCacheTest, OnlyPicturesOfViewsThatCanBeShownGoToTheWire) {
    enum class Stands { InAPutAwayTab, LeftItsWindow, UnderAFullScreenPage, UnderAMessageBox, InNoTree };
    struct Case {
        Stands stands;
        const char* path;
        bool onTheWire;  // after the view took its place
    };
    for (const Case& c : {Case{Stands::InAPutAwayTab, "/put-away.png", false},
                          Case{Stands::LeftItsWindow, "/left.png", false},
                          Case{Stands::UnderAFullScreenPage, "/covered.png", false},
                          Case{Stands::UnderAMessageBox, "/under-message.png", true},
                          Case{Stands::InNoTree, "/no-tree.png", true}}) {
        SCOPED_TRACE(c.path);
        cache().reset();
        test::HeldReplies held;
        server.route(c.path, held.handler());
        auto window = std::make_shared<ui::Window>();
        auto root = std::make_shared<ui::ViewController>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        auto tab = std::make_shared<ui::View>();
        auto list = std::make_shared<ui::View>();
        tab->addSubview(list);
        auto picture = std::make_shared<ui::ImageView>();
        const bool shownFirst = c.stands != Stands::InAPutAwayTab && c.stands != Stands::InNoTree;
        if (shownFirst) {
            root->view()->addSubview(tab);
            list->addSubview(picture);
        }
        bool completed = false;
        setImageWithURL(picture, url(c.path), placeholder,
                        [&](const std::shared_ptr<ui::Image>&, const std::string&) { completed = true; });
        // A row is configured before it joins its list, in the same pass.
        if (c.stands == Stands::InAPutAwayTab) list->addSubview(picture);
        if (shownFirst) ASSERT_TRUE(held.waitForArrivals(1));
        const auto page = c.stands == Stands::UnderAMessageBox
                              ? ui::AlertController::alertControllerWithTitle(
                                    std::nullopt, "消息", ui::AlertController::Style::Alert)
                              : std::make_shared<ui::ViewController>();
        switch (c.stands) {
            case Stands::LeftItsWindow:
                tab->removeFromSuperview();
                break;
            case Stands::UnderAFullScreenPage:
            case Stands::UnderAMessageBox:
                root->presentViewController(page, true);
                break;
            default:
                break;
        }
        loop().runPending();
        // The disk lookups have ended: whatever was to go out has gone.
        ASSERT_TRUE(ns::BackgroundPool::shared().waitUntilWorkDone(10));
        loop().runPending();

        EXPECT_EQ(net::HttpClient::shared().inFlightCount(), c.onTheWire ? 1u : 0u);
        EXPECT_EQ(cache().downloadCount(), c.onTheWire ? 1u : 0u);
        if (c.onTheWire) {
            ASSERT_TRUE(held.waitForArrivals(1));
            held.release(0, {200, pngBytes(3, 2)});
        } else {
            EXPECT_EQ(ui::ImageViewWebImage::loadingURL(picture), url(c.path))
                << "the view still waits for its picture";
            if (c.stands == Stands::UnderAFullScreenPage) {
                root->dismissViewController(true);
            } else {
                root->view()->addSubview(tab);
            }
            loop().runPending();
            const size_t before = shownFirst ? 1 : 0;
            ASSERT_TRUE(held.waitForArrivals(before + 1)) << "asked for once shown";
            held.release(before, {200, pngBytes(3, 2)});
            if (before) held.release(0, {200, pngBytes(3, 2)});
        }
        ASSERT_TRUE(waitFor([&] { return completed; }));
        ASSERT_TRUE(picture->image());
        EXPECT_EQ(pixelWidth(*picture->image()), 3);
        ASSERT_TRUE(waitFor([] { return net::HttpClient::shared().openTransferCount() == 0; }));
        if (page->presentingViewController()) root->dismissViewController(false);
    }
}

// Every list asks for its first page twice, and the second reply configures the rows again with
// the same pictures: a view bound again to the address it waits for keeps that download. Bound
// to another address, it drops the first.
TEST_F(ImageCacheTest, ABindingAgainToTheSameAddressKeepsItsDownloadAndAnotherAddressReplacesIt) {
    for (const bool sameAddress : {true, false}) {
        SCOPED_TRACE(sameAddress ? "the same address" : "another address");
        cache().reset();
        cache().clearDisk();
        test::HeldReplies held;
        server.route("/first.png", held.handler());
        server.route("/second.png", RouteReply{200, pngBytes(5, 5)});
        auto window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
        auto cell = std::make_shared<ui::ImageView>();
        window->addSubview(cell);
        std::vector<std::string> answered;
        auto answer = [&](const char* binding) {
            return [&answered, binding](const std::shared_ptr<ui::Image>& image, const std::string&) {
                if (image) answered.push_back(binding);
            };
        };
        setImageWithURL(cell, url("/first.png"), placeholder, answer("first"));
        ASSERT_TRUE(held.waitForArrivals(1));

        const std::string again = sameAddress ? "/first.png" : "/second.png";
        setImageWithURL(cell, url(again), placeholder, answer("again"));
        EXPECT_EQ(cell->image(), placeholder);
        ASSERT_TRUE(ns::BackgroundPool::shared().waitUntilWorkDone(10));
        loop().runPending();
        if (sameAddress) {
            EXPECT_EQ(net::HttpClient::shared().inFlightCount(), 1u);
            EXPECT_EQ(cache().downloadCount(), 1u);
            held.release(0, {200, pngBytes(3, 2)});
        }
        ASSERT_TRUE(waitFor([&] { return !answered.empty(); }));
        EXPECT_EQ(answered, std::vector<std::string>{"again"});
        EXPECT_EQ(pixelWidth(*cell->image()), sameAddress ? 3 : 5);
        EXPECT_EQ(held.arrivals(), 1u) << "one request for the first address";
        if (!sameAddress) {
            // The first download was stopped: nothing of it is on the wire any more.
            EXPECT_EQ(cache().downloadCount(), 0u);
            ASSERT_TRUE(waitFor([] { return net::HttpClient::shared().openTransferCount() == 0; }));
            held.release(0, {200, pngBytes(3, 2)});
        }
    }
}

// A file under a picture's name that is larger than a download may be is none of the cache's:
// it is not read (a sparse gigabyte there once took the app to a gigabyte), the picture comes
// from the network and its file is replaced. A file of just the limit is still a hit.
TEST_F(ImageCacheTest, AStoredFileLargerThanADownloadMayBeIsAMissAndIsReplaced) {
    const std::string stored = pngBytes(40, 40);
    const std::string served = pngBytes(2, 2);
    const uint64_t defaultLimit = cache().maxDownloadBytes();
    struct Case {
        const char* path;
        uint64_t fileSize;  // 0: the stored picture itself
        uint64_t limit;
        bool hit;
    };
    for (const Case& c : {Case{"/at-the-limit.png", 0, stored.size(), true},
                          Case{"/one-over.png", 0, stored.size() - 1, false},
                          Case{"/sparse.png", defaultLimit + 1, defaultLimit, false}}) {
        SCOPED_TRACE(c.path);
        cache().reset();
        cache().setMaxDownloadBytes(c.limit);
        server.route(c.path, RouteReply{200, served});
        const auto file = cache().diskPathForURL(url(c.path));
        fs::create_directories(file.parent_path());
        {
            std::ofstream out(file, std::ios::binary);
            out << stored;
        }
        if (c.fileSize != 0) fs::resize_file(file, c.fileSize);

        auto view = std::make_shared<ui::ImageView>();
        setImageWithURL(view, url(c.path), placeholder);
        ASSERT_TRUE(waitFor([&] { return view->image() != placeholder; }));
        EXPECT_EQ(pixelWidth(*view->image()), c.hit ? 40 : 2);
        EXPECT_EQ(server.requests(c.path).size(), c.hit ? 0u : 1u);
        EXPECT_EQ(fs::file_size(file), c.hit ? stored.size() : served.size());
    }
}

// A load cancelled while its disk lookup is under way, then asked for again, joins that lookup:
// one request goes out, and cancelling the load stops it.
TEST_F(ImageCacheTest, AnAddressHasOneLookupOrDownloadAtATimeAndEachCanBeStopped) {
    test::HeldReplies held;
    server.route("/again.png", held.handler());
    // One thread, held, so that the disk lookup waits until the test lets it go.
    ns::testing::ScopedStandIn<ns::BackgroundPool> pool(std::make_unique<ns::BackgroundPool>(1));
    std::promise<void> letGo;
    pool.get().post([held = letGo.get_future().share()] { held.wait(); });

    const auto first = cache().loadImage(url("/again.png"), nullptr);
    cache().cancel(first);
    int answers = 0;
    std::shared_ptr<ui::Image> answer;
    const auto second = cache().loadImage(
        url("/again.png"), [&](const std::shared_ptr<ui::Image>& image, const std::string&) {
            ++answers;
            answer = image;
        });
    EXPECT_EQ(pool.get().pendingCount(), 2u) << "the second load joined the first lookup";
    letGo.set_value();
    ASSERT_TRUE(pool.get().waitUntilWorkDone(10));
    loop().runPending();
    EXPECT_EQ(net::HttpClient::shared().inFlightCount(), 1u);
    EXPECT_EQ(cache().downloadCount(), 1u);

    // Cancelled, the one download frees its connection; asked again, it goes out once more.
    ASSERT_TRUE(held.waitForArrivals(1));
    cache().cancel(second);
    EXPECT_EQ(net::HttpClient::shared().inFlightCount(), 0u);
    EXPECT_EQ(cache().downloadCount(), 0u);
    cache().loadImage(url("/again.png"),
                      [&](const std::shared_ptr<ui::Image>& image, const std::string&) {
                          ++answers;
                          answer = image;
                      });
    ASSERT_TRUE(held.waitForArrivals(2));
    held.release(1, {200, pngBytes(2, 2)});
    ASSERT_TRUE(waitFor([&] { return answers == 1; }));
    EXPECT_NE(answer, nullptr);
    held.release(0, {200, pngBytes(2, 2)});
    ASSERT_TRUE(waitFor([] { return net::HttpClient::shared().openTransferCount() == 0; }));
    EXPECT_EQ(answers, 1);
}

// A picture still on its way when the application ends is needed by nobody: its download
// stops then, and the end does not wait for it.
TEST_F(ImageCacheTest, EndingTheApplicationStopsThePicturesStillOnTheirWay) {
    Gate gate;
    server.route("/a.png", gate.handler(pngBytes(2, 2)));
    auto shown = std::make_shared<ui::ImageView>();
    bool completed = false;
    setImageWithURL(shown, url("/a.png"), placeholder,
                    [&](const std::shared_ptr<ui::Image>&, const std::string&) { completed = true; });
    ASSERT_TRUE(waitFor([&] { return server.requests("/a.png").size() == 1; }));
    ASSERT_EQ(cache().downloadCount(), 1u);

    ui::Application::shared().terminate();
    EXPECT_EQ(cache().downloadCount(), 0u);
    EXPECT_EQ(net::HttpClient::shared().inFlightCount(), 0u);
    gate.open();
    loop().runPending();
    EXPECT_FALSE(completed);
}

// A decode that ends after its cache moved on (it was reset, it went with its test, or its
// sandbox was removed) writes nothing: no file into a store nobody uses any more, no removed
// folder made again.
TEST_F(ImageCacheTest, ADecodeThatEndsAfterItsCacheMovedOnWritesNothing) {
    enum class Then { Reset, CacheGone, SandboxRemoved };
    for (const Then then : {Then::Reset, Then::CacheGone, Then::SandboxRemoved}) {
        SCOPED_TRACE(static_cast<int>(then));
        Gate gate;
        server.route("/late.png", gate.handler(pngBytes(3, 3)));
        // One thread, held while the reply arrives, so that its decode waits behind.
        ns::testing::ScopedStandIn<ns::BackgroundPool> pool(
            std::make_unique<ns::BackgroundPool>(1));
        auto late = std::make_unique<ui::ImageCache>("Late");
        const fs::path root = ns::Sandbox::root();
        const fs::path file = late->diskPathForURL(url("/late.png"));
        int answers = 0;
        std::shared_ptr<ui::Image> answer;
        const size_t asked = server.requests("/late.png").size();
        late->loadImage(url("/late.png"),
                        [&](const std::shared_ptr<ui::Image>& image, const std::string&) {
                            ++answers;
                            answer = image;
                        });
        ASSERT_TRUE(waitFor([&] { return server.requests("/late.png").size() == asked + 1; }));
        std::promise<void> letGo;
        pool.get().post([held = letGo.get_future().share()] { held.wait(); });
        gate.open();
        ASSERT_TRUE(waitFor([&] { return pool.get().pendingCount() == 2; }));

        switch (then) {
            case Then::Reset:
                late->reset();
                break;
            case Then::CacheGone:
                late.reset();
                break;
            case Then::SandboxRemoved:
                fs::remove_all(root);
                break;
        }
        letGo.set_value();
        ASSERT_TRUE(pool.get().waitUntilWorkDone(10));
        loop().runPending();

        EXPECT_EQ(pool.get().pendingCount(), 0u);
        EXPECT_FALSE(fs::exists(file));
        if (then == Then::SandboxRemoved) {
            EXPECT_FALSE(fs::exists(root)) << "the removed sandbox stays removed";
            // The cache itself still wanted the picture: it is answered from the download.
            EXPECT_EQ(answers, 1);
            EXPECT_NE(answer, nullptr);
            ns::Sandbox::setRoot(root);
        } else {
            EXPECT_EQ(answers, 0);
        }
    }
}

// Disk clean-up

class ImageCacheCleanUpTest : public ImageCacheTest {
  protected:
    fs::path store() const { return cache().diskCachePath(); }

    static void write(const fs::path& path, size_t bytes = 10) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << std::string(bytes, 'x');
    }
    static void age(const fs::path& path, std::chrono::hours hours) {
        fs::last_write_time(path, fs::file_time_type::clock::now() - hours);
    }
    // Something the app must never touch, outside the caches.
    fs::path outside() const { return ns::Sandbox::documents() / "keep"; }
};

TEST_F(ImageCacheCleanUpTest, RemovesExpiredEntriesAndForeignEntriesButNeverFollowsALink) {
    write(store() / "old");
    age(store() / "old", std::chrono::hours(24 * 8));
    write(store() / "fresh");
    write(outside() / "file");
    fs::create_symlink(outside() / "file", store() / "link-to-file");
    fs::create_directories(store() / "folder");
    fs::create_directory_symlink(outside(), store() / "folder" / "link-to-folder");
    write(store() / "folder" / "inner");
    EXPECT_EQ(cache().getDiskCount(), 2u) << "links and folders are not entries";
    EXPECT_EQ(cache().getSize(), 20u);

    cache().cleanDisk();
    EXPECT_FALSE(fs::exists(store() / "old"));
    EXPECT_TRUE(fs::exists(store() / "fresh"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(store() / "link-to-file")));
    EXPECT_FALSE(fs::exists(store() / "folder"));
    EXPECT_TRUE(fs::exists(outside() / "file"));
    EXPECT_EQ(cache().getSize(), 10u);

    cache().clearDisk();
    EXPECT_EQ(cache().getDiskCount(), 0u);
    EXPECT_TRUE(fs::exists(outside() / "file"));
}

TEST_F(ImageCacheCleanUpTest, AStoreThatIsALinkIsRemovedItselfAndNotFollowed) {
    write(outside() / "old");
    age(outside() / "old", std::chrono::hours(24 * 30));
    fs::create_directories(store().parent_path());
    fs::create_directory_symlink(outside(), store());
    EXPECT_EQ(cache().getSize(), 0u);

    cache().cleanDisk();
    EXPECT_FALSE(fs::exists(fs::symlink_status(store())));
    EXPECT_TRUE(fs::exists(outside() / "old"));
}

TEST_F(ImageCacheCleanUpTest, OverTheSizeLimitTheOldestGoUntilHalfTheLimitIsLeft) {
    for (int i = 0; i < 4; ++i) {
        write(store() / std::to_string(i), 100);
        age(store() / std::to_string(i), std::chrono::hours(4 - i));  // 3 is the newest
    }
    cache().setMaxCacheSize(250);
    cache().cleanDisk();
    cache().setMaxCacheSize(0);
    EXPECT_FALSE(fs::exists(store() / "0"));
    EXPECT_FALSE(fs::exists(store() / "1"));
    EXPECT_FALSE(fs::exists(store() / "2"));
    EXPECT_TRUE(fs::exists(store() / "3"));
}

TEST_F(ImageCacheCleanUpTest,
       CleaningAfterTheCachesWereEmptiedChangesNothingAndLaterLoadsStoreAgain) {
    server.route("/a.png", RouteReply{200, pngBytes(2, 2)});
    fs::remove_all(ns::Sandbox::caches());
    fs::create_directories(ns::Sandbox::caches());
    cache().cleanDisk();
    EXPECT_FALSE(fs::exists(store()));

    auto view = std::make_shared<ui::ImageView>();
    setImageWithURL(view, url("/a.png"));
    ASSERT_TRUE(waitFor([&] { return view->image() != nullptr; }));
    EXPECT_EQ(cache().getDiskCount(), 1u);
}

}  // namespace
