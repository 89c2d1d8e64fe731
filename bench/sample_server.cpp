// The sample server under hostile clients, on 127.0.0.1 only, in this process:
// - RequestWithSlowClients/N: a normal request (the start-up route), 300 of them over 18 s,
//   while N clients keep a request half sent, adding a byte every 4 s and connecting again when
//   cut off ("worst_s" is the slowest answer);
// - DistinctRoutes: the resident memory before, after 2,000 and after 10,000 requests, each
//   naming a route of its own of 64 KB;
// - InflatingPng: a head image of 1 MB whose data inflates to 1 GB, uploaded and refused
//   ("refused" is 1 when the server said no);
// - SlowDecodingUploads: 64 head images at once, each a progressive JPEG of about 300 KB with
//   498 scans that takes a fraction of a second to decode ("decode_s", one upload alone), while
//   the start-up route is asked for again and again: how long it took ("index_worst_s",
//   "index_median_s"), how the uploads were answered (kept, refused with a reply, or cut off
//   without one: "dropped") and when the last of them was ("uploads_s").
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/JsonValue.h"
#include "platform/foundation/Md5.h"
#include "platform/net/FormEncoding.h"
#include "server/RouteServer.h"
#include "server/sample/SampleServer.h"
#include "tests/server/PngParts.h"
#include "tests/server/ProgressiveJpeg.h"

namespace {

double residentMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmRSS:")) return std::stod(line.substr(6)) / 1024;
    }
    return 0;
}

class SampleServerInProcess {
  public:
    SampleServerInProcess()
        : server_(std::make_unique<devserver::RouteServer>(
              devserver::RouteServer::Options{.recordRequests = false})),
          content_(*server_, sample::SampleData::load(VANTORO_SAMPLE_DATA_DIR, server_->baseUrl()),
                   [](const std::string&) {}) {}
    ~SampleServerInProcess() { server_.reset(); }

    int port() const { return server_->port(); }

    ns::Reply post(std::map<std::string, std::string> form) {
        auto reply = postOrDropped(std::move(form));
        return reply ? *reply : ns::Reply{};
    }

    // Nothing when the connection ended without a reply.
    std::optional<ns::Reply> postOrDropped(std::map<std::string, std::string> form) {
        httplib::Client client("127.0.0.1", port());
        client.set_read_timeout(30);
        form.emplace("phone_system", "2");
        form.emplace("appid", "1");
        form.emplace("version_code", "1");
        auto result = client.Post("/", net::formBody(form), "application/x-www-form-urlencoded");
        if (!result) return std::nullopt;
        return ns::decodeReply(result->body);
    }

    std::string login() {
        auto signedIn = post({{"route", "user/login"},
                              {"mobile", "13800138000"},
                              {"password", ns::md5Hex(ns::md5Hex("sample123"))},
                              {"token", ""}});
        return signedIn.data ? ns::textValue(*signedIn.data, "token").value_or("") : "";
    }

  private:
    std::unique_ptr<devserver::RouteServer> server_;
    sample::SampleServer content_;
};

// Clients that each keep one request half sent, a byte every four seconds, as long as they live.
class SlowClients {
  public:
    SlowClients(int port, int count) : port_(port), sockets_(count, -1) {
        for (auto& fd : sockets_) fd = connectAndStart();
        if (count > 0) thread_ = std::thread([this] { trickle(); });
    }
    ~SlowClients() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        stopped_.notify_all();
        if (thread_.joinable()) thread_.join();
        for (int fd : sockets_) ::close(fd);
    }

  private:
    int connectAndStart() const {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port_));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        const std::string start = "GET /files/thumb-1.png HTTP/1.1\r\nX-Slow: ";
        ::send(fd, start.data(), start.size(), MSG_NOSIGNAL);
        return fd;
    }

    void trickle() {
        std::unique_lock lock(mutex_);
        const auto pause = std::chrono::milliseconds(4000) / static_cast<int>(sockets_.size());
        for (size_t next = 0; !stopped_.wait_for(lock, pause, [this] { return stopping_; });
             next = (next + 1) % sockets_.size()) {
            if (::send(sockets_[next], "a", 1, MSG_NOSIGNAL) != 1) {
                ::close(sockets_[next]);
                sockets_[next] = connectAndStart();
            }
        }
    }

    const int port_;
    std::vector<int> sockets_;
    std::mutex mutex_;
    std::condition_variable stopped_;
    bool stopping_ = false;
    std::thread thread_;
};

void RequestWithSlowClients(benchmark::State& state) {
    SampleServerInProcess server;
    SlowClients slow(server.port(), static_cast<int>(state.range(0)));
    // Long enough for every slow client to have sent a byte since connecting.
    std::this_thread::sleep_for(std::chrono::seconds(5));
    double worst = 0;
    int failed = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        failed += !server.post({{"route", "index/index"}, {"token", ""}}).success;
        worst = std::max(worst, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        // Spread over more than a connection's deadline, so that the slow clients are also cut
        // off and connect again meanwhile.
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        state.ResumeTiming();
    }
    state.counters["worst_s"] = worst;
    state.counters["failed"] = failed;
}
BENCHMARK(RequestWithSlowClients)->Arg(0)->Arg(200)->Iterations(300)->UseRealTime()->Unit(benchmark::kMillisecond);

void DistinctRoutes(benchmark::State& state) {
    SampleServerInProcess server;
    server.post({{"route", "index/index"}});
    const std::string padding(64 * 1024, 'r');
    for (auto _ : state) {
        state.counters["rss_before_MB"] = residentMegabytes();
        for (int i = 0; i < 10000; ++i) {
            // By the 2,000th the allocator's arenas have taken what they keep.
            if (i == 2000) state.counters["rss_at_2000_MB"] = residentMegabytes();
            server.post({{"route", std::to_string(i) + padding}});
        }
        state.counters["rss_at_10000_MB"] = residentMegabytes();
    }
}
BENCHMARK(DistinctRoutes)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void InflatingPng(benchmark::State& state) {
    SampleServerInProcess server;
    const std::string token = server.login();
    const std::string bomb = pngparts::base64(pngparts::pngWith(2048, 2048, 8, 6, pngparts::zerosInflatingTo(1024)));
    bool refused = true;
    for (auto _ : state) {
        refused = refused && !server.post({{"route", "personal/uploadbase64"}, {"upfile", bomb}, {"token", token}}).success;
    }
    state.counters["upload_MB"] = static_cast<double>(bomb.size()) / (1024 * 1024);
    state.counters["refused"] = refused && !token.empty();
}
BENCHMARK(InflatingPng)->UseRealTime()->Unit(benchmark::kMillisecond);

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void SlowDecodingUploads(benchmark::State& state) {
    constexpr int kUploads = 64;
    SampleServerInProcess server;
    const std::string token = server.login();
    const std::string picture = pngparts::base64(jpegparts::progressiveJpeg(2048, 2048, 39, 3, 12));
    auto upload = [&] {
        return server.postOrDropped({{"route", "personal/uploadbase64"}, {"upfile", picture}, {"token", token}});
    };
    const auto alone = std::chrono::steady_clock::now();
    const bool keptAlone = upload().value_or(ns::Reply{}).success;
    state.counters["decode_s"] = secondsSince(alone);

    for (auto _ : state) {
        std::atomic<int> kept{0};
        std::atomic<int> refused{0};
        std::atomic<int> dropped{0};
        std::atomic<int> left{kUploads};
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::thread> uploads;
        for (int i = 0; i < kUploads; ++i) {
            uploads.emplace_back([&] {
                auto reply = upload();
                ++(!reply ? dropped : reply->success ? kept : refused);
                --left;
            });
        }
        // The uploads go first; the start-up route is asked for while they are under way.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        std::vector<double> latencies;
        int indexFailed = 0;
        while (left > 0) {
            const auto asked = std::chrono::steady_clock::now();
            indexFailed += !server.post({{"route", "index/index"}, {"token", token}}).success;
            latencies.push_back(secondsSince(asked));
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
        for (auto& thread : uploads) thread.join();
        state.counters["uploads_s"] = secondsSince(start);
        std::sort(latencies.begin(), latencies.end());
        state.counters["index_asked"] = static_cast<double>(latencies.size());
        state.counters["index_failed"] = indexFailed;
        state.counters["index_worst_s"] = latencies.empty() ? 0 : latencies.back();
        state.counters["index_median_s"] = latencies.empty() ? 0 : latencies[latencies.size() / 2];
        state.counters["kept"] = kept.load();
        state.counters["refused"] = refused.load();
        state.counters["dropped"] = dropped.load();
    }
    state.counters["kept_alone"] = keptAlone;
}
BENCHMARK(SlowDecodingUploads)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
