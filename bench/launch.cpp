// A first launch of the app binary to the login screen, as a person would start it: the real
// `vantoro` process, headless, running a one-line script that waits for the login screen, against
// a server that knows nothing of the device. Reports the wall time from start to exit and the
// process's largest resident memory ("max_rss_MB").
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "server/RouteServer.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Launch {
    double seconds = 0;
    double maxResidentMegabytes = 0;
    int status = -1;
};

// A folder of its own for the scripts, the snapshots and each run's fresh sandbox.
class LaunchFolder {
  public:
    LaunchFolder() {
        std::string pattern = (fs::temp_directory_path() / "vantoro-launch-XXXXXX").string();
        root_ = mkdtemp(pattern.data());
        std::ofstream(script()) << "wait-text 快速注册\n";
    }
    ~LaunchFolder() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    LaunchFolder(const LaunchFolder&) = delete;
    LaunchFolder& operator=(const LaunchFolder&) = delete;

    fs::path script() const { return root_ / "login.script"; }
    fs::path errors() const { return root_ / "errors.txt"; }
    fs::path snapshots() const { return root_ / "snapshots"; }
    // An empty sandbox, as on a first launch.
    fs::path freshHome() {
        const auto home = root_ / ("home-" + std::to_string(runs_++));
        fs::create_directories(home);
        return home;
    }

  private:
    fs::path root_;
    int runs_ = 0;
};

// Runs the binary and waits for it; the memory figure is the child's own high-water mark.
Launch launch(const std::vector<std::string>& arguments, const fs::path& home,
              const fs::path& errors) {
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> settings;
    for (char** variable = environ; *variable; ++variable) {
        if (std::string(*variable).rfind("VANTORO_HOME=", 0) != 0) settings.emplace_back(*variable);
    }
    settings.push_back("VANTORO_HOME=" + home.string());
    std::vector<char*> envp;
    for (auto& setting : settings)
        envp.push_back(setting.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    Launch result;
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return result;
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.maxResidentMegabytes = usage.ru_maxrss / 1024.0;
    return result;
}

void BM_LaunchToLoginScreen(benchmark::State& state) {
    devserver::RouteServer server;
    server.route("index/index", devserver::RouteReply{200, R"({"resCode":"0000","resMsg":"","data":{}})"});
    LaunchFolder folder;
    const std::vector<std::string> arguments = {
        VANTORO_BINARY, "--headless", "--script", folder.script().string(), "--snapshots",
        folder.snapshots().string(), "--server", server.baseUrl()};
    double largestMegabytes = 0;
    for (auto _ : state) {
        const Launch run = launch(arguments, folder.freshHome(), folder.errors());
        if (run.status != 0) {
            std::ifstream in(folder.errors());
            std::stringstream errors;
            errors << in.rdbuf();
            static std::string message;
            message = "the app did not reach the login screen: " + errors.str();
            state.SkipWithError(message.c_str());
            return;
        }
        state.SetIterationTime(run.seconds);
        largestMegabytes = std::max(largestMegabytes, run.maxResidentMegabytes);
    }
    state.counters["max_rss_MB"] = largestMegabytes;
}
BENCHMARK(BM_LaunchToLoginScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
