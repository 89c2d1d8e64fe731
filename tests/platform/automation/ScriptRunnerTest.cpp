/*
 * Runs ScriptRunner scripts and single commands against the test app, checking exit status,
 * reported faults and their effect on the form. runScript writes the text to a file in the
 * sandbox's tmp directory and runs it with a new runner. Each runner shares the fixture's driver,
 * snapshot directory and errors stream, so reports build up in errors across calls in one test.
 * Status 0 means every line ran; 1 means a line failed, and the report names the line, the failure
 * and the screen.
 */
#include "platform/automation/ScriptRunner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/foundation/Sandbox.h"
#include "platform/ui/GestureRecognizer.h"
#include "tests/platform/automation/TestApp.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/TestEnvironment.h"

namespace {

using test::RecordedRequest;
using test::RouteReply;

class ScriptRunnerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        server.route("echo", [](const RecordedRequest& request) {
            return RouteReply{200, "收到 " + request.form.at("phone")};
        });
        ASSERT_TRUE(driver.launch());
        snapshots = ns::Sandbox::tmp() / "snapshots";
    }

    // Each call overwrites test.script, so only the latest text runs.
    int runScript(const std::string& text) {
        const auto path = ns::Sandbox::tmp() / "test.script";
        std::ofstream(path) << text;
        automation::ScriptRunner runner(driver, snapshots, errors);
        return runner.runFile(path);
    }

    test::Environment environment;
    test::FixtureServer server;
    automation::AppDriver driver{environment.platform(), testapp::options(server.baseUrl())};
    std::filesystem::path snapshots;
    std::ostringstream errors;
};

TEST_F(ScriptRunnerTest, GesturesNameViewsByTextIdentifierOrMatch) {
    auto form = testapp::form(driver);
    ASSERT_NE(form, nullptr);
    // A shared vector lets the recognizer blocks append without referring to the test's local
    // variables.
    auto presses = std::make_shared<std::vector<std::string>>();
    auto press = std::make_shared<ui::LongPressGestureRecognizer>();
    press->addBlock([presses](const std::shared_ptr<ui::GestureRecognizer>& r) {
        // Only the Began state is recorded, so one long press logs one entry.
        if (r->state() == ui::GestureRecognizerState::Began) presses->push_back("press");
    });
    // As the tap test shows, a label does not take touches until this is set.
    form->welcome->setUserInteractionEnabled(true);
    form->welcome->addGestureRecognizer(press);
    auto twice = std::make_shared<ui::TapGestureRecognizer>();
    twice->setNumberOfTapsRequired(2);
    twice->addBlock([presses](const auto&) { presses->push_back("double"); });
    // Both recognizers sit on replyBox, while the script names the reply label inside it by the
    // text set below.
    form->replyBox->addGestureRecognizer(twice);
    auto swipe = std::make_shared<ui::SwipeGestureRecognizer>();
    swipe->setDirection(ui::SwipeDirection::Left);
    swipe->addBlock([presses](const auto&) { presses->push_back("swipe"); });
    form->replyBox->addGestureRecognizer(swipe);
    form->reply->setText("回复");

    // The drag starts at y 640 inside the list, which spans y 570 to 660, and moves the finger up
    // 40 points, scrolling it.
    const int status = runScript(R"(long-press 欢迎 0.6
double-tap 回复
swipe left on 回复
drag 187 640 187 600 0.2
tap 深处
tap #send
wait-request echo
)");

    EXPECT_EQ(status, 0) << errors.str();
    EXPECT_EQ(form->taps["发送"], 1);
    EXPECT_EQ(form->taps["深处"], 1);
    // The order shows the lines ran top to bottom.
    EXPECT_EQ(*presses, (std::vector<std::string>{"press", "double", "swipe"}));
    EXPECT_GT(form->list->contentOffset().y, 0);
    driver.advance(1);
}

TEST_F(ScriptRunnerTest, ANamedMatchThatDoesNotExistStopsTheScript) {
    EXPECT_EQ(runScript("tap 欢迎@2\n"), 1);
    EXPECT_NE(errors.str().find("script line 1 failed: tap 欢迎@2"), std::string::npos)
        << errors.str();
}

TEST_F(ScriptRunnerTest, RunsEveryCommandEndToEnd) {
    // Comment and blank lines are skipped but still counted when lines are numbered.
    const int status = runScript(R"(# A person signs in.
wait-text 欢迎

type 手机号 = 13800138000
tap-text 发送
wait-request echo
expect-text 收到 13800138000
tap-text 发送
wait-request echo
expect-no-text 三秒后
advance 3
expect-text 三秒后
snapshot form
tap-text 下一页
expect-no-text 欢迎
tap-text 返回
rotate landscape-left
snapshot landscape
)");

    EXPECT_EQ(status, 0) << errors.str();
    EXPECT_EQ(server.requests("echo").size(), 2u);
    // The rotation outlasts the script: the application stays in landscape-left.
    EXPECT_EQ(ui::Application::shared().interfaceOrientation(), ui::Orientation::LandscapeLeft);
    EXPECT_TRUE(std::filesystem::exists(snapshots / "form.png"));
    EXPECT_TRUE(std::filesystem::exists(snapshots / "landscape.png"));
}

TEST_F(ScriptRunnerTest, AFailingLineStopsTheScriptAndIsReportedWithTheScreen) {
    const int status = runScript("expect-text 欢迎\n\n  tap-text 看不见  \nsnapshot never\n");

    EXPECT_EQ(status, 1);
    EXPECT_FALSE(std::filesystem::exists(snapshots / "never.png"));
    const auto report = errors.str();
    EXPECT_NE(report.find("script line 3 failed: tap-text 看不见\n"), std::string::npos) << report;
    EXPECT_NE(report.find("no visible view shows 「看不见」"), std::string::npos) << report;
    // The report contains the whole screen description.
    EXPECT_NE(report.find(driver.describeScreen()), std::string::npos) << report;
}

TEST_F(ScriptRunnerTest, MalformedOrUnmetCommandsFail) {
    struct Case {
        std::string line;
        std::string failure;
    };
    // Negative seconds are refused like words; type needs the = separator; expect-no-text names
    // the view that shows the text.
    const std::vector<Case> cases{
        {"frobnicate 1", "unknown command 「frobnicate」"},
        {"advance soon", "expected a number of seconds, not 「soon」"},
        {"advance -1", "expected a number of seconds, not 「-1」"},
        {"rotate sideways",
         "expected portrait, landscape-left or landscape-right, not 「sideways」"},
        {"type 手机号 13800138000", "expected: type FIELD = TEXT"},
        {"type 邮箱 = a", "no visible text field shows 「邮箱」"},
        {"tap-text 被盖住", "「被盖住」 is covered by ui::View at (0,290,375,60)"},
        {"expect-no-text 欢迎", "「欢迎」 is shown by ui::Label at (20,80,335,30)"},
        {"snapshot", "expected a snapshot name"},
    };
    // One runner runs every case; a failing command returns its message without ending later
    // calls.
    automation::ScriptRunner runner(driver, snapshots, errors);
    for (const auto& c : cases) {
        EXPECT_EQ(runner.runCommand(c.line), c.failure) << c.line;
    }
}

TEST_F(ScriptRunnerTest, EachWaitForARouteWaitsForOneMoreAnswer) {
    automation::ScriptRunner runner(driver, snapshots, errors);
    ASSERT_EQ(runner.runCommand("type 手机号 = 1"), "");
    ASSERT_EQ(runner.runCommand("tap-text 发送"), "");
    ASSERT_EQ(runner.runCommand("wait-request echo"), "");
    EXPECT_EQ(driver.answeredRequests("echo"), 1u);
    ASSERT_EQ(runner.runCommand("tap-text 发送"), "");
    // The first answer no longer satisfies a wait.
    ASSERT_EQ(runner.runCommand("wait-request echo"), "");
    // The second wait ends only after the second answer, so the count is 2.
    EXPECT_EQ(driver.answeredRequests("echo"), 2u);
}

}  // namespace
