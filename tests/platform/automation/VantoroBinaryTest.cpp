// Runs the real application binary, headless, against the fixture server.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/foundation/Sandbox.h"
#include "tests/support/FixtureServer.h"

namespace {

struct Outcome {
    int status = -1;
    std::string errors;
};

class VantoroBinaryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = ns::Sandbox::makeTemporaryRootForTesting();
        snapshots = folder / "snapshots";
    }

    Outcome run(const std::filesystem::path& script) const {
        const auto errors = folder / "errors.txt";
        const std::string command = std::string("'") + VANTORO_BINARY + "' --headless --script '" +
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

TEST_F(VantoroBinaryTest, TheSmokeScriptPassesAndLeavesItsSnapshots) {
    const auto result = run(VANTORO_SMOKE_SCRIPT);

    EXPECT_EQ(result.status, 0) << result.errors;
    for (const char* name : {"launch.png", "after-1s.png", "after-6s.png"}) {
        std::error_code missing;
        const auto size = std::filesystem::file_size(snapshots / name, missing);
        EXPECT_FALSE(missing) << name;
        EXPECT_GT(size, 0u) << name;
    }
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
