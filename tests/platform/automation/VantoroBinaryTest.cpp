// Runs the real application binary, headless, against the fixture server.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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

    Outcome run(const std::filesystem::path& script, const std::string& home = "") const {
        const auto errors = folder / "errors.txt";
        const std::string homeSetting = home.empty() ? "" : "VANTORO_HOME='" + home + "' ";
        const std::string command = homeSetting + "'" + VANTORO_BINARY + "' --headless --script '" +
                                    script.string() + "' --snapshots '" + snapshots.string() +
                                    "' --server '" + server.baseUrl() + "' > /dev/null 2> '" +
                                    errors.string() + "'";
        Outcome result;
        const int raw = std::system(command.c_str());
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::ifstream in(errors);
        std::stringstream text;
        text << in.rdbuf();
        result.errors = text.str();
        return result;
    }

    test::FixtureServer server;
    std::filesystem::path folder;
    std::filesystem::path snapshots;
};

TEST_F(VantoroBinaryTest, TheSmokeScriptSignsInAndLeavesItsSnapshots) {
    server.route("index/index", test::RouteReply{200, R"({"resCode":"0000","resMsg":"","data":{}})"});
    server.route("user/login",
                 test::RouteReply{200, R"({"resCode":"0000","resMsg":"","data":{"token":"t-1",)"
                                       R"("user_name":"13800138000","nick_name":"","header_img":""}})"});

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

}  // namespace
