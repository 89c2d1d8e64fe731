// Runs the real application binary, headless, against the fixture server.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "tests/support/FixtureServer.h"
#include "tests/support/TestEnvironment.h"

namespace {

struct Outcome {
    int status = -1;
    std::string errors;
};

class VantoroBinaryTest : public test::EnvironmentTest {
  protected:
    void SetUp() override {
        folder = environment.sandbox();
        snapshots = folder / "snapshots";
    }

    Outcome run(const std::filesystem::path& script, const std::string& home = "",
                const std::string& settings = "") const {
        const std::string homeSetting = home.empty() ? "" : "VANTORO_HOME='" + home + "' ";
        return runBinary(settings + homeSetting, "--headless --script '" + script.string() +
                                                     "' --snapshots '" + snapshots.string() + "'");
    }

    // Runs the binary with `arguments` and the fixture server's address, after the shell words
    // `before` (settings, a command that runs it); its standard output and error together.
    Outcome runBinary(const std::string& before, const std::string& arguments) const {
        const auto errors = folder / "errors.txt";
        const std::string command = before + "'" + VANTORO_BINARY + "' " + arguments +
                                    " --server '" + server.baseUrl() + "' > '" + errors.string() +
                                    "' 2>&1";
        Outcome result;
        const int raw = std::system(command.c_str());
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::ifstream in(errors);
        std::stringstream text;
        text << in.rdbuf();
        result.errors = text.str();
        return result;
    }

    // Runs the binary with `arguments` and the fixture server's address and reads its console
    // (standard output and error) as it comes, until a line holds `text`; then ends the run.
    // The console up to there, or all of it when the run ended (or was ended by its bound)
    // without that line.
    std::string consoleUntil(const std::string& arguments, const std::string& text) const {
        // The shell says its number and becomes the `timeout` that runs the binary.
        const std::string command = "echo $$; exec timeout 600 '" + std::string(VANTORO_BINARY) +
                                    "' " + arguments + " --server '" + server.baseUrl() +
                                    "' 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return "";
        std::string console;
        char line[4096];
        pid_t run = 0;
        if (fgets(line, sizeof line, pipe)) run = static_cast<pid_t>(std::atol(line));
        bool ended = false;
        while (fgets(line, sizeof line, pipe)) {
            console += line;
            if (!ended && console.find(text) != std::string::npos && run > 0) {
                kill(run, SIGTERM);
                ended = true;
            }
        }
        pclose(pipe);
        return console;
    }

    void signInWith(const std::string& token) {
        server.route("index/index",
                     test::RouteReply{200, R"({"resCode":"0000","resMsg":"","data":{}})"});
        server.route(
            "user/login",
            test::RouteReply{200, R"({"resCode":"0000","resMsg":"","data":{"token":")" + token +
                                      R"(","user_name":"13800138000","nick_name":"",)"
                                      R"("header_img":""}})"});
    }

    test::FixtureServer server;
    std::filesystem::path folder;
    std::filesystem::path snapshots;
};

TEST_F(VantoroBinaryTest, TheSmokeScriptSignsInAndLeavesItsSnapshots) {
    signInWith("t-1");

    const auto result = run(VANTORO_SMOKE_SCRIPT);

    EXPECT_EQ(result.status, 0) << result.errors;
    const auto logins = server.requests("user/login");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].form.at("mobile"), "13800138000");
    EXPECT_EQ(logins[0].form.at("password").size(), 32u) << "the password travels hashed";
    EXPECT_NE(logins[0].form.at("password"), "secret123");
    for (const char* name : {"login.png", "tab-bar.png", "after-rotation.png"}) {
        std::error_code missing;
        const auto size = std::filesystem::file_size(snapshots / name, missing);
        EXPECT_FALSE(missing) << name;
        EXPECT_GT(size, 0u) << name;
    }
}

TEST_F(VantoroBinaryTest, AScriptRunTwiceOnOneHomeKeepsItsRecords) {
    server.route("index/index",
                 test::RouteReply{200, R"({"resCode":"0000","resMsg":"","data":{)"
                                       R"("consultVersion":"7","consult":[{"title":"a"}],)"
                                       R"("indexVersion":"3","index":[]}})"});
    const auto home = folder / "home";
    const auto script = folder / "start.script";
    std::ofstream(script) << "wait-request index/index\nwait-text 快速注册\n";

    const auto first = run(script, home.string());
    const auto second = run(script, home.string());

    EXPECT_EQ(first.status, 0) << first.errors;
    EXPECT_EQ(second.status, 0) << second.errors;
    const auto starts = server.requests("index/index");
    ASSERT_GE(starts.size(), 2u);
    EXPECT_EQ(starts.front().form.at("consultVersion"), "0");
    EXPECT_EQ(starts.back().form.at("consultVersion"), "7");
    EXPECT_EQ(starts.back().form.at("indexVersion"), "3");
    EXPECT_TRUE(std::filesystem::exists(home / "Documents" / "straPage.txt"));
}

TEST_F(VantoroBinaryTest, AFailingScriptMakesTheBinaryFail) {
    const auto script = folder / "failing.script";
    std::ofstream(script) << "# nothing shows this\nexpect-text 不会出现的文字\n";

    const auto result = run(script);

    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.errors.find("script line 2 failed: expect-text 不会出现的文字"),
              std::string::npos)
        << result.errors;
}

// Without a display the window's run becomes the headless one: it says so and ends after its
// seconds by itself, however long the app would have run in a window.
TEST_F(VantoroBinaryTest, WithoutADisplayItRunsHeadlessForItsSecondsAndEnds) {
    server.route("index/index",
                 test::RouteReply{200, R"({"resCode":"0000","resMsg":"","data":{}})"});
    const auto out = folder / "out";
    // `timeout` answers 124 when it had to end the run; its bound is only for a run that hangs.
    const auto result =
        runBinary("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 600 ",
                  "--seconds 1 --out '" + out.string() + "'");

    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_NE(result.errors.find("[info] no display: running headless for 1 s, pictures in " +
                                 out.string() + "/\n"),
              std::string::npos)
        << result.errors;
}

// The headless run pictures each screen it passes: the login screen, once the start screen
// has its reply, however long that takes on a busy machine. The run is ended once its picture
// is out.
TEST_F(VantoroBinaryTest, HeadlessItPicturesTheScreensItPassesWithTheirDescriptions) {
    server.route("index/index",
                 test::RouteReply{200, R"({"resCode":"0000","resMsg":"","data":{}})"});
    const auto out = folder / "out";
    const std::string console = consoleUntil(
        "--headless --seconds 600 --verbose --out '" + out.string() + "'", "「快速注册」");

    // Each picture's line is followed by the screen it shows, at debug level.
    const auto loginAt = console.find("「快速注册」");
    ASSERT_NE(loginAt, std::string::npos) << console;
    const auto pictureAt = console.rfind("[info] picture ", loginAt);
    ASSERT_NE(pictureAt, std::string::npos) << console;
    const auto nameAt = pictureAt + std::string("[info] picture ").size();
    const std::filesystem::path png = console.substr(nameAt, console.find(" at ", nameAt) - nameAt);
    EXPECT_EQ(png.parent_path(), out);
    std::error_code missing;
    EXPECT_GT(std::filesystem::file_size(png, missing), 0u) << png;
    EXPECT_FALSE(missing) << png;
}

// What a person sees on the console of a run from the login screen, through a web page (the
// user agreement), to the home screen: log lines only, no warning about accessibility, and no
// developer's lines unless asked for.
TEST_F(VantoroBinaryTest, ARunToTheHomeScreenWritesOnlyLogLines) {
    signInWith("t-2");
    const auto script = folder / "home.script";
    std::ofstream(script) << "wait-request index/index\n"
                             "wait-text 快速注册\n"
                             "tap-text 快速注册\n"
                             "tap-text 点击注册表示您已阅读并同意《用户使用协议》\n"
                             "wait-content\n"
                             "tap-text 关闭\n"
                             "tap-text 已有账户，去登录 >\n"
                             "type 请输入手机号码 = 13800138000\n"
                             "type 6-15位密码 = secret123\n"
                             "tap-text 登录\n"
                             "wait-request user/login\n"
                             "wait-text 学院\n"
                             "snapshot home\n";

    // The leak checker's own report of the suppressions it used is not the app's.
    const auto result =
        run(script, "", "VANTORO_VERBOSE= LSAN_OPTIONS=\"$LSAN_OPTIONS:print_suppressions=0\" ");

    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_TRUE(std::filesystem::exists(snapshots / "home.png"));
    const std::regex logLine(R"(\d\d:\d\d:\d\d\.\d{3} \[(info|warning|error)\] .*)");
    std::istringstream lines(result.errors);
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        EXPECT_TRUE(std::regex_match(line, logLine)) << line;
        EXPECT_EQ(line.find("accessibility"), std::string::npos) << line;
    }
    EXPECT_GT(count, 0) << "the requests are logged";
}

}  // namespace
