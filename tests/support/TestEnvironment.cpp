#include "tests/support/TestEnvironment.h"

#include <system_error>

#include "platform/automation/PlatformReset.h"
#include "platform/core/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Application.h"

namespace test {

namespace {

void addCount(std::string& text, size_t count, const std::string& one, const std::string& many) {
    if (count == 0) return;
    text += (text.empty() ? "" : ", ") + std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

Environment::Environment(ui::Size screen) : sandbox_(ns::Sandbox::makeTemporaryRootForTesting()) {
    automation::resetPlatform(screen);
}

void Environment::finish() {
    if (finished_) return;
    finished_ = true;
    // The windows go first: what they own may end its own timers as it goes.
    ui::Application::shared().resetForTesting();
    ns::RunLoop::main().runPending();
    if (const auto left = leftovers(); !left.empty()) {
        ADD_FAILURE() << "the test left work behind: " << left;
    }
}

Environment::~Environment() {
    finish();
    automation::resetPlatform();
    std::error_code ignored;
    std::filesystem::remove_all(sandbox_, ignored);
}

bool Environment::settleRequests(double realSeconds) {
    return ns::RunLoop::main().waitUntil(
        [] { return net::HttpClient::shared().inFlightCount() == 0; }, realSeconds);
}

std::string Environment::leftovers() {
    const auto outstanding = ns::RunLoop::main().outstanding();
    std::string text;
    addCount(text, outstanding.timers, "timer or delayed perform", "timers or delayed performs");
    addCount(text, outstanding.timerSources, "background timer source", "background timer sources");
    addCount(text, outstanding.postedTasks, "posted task", "posted tasks");
    addCount(text, net::HttpClient::shared().inFlightCount(), "request in flight",
             "requests in flight");
    return text;
}

}  // namespace test
