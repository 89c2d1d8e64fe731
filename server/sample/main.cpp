// The sample server: every route of the app, answered from the editable sample data, on the
// loopback interface only. A development tool, never part of the app.
//
//   vantoro_sample_server [--port N] [--data DIR]
//
// N 0 (the default) takes a free port. The first line on standard output says where it
// listens; then one line per request, and the SMS codes it would have sent. SIGINT or SIGTERM
// stops it.

#include <csignal>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "server/RouteServer.h"
#include "server/sample/SampleServer.h"

namespace {

struct Arguments {
    int port = 0;
    std::string data = VANTORO_SAMPLE_DATA_DIR;
};

std::optional<Arguments> parse(int argc, char** argv) {
    Arguments arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (i + 1 >= argc) return std::nullopt;
        const std::string value = argv[++i];
        if (flag == "--port") {
            char* end = nullptr;
            const long port = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || port < 0 || port > 65535) return std::nullopt;
            arguments.port = static_cast<int>(port);
        } else if (flag == "--data") {
            arguments.data = value;
        } else {
            return std::nullopt;
        }
    }
    return arguments;
}

// Lines from the server's threads never interleave, and each is out at once: scripts that
// start the server read its output while it runs.
void printLine(const std::string& line) {
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    std::cout << line << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
    auto arguments = parse(argc, argv);
    if (!arguments) {
        std::cerr << "usage: vantoro_sample_server [--port N] [--data DIR]\n";
        return 2;
    }
    // Blocked before any thread starts, so only the wait below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        auto server = std::make_unique<devserver::RouteServer>(
            devserver::RouteServer::Options{.port = arguments->port, .recordRequests = false});
        sample::SampleServer content(
            *server, sample::SampleData::load(arguments->data, server->baseUrl()), printLine);
        server->setObserver([](const devserver::RecordedRequest& request,
                               const devserver::RouteReply& reply) {
            printLine(sample::SampleServer::describe(request, reply));
        });
        printLine("Vantoro sample server listening on " + server->baseUrl() + " (loopback only)");

        int received = 0;
        sigwait(&stopSignals, &received);
        printLine("Vantoro sample server stopping");
        // No request may reach the routes once their content is gone.
        server.reset();
    } catch (const std::exception& error) {
        std::cerr << "vantoro_sample_server: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
