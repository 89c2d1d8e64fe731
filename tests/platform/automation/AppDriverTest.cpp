/*
 * Drives the test application from TestApp.h through automation::AppDriver and checks what the
 * driver reports. It covers which views count as visible and in what order, why a tap cannot land,
 * how typing reaches a text field, when waits for requests, clock time and loading content end,
 * and what snapshots and screen descriptions hold. Each fixture test launches the app in SetUp,
 * with the fixture server answering the echo route, then reaches into the FormController to
 * arrange views or read what the app recorded. The last test builds its own driver and checks that
 * ending the driver and the environment leaves no application or sandbox behind.
 */
#include "platform/automation/AppDriver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ImageViewWebImage.h"
#include "platform/ui/WebView.h"
#include "platform/web/PageFrame.h"
#include "tests/platform/automation/TestApp.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/HeldReplies.h"
#include "tests/support/TestEnvironment.h"

namespace {

using test::RecordedRequest;
using test::RouteReply;

// Members are built in declaration order, so the server exists before the driver reads its base
// URL. They are destroyed in reverse, so the driver goes before the server and environment it was
// given.
class AppDriverTest : public ::testing::Test {
  protected:
    void SetUp() override {
        server.route("echo", [](const RecordedRequest& request) {
            // The echo reply repeats the posted phone number after 收到; the form puts this body
            // into its reply label, which later tests read back.
            return RouteReply{200, "收到 " + request.form.at("phone")};
        });
        ASSERT_TRUE(driver.launch());
        // form stays null when the window's root controller is not a FormController, which the
        // next assertion catches.
        form = testapp::form(driver);
        ASSERT_NE(form, nullptr);
    }

    test::Environment environment;
    test::FixtureServer server;
    automation::AppDriver driver{environment.platform(), testapp::options(server.baseUrl())};
    std::shared_ptr<testapp::FormController> form;
};

TEST_F(AppDriverTest, FindsOnlyWhatIsVisibleByTheTextItShows) {
    EXPECT_EQ(driver.find("欢迎"), form->welcome);
    // A button is found by its title, not through the label that draws it.
    EXPECT_EQ(driver.find("发送"), form->send);
    EXPECT_EQ(driver.findByPlaceholder("手机号"), form->phone);
    // The hidden button's title is not found at all.
    EXPECT_EQ(driver.find("看不见"), nullptr);
    // Matching needs the whole shown text: a prefix such as 欢 finds nothing.
    EXPECT_EQ(driver.find("欢"), nullptr);

    // The same text twice: the later sibling is in front.
    auto again = testapp::makeLabel("欢迎", {20, 600, 100, 30});
    form->view()->addSubview(again);
    // findAll lists the front-most view first, so the copy added last comes before form->welcome.
    EXPECT_EQ(driver.findAll("欢迎"),
              (std::vector<std::shared_ptr<ui::View>>{again, form->welcome}));

    // Out of the window, clipped away, or transparent: not visible.
    form->welcome->setFrame({400, 80, 335, 30});
    // reply sits at y 100 inside a box only 60 points high that now clips, so none of it is drawn;
    // alpha 0.01 on later also counts as invisible.
    form->replyBox->setClipsToBounds(true);
    form->reply->setText("回复");
    form->reply->setFrame({10, 100, 335, 30});
    form->later->setText("稍后");
    form->later->setAlpha(0.01);
    EXPECT_EQ(driver.findAll("欢迎"), (std::vector<std::shared_ptr<ui::View>>{again}));
    EXPECT_EQ(driver.find("回复"), nullptr);
    EXPECT_EQ(driver.find("稍后"), nullptr);

    // Visible is not the same as tappable: the covered and disabled buttons still show their
    // titles, and the field contributes its placeholder. Of the two 欢迎 labels, only the added copy
    // remains.
    const auto texts = driver.visibleTexts();
    EXPECT_EQ(texts,
              (std::vector<std::string>{"手机号", "发送", "下一页", "被盖住", "不可用", "欢迎"}));
    auto page = ui::WebView::initWithFrame({0, 600, 375, 60});
    page->loadHTMLString("<p>网页一</p><p>网页二</p>", "");
    form->view()->addSubview(page);
    // Text inside a loaded web page resolves to the WebView that shows it.
    EXPECT_EQ(driver.find("网页二"), page);
    form->cover->setTag(7);
    EXPECT_EQ(driver.findByTag(7), form->cover);
    // phone is the only TextField among the views.
    EXPECT_EQ(driver.findByClass<ui::TextField>(),
              (std::vector<std::shared_ptr<ui::TextField>>{form->phone}));
}

TEST_F(AppDriverTest, TappingATitleReachesItsButtonAndAFullScreenPresentationHidesTheForm) {
    // An empty string means the tap landed; the presented detail controller then covers the whole
    // form.
    EXPECT_EQ(driver.tapText("下一页"), "");
    EXPECT_EQ(form->taps["下一页"], 1);

    EXPECT_NE(driver.find("第二页"), nullptr);
    EXPECT_EQ(driver.find("欢迎"), nullptr);
    // With the form covered, 发送 cannot be tapped, and the failure is the same message expectText
    // gives for text not on screen.
    EXPECT_EQ(driver.tapText("发送"), driver.expectText("发送"));

    EXPECT_EQ(driver.tapText("返回"), "");
    EXPECT_EQ(driver.find("第二页"), nullptr);
    EXPECT_NE(driver.find("欢迎"), nullptr);
}

TEST_F(AppDriverTest, ATapThatCannotReachItsViewSaysWhyAndFiresNothing) {
    struct Case {
        std::shared_ptr<ui::View> view;
        std::string failure;
    };
    // A failure names the view by its text in 「」 when it shows any, else by class and window
    // frame. reply is empty, so its frame (10,10) inside replyBox at (10,400) gives (20,410). A
    // button never added to the window is not on screen.
    const std::vector<Case> cases{
        {form->covered, "「被盖住」 is covered by ui::View at (0,290,375,60)"},
        {form->hidden, "「看不见」 is hidden"},
        {form->disabled, "「不可用」 is disabled"},
        {form->welcome, "「欢迎」 does not take touches"},
        {form->reply, "ui::Label at (20,410,335,30) does not take touches"},
        {testapp::makeButton("别处", {0, 0, 10, 10}), "「别处」 is not on screen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failure);
        const auto result = driver.tap(c.view);
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(result.failure, c.failure);
    }
    // None of the refused taps reached a target, so count recorded nothing.
    EXPECT_TRUE(form->taps.empty());

    // When no visible view shows the text, the message lists everything that is visible.
    EXPECT_EQ(driver.tapText("看不见"),
              "no visible view shows 「看不见」 (visible: 「欢迎」, 「手机号」, 「发送」, "
              "「下一页」, 「被盖住」, 「不可用」)");
}

TEST_F(AppDriverTest, TypingTapsTheFieldThenEntersOneCodePointAtATime) {
    // typeInto taps the field found by its placeholder, then inserts one code point per edit, so
    // 1😀 takes two changes.
    EXPECT_EQ(driver.typeInto("手机号", "1😀"), "");

    EXPECT_TRUE(form->phone->isEditing());
    EXPECT_EQ(form->phone->text(), "1😀");
    // The delegate answers the begin-editing questions before the EditingDidBegin target runs, and
    // each insertion lands at the end of the current text: location 0 then 1, length 0.
    EXPECT_EQ(form->events, (std::vector<std::string>{"should begin", "did begin", "editing began",
                                                      "should change 0,0 to 1", "changed to 1",
                                                      "should change 1,0 to 😀", "changed to 1😀"}));

    // The field is now found by its text as well.
    form->events.clear();
    // Deleting backward removes the whole emoji. The range 1,2 counts it as two units, as a UTF-16
    // surrogate pair does.
    driver.deleteBackward(driver.findField("1😀"));
    EXPECT_EQ(form->phone->text(), "1");
    EXPECT_EQ(form->events, (std::vector<std::string>{"should change 1,2 to ", "changed to 1"}));

    form->phone->setEnabled(false);
    // A disabled field is refused and named by its current text.
    EXPECT_EQ(driver.typeInto("1", "2"), "「1」 is disabled");
    EXPECT_EQ(driver.typeInto("邮箱", "2"), "no visible text field shows 「邮箱」");
}

TEST_F(AppDriverTest, WaitsForTheAnswerToARequestNamedByItsRoute) {
    ASSERT_EQ(driver.typeInto("手机号", "13800138000"), "");
    ASSERT_EQ(driver.tapText("发送"), "");
    // Right after the tap the reply has not arrived, so nothing is counted yet.
    EXPECT_EQ(driver.answeredRequests("echo"), 0u);

    ASSERT_TRUE(driver.waitForRequest("echo"));
    // Counted once the request's own callback ran.
    EXPECT_EQ(form->reply->text(), "收到 13800138000");
    // The reply label already holds the echo body, so this check succeeds even with 0 as its
    // second argument.
    ASSERT_TRUE(driver.waitForText("收到 13800138000", 0));
    ASSERT_EQ(server.requests("echo").size(), 1u);

    ASSERT_EQ(driver.tapText("发送"), "");
    // The wait ends when the total of answers for echo reaches 2, including the earlier one.
    ASSERT_TRUE(driver.waitForRequests("echo", 2));
    EXPECT_EQ(driver.answeredRequests("echo"), 2u);

    // A new launch counts from nothing.
    ASSERT_TRUE(driver.launch());
    EXPECT_EQ(driver.answeredRequests("echo"), 0u);
}

TEST_F(AppDriverTest, ClockRotationAndDragsActOnTheApplication) {
    EXPECT_FALSE(driver.waitForText("三秒后", 0));
    // advance(3) lets the form's three-second delayed block run, and that block writes 三秒后 into
    // later.
    driver.advance(3);
    ASSERT_TRUE(driver.waitForText("三秒后", 0));

    // A drag is a real finger: the list must be on screen, as it is only in portrait.
    driver.drag(form->list, 0, -100);
    // Moving the finger up 100 points scrolls the content by the same amount.
    EXPECT_EQ(form->list->contentOffset().y, 100);

    EXPECT_TRUE(driver.rotate(ui::Orientation::LandscapeLeft));
    // The 375 by 667 portrait window is now 667 wide.
    EXPECT_EQ(driver.window()->bounds().width, 667);
    // The list at y 570 is not on screen in landscape, so this drag leaves the offset at 100.
    driver.drag(form->list, 0, -100);
    EXPECT_EQ(form->list->contentOffset().y, 100);
}

TEST_F(AppDriverTest, FindsByIdentifierOrNthMatchInReadingOrder) {
    auto again = testapp::makeLabel("欢迎", {20, 500, 100, 30});
    form->view()->addSubview(again);

    // #name matches an accessibility identifier, and text@n picks the nth match counted from 1 in
    // reading order, so 欢迎 at y 80 comes before the copy at y 500.
    EXPECT_EQ(driver.locate("#send").view, form->send);
    EXPECT_EQ(driver.locate("欢迎@1").view, form->welcome);
    EXPECT_EQ(driver.locate("欢迎@2").view, again);
    EXPECT_EQ(driver.locate("#send@1").view, form->send);
    // The result converts to false on failure and carries the reason in failure.
    EXPECT_FALSE(driver.locate("欢迎@3"));
    EXPECT_EQ(driver.locate("欢迎@3").failure, "fewer matches than 欢迎@3");
    // A missing text reuses the plain find failure and adds which match was sought.
    EXPECT_EQ(driver.locate("再见@2").failure.rfind("no visible view shows 「再见」", 0), 0u);
    EXPECT_NE(driver.locate("再见@2").failure.find(" (looking for match 再见@2)"),
              std::string::npos);
    EXPECT_FALSE(driver.locate("#nothing"));
    EXPECT_EQ(driver.locate("#nothing").failure, "no view has the identifier 「nothing」");
}

TEST_F(AppDriverTest, AViewOutOfSightIsScrolledIntoViewBeforeItIsTapped) {
    // 深处 sits at y 300 in content 400 high, below the 90 points the list shows.
    EXPECT_EQ(driver.find("深处"), nullptr);

    // tapText scrolls the list until the button is visible, then taps it.
    EXPECT_EQ(driver.tapText("深处"), "");
    EXPECT_EQ(form->taps["深处"], 1);
    EXPECT_GT(form->list->contentOffset().y, 0);

    // A list a finger cannot reach is not scrolled by other means.
    form->list->setContentOffset({0, 0});
    // This plain view spans y 560 to 667 and lies over the whole list, so no drag reaches it; the
    // tap fails and the count stays at 1.
    form->view()->addSubview(ui::View::initWithFrame({0, 560, 375, 107}));
    EXPECT_NE(driver.tapText("深处"), "");
    EXPECT_EQ(form->taps["深处"], 1);
}

TEST_F(AppDriverTest, DescribesTheVisibleTreeWithWindowFramesAndTexts) {
    form->reply->setText("回复");
    // Each line gives class, frame in window coordinates and shown text, and each child is
    // indented two spaces under its parent.
    const auto screen = driver.describeScreen();

    EXPECT_EQ(screen.rfind("ui::View (0,0,375,667)\n", 0), 0u) << screen;
    for (const std::string line : {
             "\n  ui::Label (20,80,335,30) 「欢迎」\n",
             "\n  ui::TextField (20,130,335,40) 「手机号」\n",
             "\n  ui::Button (20,190,160,44) 「发送」\n",
             "\n  ui::View (10,400,355,60)\n    ui::Label (20,410,335,30) 「回复」\n",
         }) {
        EXPECT_NE(screen.find(line), std::string::npos) << line << "\nin:\n" << screen;
    }
    // Hidden views are left out of the description.
    EXPECT_EQ(screen.find("看不见"), std::string::npos);
}

// A picture of the screen waits for what is still arriving: a downloaded image and a page the
// engine has yet to paint.
TEST_F(AppDriverTest, WaitsForPicturesStillLoadingAndPagesNotYetPainted) {
    std::ifstream in(std::string(VANTORO_RESOURCES_DIR) + "/images/icon_return@2x.png",
                     std::ios::binary);
    // The reply's body is the bytes of a bundled PNG.
    RouteReply picture{200, std::string((std::istreambuf_iterator<char>(in)), {}),
                       {{"Content-Type", "image/png"}}};
    // late keeps each request that reaches its route unanswered until release answers it.
    test::HeldReplies late;
    server.route("/late.png", late.handler());
    auto image = ui::ImageView::initWithFrame({20, 520, 40, 40});
    form->view()->addSubview(image);
    ui::ImageViewWebImage::setImageWithURL(image, server.baseUrl() + "/late.png");
    auto page = ui::WebView::initWithFrame({0, 560, 375, 100});
    page->loadHTMLString("<body style='background:#fff'><h1>网页</h1></body>", "");
    form->view()->addSubview(page);
    // The picture is let go only once the driver has started to wait for it.
    ASSERT_TRUE(late.waitForArrivals(1));
    // The block captures late and picture by reference; it runs during waitForContent, before the
    // test returns.
    ns::RunLoop::main().post([&] { late.release(0, picture); });

    ASSERT_TRUE(driver.waitForContent());
    ASSERT_NE(image->image(), nullptr);
    const web::PageFrame* frame = page->pageFrame();
    ASSERT_NE(frame, nullptr);
    // The page counts as painted if any pixel differs from the top-left one.
    bool inked = false;
    for (int y = 0; y < frame->height() && !inked; ++y)
        for (int x = 0; x < frame->width() && !inked; ++x)
            inked = frame->pixel(x, y) != frame->pixel(0, 0);
    EXPECT_TRUE(inked) << "the heading is painted";
}

// Joins four bytes from at as one big-endian number: 00 00 02 EE gives 750.
uint32_t bigEndian(const std::vector<unsigned char>& bytes, size_t at) {
    return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 |
           uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

TEST_F(AppDriverTest, SnapshotWritesAPngOfTheScreen) {
    const auto png = ns::Sandbox::tmp() / "shots" / "form.png";
    ASSERT_TRUE(driver.snapshot(png));

    std::ifstream in(png, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
    // More than 24 bytes are needed because the reads below go up to byte 23.
    ASSERT_GT(bytes.size(), 24u);
    // A PNG starts with byte 0x89 followed by the letters PNG.
    EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 4), "PNG");
    // The IHDR chunk holds the width at byte 16 and the height at byte 20; 750 by 1334 is twice
    // the 375 by 667 point screen.
    EXPECT_EQ(bigEndian(bytes, 16), 750u);
    EXPECT_EQ(bigEndian(bytes, 20), 1334u);
}

TEST(AppDriverLifetime, LeavesNoSandboxAndNoApplicationBehind) {
    // The server lives outside both scopes, so only the driver and the environment are torn down.
    test::FixtureServer server;
    std::filesystem::path sandbox;
    std::weak_ptr<testapp::FormController> form;
    {
        test::Environment environment;
        {
            automation::AppDriver driver(environment.platform(),
                                         testapp::options(server.baseUrl()));
            ASSERT_TRUE(driver.launch());
            // The sandbox root is read while the driver lives and must be the environment's
            // directory.
            sandbox = ns::Sandbox::root();
            EXPECT_EQ(sandbox, environment.sandbox());
            form = testapp::form(driver);
            ASSERT_TRUE(std::filesystem::exists(sandbox));
        }
        // The driver lets go of the application; the sandbox is the environment's.
        EXPECT_TRUE(form.expired());
        // No key window remains once the driver is gone.
        EXPECT_EQ(ui::Application::shared().keyWindow(), nullptr);
    }
    // Destroying the environment removes its sandbox directory.
    EXPECT_FALSE(std::filesystem::exists(sandbox));

    test::Environment environment;
    automation::AppDriver::Options options;
    // With no class registered under this name, launch fails instead of starting the app.
    options.delegateClassName = "NoSuchDelegate";
    automation::AppDriver unknown(environment.platform(), options);
    EXPECT_FALSE(unknown.launch());
}

}  // namespace
