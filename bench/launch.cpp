// Launches of the app binary as a person would start it: the real `vantoro` process, headless,
// running a short script against a server of the benchmark's own. The script waits for a screen
// and takes its picture; the time reported is from start until that picture was written, which
// is when a person would see the screen. Counters: the time until the process had exited
// ("exit_ms", which includes what the app finishes off the main loop before it ends, such as
// the start-up record) and its largest resident memory ("max_rss_MB").
//
// - To the login screen, for a server that knows nothing of the device, with start-up lists of
//   the argument's rows each (0: no lists at all); and again on the next launch, with those lists
//   stored and nothing new from the server.
// - To the home screen with one article whose title is the argument's characters long, drawn.
// - To the home screen whose three banner pictures answer with bodies of the argument's
//   megabytes (zeros after a PNG signature, served as they are sent).
// - To the home screen after the sign-in on the login screen, with the argument's entries in the
//   start-up record's banner and notice lists, each banner its own picture address; and to the
//   login screen with the same lists, for comparison. "gone_ms" is the time from the script's
//   end (its last picture) until the process had exited.
// - To the home screen's banner and notices on the next launch with a stored session, after a
//   first launch stored banner and notice lists of the argument's entries: with a server that
//   sends the same lists again, and with one that sends no lists at all (1 entry is the plain
//   case to compare with).
// - Ten sign-ins in a row in one run, each after a log-out, with the long lists stored:
//   "first_MB" and "tenth_MB" are the app's resident memory once home shows its notices after
//   the first sign-in and after the tenth.
//
// VANTORO_BENCH_APP=<path> runs another build of the app through the same launches.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/RouteServer.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Launch {
    std::chrono::system_clock::time_point started;
    double seconds = 0;
    double maxResidentMegabytes = 0;
    int status = -1;
};

// A folder of its own for the scripts, the snapshots and each run's fresh sandbox.
class LaunchFolder {
  public:
    explicit LaunchFolder(const std::string& scriptText) {
        std::string pattern = (fs::temp_directory_path() / "vantoro-launch-XXXXXX").string();
        root_ = mkdtemp(pattern.data());
        std::ofstream(script()) << scriptText;
    }
    ~LaunchFolder() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    LaunchFolder(const LaunchFolder&) = delete;
    LaunchFolder& operator=(const LaunchFolder&) = delete;

    fs::path script() const { return root_ / "login.script"; }
    fs::path errors() const { return root_ / "errors.txt"; }
    fs::path memory() const { return root_ / "peak-memory.txt"; }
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

// Runs the binary and waits for it; the memory figure is the app's own high-water mark, taken
// by a small process in between (see bench/bare/peak_memory.cpp: started straight from this
// one, which holds the benchmark's large replies, the app would be charged this one's memory).
// `whileRunning`, when given, runs on a thread of its own while the app does, with the id of
// the process in between and a flag that says the app has ended; the launch waits for it.
using Watcher = std::function<void(pid_t, const std::atomic<bool>& ended)>;
Launch launch(const std::vector<std::string>& arguments, const fs::path& home,
              const fs::path& errors, const fs::path& memory, const Watcher& whileRunning = {}) {
    std::vector<std::string> measured = {VANTORO_PEAK_MEMORY, memory.string()};
    measured.insert(measured.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (const auto& argument : measured)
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
    result.started = std::chrono::system_clock::now();
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return result;
    }
    std::atomic<bool> ended{false};
    std::thread watcher;
    if (whileRunning) watcher = std::thread([&] { whileRunning(child, ended); });
    int status = 0;
    waitpid(child, &status, 0);
    ended = true;
    if (watcher.joinable()) watcher.join();
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    double kilobytes = 0;
    std::ifstream(memory) >> kilobytes;
    result.maxResidentMegabytes = kilobytes / 1024.0;
    return result;
}

std::string reply(const nlohmann::json& data) {
    return nlohmann::json{{"resCode", "0000"}, {"resMsg", ""}, {"data", data}}.dump();
}

// The app binary of this build; VANTORO_BENCH_APP names another one (an earlier build, to
// compare with).
std::string appBinary() {
    const char* other = std::getenv("VANTORO_BENCH_APP");
    return other && *other ? other : VANTORO_BINARY;
}

// When the picture was written, in seconds after `started`; nullopt when there is none.
std::optional<double> secondsUntilWritten(const fs::path& picture,
                                          std::chrono::system_clock::time_point started) {
    struct stat status{};
    if (stat(picture.c_str(), &status) != 0) return std::nullopt;
    const auto written = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(status.st_mtim.tv_sec) +
            std::chrono::nanoseconds(status.st_mtim.tv_nsec)));
    return std::chrono::duration<double>(written - started).count();
}

// Ends the benchmark with what the script wrote to its error stream.
void skipForScriptErrors(benchmark::State& state, const LaunchFolder& folder) {
    std::ifstream in(folder.errors());
    std::stringstream errors;
    errors << in.rdbuf();
    static std::string message;
    message = "the script did not run through: " + errors.str();
    state.SkipWithError(message.c_str());
}

// How a launch finds the device.
enum class Device {
    Fresh,    // an empty sandbox, as on a first launch
    Relaunch  // the sandbox a first launch against the same server left
};

// Launches the app with `scriptText` again and again against `server`. The script ends with
// "snapshot `screen`".
// `afterSeeding`, when given, runs after the first launch that seeds a relaunch (to change
// what the server answers from then on).
void measureLaunches(benchmark::State& state, const devserver::RouteServer& server,
                     const std::string& scriptText, const std::string& screen,
                     Device device = Device::Fresh,
                     const std::function<void()>& afterSeeding = {}) {
    LaunchFolder folder(scriptText);
    const std::vector<std::string> arguments = {
        appBinary(), "--headless", "--script", folder.script().string(), "--snapshots",
        folder.snapshots().string(), "--server", server.baseUrl()};
    std::optional<fs::path> seed;
    if (device == Device::Relaunch) {
        seed = folder.freshHome();
        if (launch(arguments, *seed, folder.errors(), folder.memory()).status != 0) {
            state.SkipWithError("the first launch did not run through");
            return;
        }
        if (afterSeeding) afterSeeding();
    }
    double largestMegabytes = 0;
    double exitSeconds = 0;
    double goneSeconds = 0;
    const fs::path picture = folder.snapshots() / (screen + ".png");
    for (auto _ : state) {
        std::error_code ignored;
        fs::remove(picture, ignored);
        const fs::path home = folder.freshHome();
        if (seed) fs::copy(*seed, home, fs::copy_options::recursive);
        const Launch run = launch(arguments, home, folder.errors(), folder.memory());
        if (run.status != 0) {
            skipForScriptErrors(state, folder);
            return;
        }
        const auto shown = secondsUntilWritten(picture, run.started);
        if (!shown) {
            state.SkipWithError("the script took no picture of the screen");
            return;
        }
        state.SetIterationTime(*shown);
        exitSeconds += run.seconds;
        goneSeconds += run.seconds - *shown;
        largestMegabytes = std::max(largestMegabytes, run.maxResidentMegabytes);
    }
    state.counters["exit_ms"] = benchmark::Counter(exitSeconds * 1000, benchmark::Counter::kAvgIterations);
    state.counters["gone_ms"] = benchmark::Counter(goneSeconds * 1000, benchmark::Counter::kAvgIterations);
    state.counters["max_rss_MB"] = largestMegabytes;
}

nlohmann::json startUpLists(int64_t rows) {
    nlohmann::json data = nlohmann::json::object();
    if (rows == 0) return data;
    for (const char* section : {"consult", "index", "notice", "college"}) {
        auto list = nlohmann::json::array();
        for (int64_t i = 0; i < rows; ++i) {
            list.push_back({{std::string(section) + "_id", std::to_string(i)},
                            {std::string(section) + "_url", "http://127.0.0.1:9/p" + std::to_string(i) + ".png"},
                            {"title", "条目" + std::to_string(i)}});
        }
        data[section] = std::move(list);
        data[std::string(section) + "Version"] = "2";
    }
    return data;
}

constexpr const char* kToLoginScreen = "wait-text 快速注册\nsnapshot login\n";

// On a first launch, and on the next one with the lists stored and nothing new from the
// server.
void BM_LaunchToLoginScreen(benchmark::State& state, Device device) {
    devserver::RouteServer server;
    server.route("index/index", devserver::RouteReply{200, reply(startUpLists(state.range(0)))});
    measureLaunches(state, server, kToLoginScreen, "login", device);
}
// Launches with `fewest` rows in the start-up lists, and with 50,000.
void rowsOfStartUpLists(benchmark::internal::Benchmark* benchmark, int64_t fewest, int iterations) {
    benchmark->ArgName("rows")
        ->Arg(fewest)
        ->Arg(50'000)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(iterations);
}
void fromNoLists(benchmark::internal::Benchmark* benchmark) {
    rowsOfStartUpLists(benchmark, 0, 5);
}
BENCHMARK_CAPTURE(BM_LaunchToLoginScreen, first, Device::Fresh)->Apply(fromNoLists);
BENCHMARK_CAPTURE(BM_LaunchToLoginScreen, next, Device::Relaunch)->Apply(fromNoLists);

// Start-up says signed in, with the start-up content given.
void signedIn(devserver::RouteServer& server, nlohmann::json data) {
    data["userVersion"] = 1;
    data["userinfo"] = {{"token", "bench-token"}, {"user_name", "13800000000"}};
    server.route("index/index", devserver::RouteReply{200, reply(data)});
}

void BM_HomeScreenWithTitle(benchmark::State& state) {
    devserver::RouteServer server;
    signedIn(server, nlohmann::json::object());
    std::string title;
    for (int64_t i = 0; i < state.range(0); ++i)
        title += i % 10 == 9 ? " " : "长";
    auto list = nlohmann::json::array();
    list.push_back({{"news_name", title},
                    {"news_id", "1"},
                    {"liked_num", "3"},
                    {"author_name", "财经日报"},
                    {"publish_time", "2026-12-01"}});
    server.route("trade/consult", devserver::RouteReply{200, reply({{"consult", list}})});
    measureLaunches(state, server, "wait-text 财经日报\nsnapshot home\n", "home");
}
BENCHMARK(BM_HomeScreenWithTitle)
    ->ArgName("characters")
    ->Arg(20)
    ->Arg(1'000'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// Banner and notice lists of `rows` entries each, every banner a picture address of its own
// on `server`, which serves the bundle's pictures.
nlohmann::json bannersAndNotices(devserver::RouteServer& server, int64_t rows) {
    server.serveStatic("/images/", VANTORO_BENCH_IMAGES);
    auto banners = nlohmann::json::array();
    auto notices = nlohmann::json::array();
    for (int64_t i = 0; i < rows; ++i) {
        const auto n = std::to_string(i);
        banners.push_back({{"index_id", n},
                           {"index_url", server.baseUrl() + "/images/home_banner@2x.png?n=" + n}});
        notices.push_back({{"notice_id", n}, {"notice_title", "公告" + n}});
    }
    return {{"index", banners}, {"indexVersion", "2"}, {"notice", notices}, {"noticeVersion", "2"}};
}

// The home list: one article "今日要闻" by "财经日报".
void serveOneArticle(devserver::RouteServer& server) {
    auto list = nlohmann::json::array();
    list.push_back({{"news_name", "今日要闻"},
                    {"news_id", "1"},
                    {"liked_num", "3"},
                    {"author_name", "财经日报"},
                    {"publish_time", "2026-12-01"}});
    server.route("trade/consult", devserver::RouteReply{200, reply({{"consult", list}})});
}

// A sign-in that succeeds.
void serveSignIn(devserver::RouteServer& server) {
    server.route("user/login", devserver::RouteReply{200, reply({{"token", "bench-token"},
                                                                 {"user_name", "13800138000"},
                                                                 {"nick_name", ""},
                                                                 {"header_img", ""}})});
}

// The login screen's steps up to the sign-in's answer.
constexpr const char* kSignIn =
    "type 请输入手机号码 = 13800138000\n"
    "type 6-15位密码 = secret123\n"
    "tap-text 登录\n"
    "wait-request user/login\n";

void BM_HomeScreenAfterSignIn(benchmark::State& state) {
    devserver::RouteServer server;
    server.route("index/index", devserver::RouteReply{200, reply(bannersAndNotices(server, state.range(0)))});
    serveSignIn(server);
    serveOneArticle(server);
    measureLaunches(state, server,
                    std::string("wait-text 快速注册\n") + kSignIn +
                    "wait-text 财经日报\n"
                    "snapshot home\n",
                    "home");
}
void BM_LoginScreenWithBannersAndNotices(benchmark::State& state) {
    devserver::RouteServer server;
    server.route("index/index", devserver::RouteReply{200, reply(bannersAndNotices(server, state.range(0)))});
    measureLaunches(state, server, kToLoginScreen, "login");
}
void fromOneBannerAndNotice(benchmark::internal::Benchmark* benchmark) {
    rowsOfStartUpLists(benchmark, 1, 3);
}
BENCHMARK(BM_HomeScreenAfterSignIn)->Apply(fromOneBannerAndNotice);
BENCHMARK(BM_LoginScreenWithBannersAndNotices)->Apply(fromOneBannerAndNotice);

// What the server sends on the measured relaunch.
enum class OnRelaunch {
    SameLists,  // the stored lists again, with their versions
    NoLists     // neither lists nor versions: every section stays as stored
};

// The home screen's banner and notices on the next launch with a stored session. The first
// launch (signed in, with the lists) stores the session and the lists.
void BM_HomeScreenOnRelaunch(benchmark::State& state, OnRelaunch onRelaunch) {
    devserver::RouteServer server;
    const auto lists = bannersAndNotices(server, state.range(0));
    signedIn(server, lists);
    serveOneArticle(server);
    measureLaunches(state, server,
                    "wait-text 公告0\n"
                    "wait-text 财经日报\n"
                    "wait-content\n"
                    "snapshot home\n",
                    "home", Device::Relaunch, [&] {
                        if (onRelaunch == OnRelaunch::NoLists)
                            signedIn(server, nlohmann::json::object());
                    });
}
BENCHMARK_CAPTURE(BM_HomeScreenOnRelaunch, same_lists, OnRelaunch::SameLists)
    ->Apply(fromOneBannerAndNotice);
BENCHMARK_CAPTURE(BM_HomeScreenOnRelaunch, no_lists, OnRelaunch::NoLists)
    ->Apply(fromOneBannerAndNotice);

// The resident memory of process `pid`, in megabytes; 0 when it cannot be read.
double residentMegabytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

// The app under the process in between (see launch): its one child, once it has one.
std::optional<pid_t> appProcess(pid_t between) {
    std::ifstream children("/proc/" + std::to_string(between) + "/task/" +
                           std::to_string(between) + "/children");
    pid_t app = 0;
    if (children >> app) return app;
    return std::nullopt;
}

// Signs in, waits for home's notices and takes a picture "signin-N", rests a second (when the
// benchmark reads the app's memory), then logs out from the settings, ten times. Before the
// first sign-in it rests two seconds, as a person typing would, so the first launch has
// stored the start-up record.
std::string tenSignIns() {
    std::string script = "wait-text 快速注册\npause 2\n";
    for (int n = 1; n <= 10; ++n) {
        script += kSignIn;
        script +=
            "wait-text 公告0\n"
            "wait-text 财经日报\n"
            "wait-content\n"
            "snapshot signin-" + std::to_string(n) + "\n"
            "pause 1\n"
            "tap-text 我的\n"
            "wait-text 设置\n"
            "tap-text 设置\n"
            "tap-text 退出登录\n"
            "wait-text 快速注册\n";
    }
    return script;
}

void BM_TenSignInsInARow(benchmark::State& state) {
    devserver::RouteServer server;
    server.route("index/index", devserver::RouteReply{200, reply(bannersAndNotices(server, state.range(0)))});
    serveSignIn(server);
    serveOneArticle(server);
    LaunchFolder folder(tenSignIns());
    const std::vector<std::string> arguments = {
        appBinary(), "--headless", "--script", folder.script().string(), "--snapshots",
        folder.snapshots().string(), "--server", server.baseUrl()};
    double firstMegabytes = 0;
    double tenthMegabytes = 0;
    double largestMegabytes = 0;
    for (auto _ : state) {
        std::error_code ignored;
        fs::remove_all(folder.snapshots(), ignored);
        std::map<int, double> afterSignIn;  // memory after the n-th sign-in
        // Near the end of the rest after each sign-in's picture, the app's memory.
        const auto watch = [&](pid_t between, const std::atomic<bool>& ended) {
            for (int n = 1; n <= 10 && !ended;) {
                if (!fs::exists(folder.snapshots() / ("signin-" + std::to_string(n) + ".png"))) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    continue;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(800));
                if (const auto app = appProcess(between)) afterSignIn[n] = residentMegabytes(*app);
                ++n;
            }
        };
        const Launch run = launch(arguments, folder.freshHome(), folder.errors(), folder.memory(), watch);
        if (run.status != 0 || afterSignIn.size() != 10) {
            skipForScriptErrors(state, folder);
            return;
        }
        state.SetIterationTime(run.seconds);
        firstMegabytes += afterSignIn[1];
        tenthMegabytes += afterSignIn[10];
        largestMegabytes = std::max(largestMegabytes, run.maxResidentMegabytes);
    }
    state.counters["first_MB"] = benchmark::Counter(firstMegabytes, benchmark::Counter::kAvgIterations);
    state.counters["tenth_MB"] = benchmark::Counter(tenthMegabytes, benchmark::Counter::kAvgIterations);
    state.counters["max_rss_MB"] = largestMegabytes;
}
BENCHMARK(BM_TenSignInsInARow)
    ->ArgName("rows")
    ->Arg(50'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Answers every connection with a picture's headers and then as many bytes as it announced,
// for as long as the client reads them. One thread per connection, all joined at the end.
class HugeBodyServer {
  public:
    explicit HugeBodyServer(uint64_t bodyBytes) : bodyBytes_(bodyBytes) {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(listener_, 64);
        socklen_t length = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        acceptor_ = std::thread([this] { acceptConnections(); });
    }
    ~HugeBodyServer() {
        stopping_ = true;
        shutdown(listener_, SHUT_RDWR);
        acceptor_.join();
        for (auto& connection : connections_)
            connection.join();
        close(listener_);
    }
    HugeBodyServer(const HugeBodyServer&) = delete;
    HugeBodyServer& operator=(const HugeBodyServer&) = delete;

    std::string url(const std::string& name) const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/" + name + ".png";
    }

  private:
    void acceptConnections() {
        while (!stopping_) {
            const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0) return;
            connections_.emplace_back([this, connection] { answer(connection); });
        }
    }
    void answer(int connection) {
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0) break;
            request.append(buffer, static_cast<size_t>(got));
        }
        const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " +
                                 std::to_string(bodyBytes_) + "\r\nConnection: close\r\n\r\n";
        std::string chunk(1 << 16, '\0');
        const std::string signature = "\x89PNG\r\n\x1a\n";
        chunk.replace(0, signature.size(), signature);
        bool ok = send(connection, head.data(), head.size(), MSG_NOSIGNAL) ==
                  static_cast<ssize_t>(head.size());
        for (uint64_t sent = 0; ok && sent < bodyBytes_ && !stopping_;) {
            const size_t size = static_cast<size_t>(std::min<uint64_t>(chunk.size(), bodyBytes_ - sent));
            const ssize_t wrote = send(connection, chunk.data(), size, MSG_NOSIGNAL);
            ok = wrote > 0;
            if (ok) sent += static_cast<uint64_t>(wrote);
            if (sent == static_cast<uint64_t>(wrote)) std::fill_n(chunk.begin(), signature.size(), '\0');
        }
        close(connection);
    }

    uint64_t bodyBytes_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
    std::vector<std::thread> connections_;  // touched by the acceptor only, until it is joined
};

void BM_HomeScreenWithHugePictures(benchmark::State& state) {
    HugeBodyServer pictures(static_cast<uint64_t>(state.range(0)) << 20);
    devserver::RouteServer server;
    auto banners = nlohmann::json::array();
    for (int i = 0; i < 3; ++i) {
        banners.push_back({{"index_url", pictures.url("banner" + std::to_string(i))},
                           {"index_id", std::to_string(i)}});
    }
    signedIn(server, {{"index", banners}, {"indexVersion", "2"}});
    server.route("trade/consult", devserver::RouteReply{200, reply({{"consult", nlohmann::json::array()}})});
    measureLaunches(state, server, "wait-request trade/consult\nwait-content\nsnapshot home\n",
                    "home");
}
BENCHMARK(BM_HomeScreenWithHugePictures)
    ->ArgName("MB")
    ->Arg(1)
    ->Arg(700)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace
