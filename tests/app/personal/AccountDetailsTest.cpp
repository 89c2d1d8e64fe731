// Account details: the head image from the picture folder to the server and back, and the
// nickname that is set once.

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <turbojpeg.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/personal/AccountDetailsVC.h"
#include "app/personal/ChangeNickNameVC.h"
#include "app/personal/HeadTableViewCell.h"
#include "app/personal/NickNameTableViewCell.h"
#include "platform/core/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/TabBar.h"
#include "tests/app/personal/PersonalTestSupport.h"

namespace {

namespace fs = std::filesystem;
using personaltest::envelope;
using personaltest::PersonalApp;
using personaltest::storedSession;
using personaltest::success;

// One pixel as 0 to 255 channel values, so comparisons can allow for what JPEG loses.
struct Rgb {
    int r, g, b;
};

// The JPEG's pixels, decoded by the library.
struct Decoded {
    // Size from the JPEG header; rgb holds three bytes per pixel, row after row, or is empty when
    // decoding failed.
    int wide = 0, high = 0;
    std::vector<unsigned char> rgb;
    Rgb at(int x, int y) const {
        // Offset of the pixel's red byte: in a 200-wide picture, (40, 25) lands at (25 × 200 + 40)
        // × 3 = 15120. There is no bounds check, so callers test that rgb is non-empty first.
        const size_t i = static_cast<size_t>((y * wide + x) * 3);
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

// Reads the header for the size first, then decodes to packed RGB. On a header error the result
// keeps zero size and no pixels, and on a pixel error the pixels are cleared, so an empty rgb
// marks either failure.
Decoded decodeJpeg(const std::string& jpeg) {
    Decoded decoded;
    tjhandle decoder = tjInitDecompress();
    int sampling = 0, colourspace = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(jpeg.data());
    if (tjDecompressHeader3(decoder, bytes, jpeg.size(), &decoded.wide, &decoded.high, &sampling,
                            &colourspace) == 0) {
        decoded.rgb.resize(static_cast<size_t>(decoded.wide * decoded.high * 3));
        // A pitch of 0 has the library lay rows out as width × 3 bytes with no padding, which is
        // what at() assumes.
        if (tjDecompress2(decoder, bytes, jpeg.size(), decoded.rgb.data(), decoded.wide, 0,
                          decoded.high, TJPF_RGB, 0) != 0) {
            decoded.rgb.clear();
        }
    }
    // The handle is released on every path, success or failure.
    tjDestroy(decoder);
    return decoded;
}

// Read in binary mode so the bytes compare exactly with the uploaded JPEG.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Within what a JPEG at quality 0.1 loses of a flat colour.
void expectNear(Rgb actual, Rgb expected, const std::string& where) {
    // Each channel is checked on its own, so a failure names the one that drifted.
    EXPECT_NEAR(actual.r, expected.r, 40) << where;
    EXPECT_NEAR(actual.g, expected.g, 40) << where;
    EXPECT_NEAR(actual.b, expected.b, 40) << where;
}

class AccountDetails : public testing::Test {
  protected:
    // Opens the account screen from the personal tab by tapping the row showing 13800138000, and
    // checks that the tab bar hides while it is up.
    void open(const UserInfo& session = storedSession()) {
        app.open(session);
        ASSERT_EQ(app.tapRow("13800138000"), "");
        screen = app.topAs<AccountDetailsVC>();
        ASSERT_TRUE(screen);
        EXPECT_TRUE(app.tabs()->tabBar()->isHidden());
    }
    // Moves the driver's clock five seconds on after each test, so timed work still pending runs
    // out before the fixture goes.
    void TearDown() override { app.driver().advance(5); }

    // A 400 × 100 picture, red on the left and blue on the right, in the picture folder.
    void putPictureInFolder() {
        // The folder is created when absent, so the picture can be written on a fresh sandbox; its
        // name is the one pickPicture chooses.
        const fs::path folder = ui::ImagePickerController::photoLibraryFolder();
        fs::create_directories(folder);
        std::ofstream(folder / "photo.png", std::ios::binary)
            << personaltest::pngBytes(400, 100, {220, 40, 40}, {40, 40, 220});
    }

    // Through the sheet and the picker as a finger would.
    void pickPicture() {
        // Row, sheet choice, then the picked file; each step returns an empty string on success,
        // so an error message shows in the assertion.
        ASSERT_EQ(app.tapRow("头像"), "");
        ASSERT_EQ(app.driver().choose("本地相册"), "");
        ASSERT_EQ(app.driver().pickImage("photo.png"), "");
    }

    PersonalApp app;
    std::shared_ptr<AccountDetailsVC> screen;
};

// Trace: the 400 × 100 picture is shrunk to 200 wide, so 50 high, encoded as JPEG and sent in
// Base64 lines of 64 characters joined by CR LF, with the token. The same JPEG is kept in the
// documents folder as image. The address in the reply is stored with the token unchanged, and the
// row then loads that 30 × 30 picture.
TEST_F(AccountDetails, ThePickedPictureTravelsShrunkAsJpegAndTheNewHeadImageShows) {
    const std::string newHead = app.server.baseUrl() + "/head/new.png";
    app.server.route("/head/new.png", personaltest::pngReply(personaltest::pngBytes(
                                          30, 30, {10, 200, 10}, {10, 200, 10})));
    app.server.route("personal/uploadbase64", {200, success({{"header_img", newHead}})});
    open();
    putPictureInFolder();
    pickPicture();
    ASSERT_TRUE(app.driver().waitForRequest("personal/uploadbase64"));

    const auto request = app.server.requests("personal/uploadbase64").at(0);
    EXPECT_EQ(request.form.at("token"), personaltest::kToken);
    const std::string& upfile = request.form.at("upfile");
    // A break must exist and must come right after the first 64 characters.
    EXPECT_NE(upfile.find("\r\n"), std::string::npos);
    EXPECT_EQ(upfile.find("\r\n"), 64u);
    const std::string jpeg = personaltest::fromBase64Lines(upfile);
    EXPECT_EQ(readFile(ns::Sandbox::documents() / "image"), jpeg);
    const Decoded picture = decodeJpeg(jpeg);
    ASSERT_FALSE(picture.rgb.empty());
    EXPECT_EQ(picture.wide, 200);
    EXPECT_EQ(picture.high, 50);
    // x 40 and 160 sit well inside each half of the 200-pixel width, away from the seam at 100
    // where JPEG blurs the colours.
    expectNear(picture.at(40, 25), {220, 40, 40}, "left half");
    expectNear(picture.at(160, 25), {40, 40, 220}, "right half");

    EXPECT_EQ(UserInfo::read()->header_img, newHead);
    EXPECT_EQ(UserInfo::read()->token, personaltest::kToken);
    auto row = app.driver().findByClass<HeadTableViewCell>().at(0);
    // The new head image arrives by download, so this waits up to 10 s for an image with no name
    // that is 30 wide, the one the server sends.
    ASSERT_TRUE(ns::RunLoop::main().waitUntil(
        [&] {
            auto image = row->headImage()->image();
            return image && image->name().empty() && image->size().width == 30;
        },
        10));
    EXPECT_FALSE(app.shownAlert());
}

// Three replies in turn: an error code whose message is shown, a success without header_img, and a
// success whose header_img is a number. Each keeps the stored address, and only the first shows a
// message.
TEST_F(AccountDetails, ARefusedUploadIsShownOverTheScreenAndKeepsTheStoredAddress) {
    struct Case {
        std::string reply;
        std::optional<std::string> message;
    };
    const Case cases[] = {
        {envelope("1003", {}, "上传失败"), "上传失败"},
        {success(nlohmann::json::object()), std::nullopt},   // no address: keep the stored one
        {success({{"header_img", 12}}), std::nullopt},       // not a text: keep it too
    };
    open(storedSession(std::nullopt, "http://127.0.0.1:9/old.png"));
    putPictureInFolder();
    size_t sent = 0;
    for (const auto& c : cases) {
        app.server.route("personal/uploadbase64", {200, c.reply});
        pickPicture();
        // sent counts the uploads so far, so each pass waits for one more request than the last.
        ASSERT_TRUE(app.driver().waitForRequests("personal/uploadbase64", ++sent));
        EXPECT_EQ(app.shownMessage(), c.message);
        EXPECT_EQ(UserInfo::read()->header_img, "http://127.0.0.1:9/old.png");
        // Lets the 1.5 s message go before the next pick.
        app.driver().advance(1.5);
    }
}

// Neither the camera choice nor cancel shows an alert, leaves the screen or uploads anything.
TEST_F(AccountDetails, TheCameraAndCancelChangeNothingHere) {
    open();
    for (const char* choice : {"相机拍摄", "取消"}) {
        ASSERT_EQ(app.tapRow("头像"), "");
        ASSERT_EQ(app.driver().choose(choice), "");
        EXPECT_FALSE(app.shownAlert()) << choice;
        EXPECT_EQ(app.top(), screen);
    }
    EXPECT_TRUE(app.server.requests("personal/uploadbase64").empty());
}

// A fresh sandbox has no picture folder: the album opens empty, and cancelling it changes nothing.
TEST_F(AccountDetails, OnAFreshSandboxTheAlbumOpensEmptyAndCancelClosesIt) {
    open();
    // The test depends on the folder not existing yet.
    ASSERT_FALSE(fs::exists(ui::ImagePickerController::photoLibraryFolder()));
    ASSERT_EQ(app.tapRow("头像"), "");
    ASSERT_EQ(app.driver().choose("本地相册"), "");
    auto picker = std::dynamic_pointer_cast<ui::ImagePickerController>(
        screen->presentedViewController());
    ASSERT_TRUE(picker);
    EXPECT_TRUE(picker->photoFiles().empty());
    EXPECT_EQ(app.driver().expectText("照片"), "");
    ASSERT_EQ(app.driver().tapText("取消"), "");
    // Runs queued work so the picker's dismissal has finished before the checks.
    app.driver().runPending();
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    EXPECT_EQ(app.top(), screen);
    EXPECT_TRUE(app.server.requests("personal/uploadbase64").empty());
}

// A saved nickname posts once. Afterwards the row keeps its arrow until the next tap, which shows
// the once-only message, hides the arrow and sends nothing more.
TEST_F(AccountDetails, TheNicknameIsSetOnceAndThenOnlyExplained) {
    app.server.route("personal/resetnickname", {200, envelope("0000", {}, "设置成功")});
    open();
    auto row = app.driver().findByClass<NickNameTableViewCell>().at(0);
    EXPECT_FALSE(row->arrowImage()->isHidden());
    ASSERT_EQ(app.tapRow("昵称"), "");
    auto nickname = app.topAs<ChangeNickNameVC>();
    ASSERT_TRUE(nickname);
    ASSERT_EQ(app.driver().typeInto("昵称", "小明"), "");
    ASSERT_EQ(app.driver().tapText("保存"), "");
    ASSERT_TRUE(app.driver().waitForRequest("personal/resetnickname"));
    // Three seconds let the success message and the return to the account screen finish.
    app.driver().advance(3);
    EXPECT_EQ(app.top(), screen);
    EXPECT_EQ(row->nickNameLabel()->text(), "小明");
    EXPECT_EQ(UserInfo::read()->nick_name, "小明");
    // The arrow stays until the next tap explains the rule.
    EXPECT_FALSE(row->arrowImage()->isHidden());
    ASSERT_EQ(app.tapRow("小明"), "");
    EXPECT_EQ(app.shownMessage(), "只能修改一次");
    EXPECT_TRUE(row->arrowImage()->isHidden());
    EXPECT_EQ(app.top(), screen);
    EXPECT_EQ(app.server.requests("personal/resetnickname").size(), 1u);
}

// A session that already has a nickname shows it in grey 178 with no arrow, and a tap only shows
// the message.
TEST_F(AccountDetails, AStoredNicknameShowsInGreyWithoutArrow) {
    open(storedSession("老王"));
    auto row = app.driver().findByClass<NickNameTableViewCell>().at(0);
    EXPECT_EQ(row->nickNameLabel()->text(), "老王");
    EXPECT_EQ(row->nickNameLabel()->textColor(), ui::Color::rgb(178, 178, 178));
    EXPECT_TRUE(row->arrowImage()->isHidden());
    ASSERT_EQ(app.tapRow("老王"), "");
    EXPECT_EQ(app.shownMessage(), "只能修改一次");
}

}  // namespace
