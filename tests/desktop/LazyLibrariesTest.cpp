// The heavy libraries (the browser engine, FFmpeg, SDL2) are mapped into the app's process by
// the first web page, the first video and the first window, and not before: what the process
// has mapped is read from /proc/self/maps.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/ModuleLibrary.h"
#include "platform/desktop/PhoneWindow.h"
#include "platform/media/Player.h"
#include "platform/media/PlayerItem.h"
#include "platform/media/UrlAsset.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "tests/app/frame/FrameTestSupport.h"

namespace {

// Each heavy library with the module that opens it, by the start of the file's name.
const std::map<std::string, std::vector<std::string>>& families() {
    static const std::map<std::string, std::vector<std::string>> names = {
        {"web engine", {"libWPEWebKit", "libWPEBackend", "libwpe-", "libvantoro_web_wpe"}},
        {"FFmpeg",
         {"libavcodec", "libavformat", "libavutil", "libswscale", "libswresample",
          "libvantoro_media_ffmpeg"}},
        {"SDL2", {"libSDL2", "libvantoro_media_sdl", "libvantoro_desktop_sdl"}},
    };
    return names;
}

// The families this process has mapped, each with the files that show it.
std::map<std::string, std::set<std::string>> mappedFamilies() {
    std::map<std::string, std::set<std::string>> mapped;
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        const size_t slash = line.rfind('/');
        if (slash == std::string::npos) continue;
        const std::string file = line.substr(slash + 1);
        for (const auto& [family, prefixes] : families()) {
            for (const auto& prefix : prefixes) {
                if (file.rfind(prefix, 0) == 0) mapped[family].insert(file);
            }
        }
    }
    return mapped;
}

// The steps, in a process of their own; the verdict is the exit status, the reasons go to the
// error stream.
[[noreturn]] void showEachThingForTheFirstTime() {
    std::ostringstream failures;
    auto expectMapped = [&](const std::string& moment, const std::set<std::string>& expected) {
        const auto mapped = mappedFamilies();
        std::set<std::string> found;
        for (const auto& [family, files] : mapped)
            found.insert(family);
        if (found == expected) return;
        failures << moment << ": expected only {";
        for (const auto& family : expected)
            failures << " " << family;
        failures << " } mapped, found:";
        for (const auto& [family, files] : mapped) {
            failures << "\n  " << family << ":";
            for (const auto& file : files)
                failures << " " << file;
        }
        failures << "\n";
    };

    frametest::App app;
    app.server.route("index/index", test::RouteReply{200, frametest::success(nlohmann::json::object())});
    auto& driver = app.launchAndStart();
    if (!driver.waitForText("快速注册")) failures << "the login screen did not show\n";
    expectMapped("at the login screen", {});

    auto page = ui::WebView::initWithFrame({0, 0, 375, 300});
    driver.window()->addSubview(page);
    page->loadHTMLString("<p>第一页</p>", "");
    if (!driver.waitForContent(60)) failures << "the web page was not drawn\n";
    expectMapped("after the first web page", {"web engine"});

    auto item = media::PlayerItem::playerItemWithAsset(
        media::URLAsset::URLAssetWithURL(media::fileURLWithPath(VANTORO_TEST_VIDEO)));
    auto player = media::Player::playerWithPlayerItem(item);
    // The item opens on the loop's next pass, as on the platform.
    driver.runPending();
    if (item->status() != media::PlayerItemStatus::ReadyToPlay)
        failures << "the video did not open\n";
    expectMapped("after the first video", {"web engine", "FFmpeg"});

    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string whyNot;
    auto window = desktop::PhoneWindow::open({}, whyNot);
    if (!window) failures << "no window: " << whyNot << "\n";
    window->present(*driver.window());
    expectMapped("after the first window", {"web engine", "FFmpeg", "SDL2"});

    std::cerr << (failures.str().empty() ? "each library came with its first use\n" : failures.str())
              << std::flush;
    // Straight out: this process only looks, and what it opened ends with it.
    std::_Exit(failures.str().empty() ? 0 : 1);
}

TEST(LazyLibrariesTest, EachHeavyLibraryIsMappedByItsFirstUseOnly) {
    // A library once mapped stays for the life of the process, so the steps run in a fresh one:
    // this binary started again for this test alone.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(showEachThingForTheFirstTime(), ::testing::ExitedWithCode(0),
                "each library came with its first use");
}

TEST(LazyLibrariesTest, AMissingModuleSaysWhatItLookedFor) {
    try {
        ns::moduleEntry("vantoro_not_built", "entry");
        FAIL() << "a missing module opened";
    } catch (const ns::ModuleError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("libvantoro_not_built.so cannot be opened"), std::string::npos)
            << message;
        for (const auto& folder : ns::moduleFolders()) {
            EXPECT_NE(message.find((folder / "libvantoro_not_built.so").string() + ": not there"),
                      std::string::npos)
                << message;
        }
    }
}

}  // namespace
