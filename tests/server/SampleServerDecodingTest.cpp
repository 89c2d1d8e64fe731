// Head images are decoded one at a time, and uploads that wait for their turn hold up no other
// route: the wait is bounded in number and in time, and each waiting upload is answered.

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/server/PngParts.h"
#include "tests/server/ProgressiveJpeg.h"
#include "tests/server/SampleServerTestSupport.h"

namespace {

using servertest::resCode;

// Every real wait of this file ends within this many seconds, or the test fails.
constexpr int kWaitBound = 10;

// Decodes held on the decoding thread until the test opens the gate, as the fixture server holds
// replies. When it goes, it opens, so that the server can stop.
class DecoderGate {
  public:
    DecoderGate() = default;
    DecoderGate(const DecoderGate&) = delete;
    DecoderGate& operator=(const DecoderGate&) = delete;
    ~DecoderGate() { open(); }

    std::function<void()> hook() {
        return [state = state_] {
            std::unique_lock lock(state->mutex);
            ++state->decodes;
            state->changed.notify_all();
            state->changed.wait(lock, [&] { return state->open; });
        };
    }

    // Whether `count` decodes have begun within a bounded real wait.
    [[nodiscard]] bool waitForDecodes(size_t count) {
        std::unique_lock lock(state_->mutex);
        return state_->changed.wait_for(lock, std::chrono::seconds(kWaitBound),
                                        [&] { return state_->decodes >= count; });
    }
    size_t decodes() const {
        std::lock_guard lock(state_->mutex);
        return state_->decodes;
    }
    void open() {
        std::lock_guard lock(state_->mutex);
        state_->open = true;
        state_->changed.notify_all();
    }

  private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        size_t decodes = 0;
        bool open = false;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// Requests sent at once, each on a connection of its own, and their replies in the order they
// came (a connection closed without one counts as an empty reply).
class ConcurrentRequests {
  public:
    explicit ConcurrentRequests(int port) : port_(port) {}
    ConcurrentRequests(const ConcurrentRequests&) = delete;
    ConcurrentRequests& operator=(const ConcurrentRequests&) = delete;
    ~ConcurrentRequests() {
        for (auto& thread : threads_) thread.join();
    }

    void send(size_t count, const std::string& route, const std::map<std::string, std::string>& form) {
        const std::string body = servertest::appForm(route, form);
        for (size_t i = 0; i < count; ++i) {
            threads_.emplace_back([this, body] {
                httplib::Client client("127.0.0.1", port_);
                client.set_connection_timeout(kWaitBound);
                client.set_read_timeout(6 * kWaitBound);
                auto result = client.Post("/", body, "application/x-www-form-urlencoded");
                std::lock_guard lock(mutex_);
                replies_.push_back(result ? ns::decodeReply(result->body) : ns::Reply{});
                answered_.notify_all();
            });
        }
    }

    // Whether `count` replies have come within a bounded real wait.
    [[nodiscard]] bool waitForReplies(size_t count) {
        std::unique_lock lock(mutex_);
        return answered_.wait_for(lock, std::chrono::seconds(kWaitBound), [&] { return replies_.size() >= count; });
    }
    std::vector<ns::Reply> replies() const {
        std::lock_guard lock(mutex_);
        return replies_;
    }

  private:
    const int port_;
    std::vector<std::thread> threads_;
    mutable std::mutex mutex_;
    std::condition_variable answered_;
    std::vector<ns::Reply> replies_;
};

class SampleServerDecodingTest : public ::testing::Test {
  protected:
    static constexpr double kDeadlineSeconds = 60;

    // The gate opens before the uploads still on their way are waited for, and they before the
    // server stops.
    ~SampleServerDecodingTest() override { gate.open(); }

    DecoderGate gate;
    servertest::RunningSampleServer server{{.requestDeadlineSeconds = kDeadlineSeconds},
                                           {.beforeEach = gate.hook()}};
    ConcurrentRequests uploads{server.port()};
    const std::string picture = pngparts::base64(jpegparts::progressiveJpeg(16, 16, 0));
};

// One upload's decoding is held; more uploads than the server has workers come at once. Those
// that find the queue full are answered at once, those in the queue wait while the start-up
// route answers, and each of them is answered when its time is up, the decoding still held.
TEST_F(SampleServerDecodingTest, UploadsWaitingToBeDecodedHoldUpNoOtherRouteAndAreAnsweredWhenOverdue) {
    const std::string token = server.login();
    const std::map<std::string, std::string> form{{"upfile", picture}, {"token", token}};
    uploads.send(1, "personal/uploadbase64", form);
    ASSERT_TRUE(gate.waitForDecodes(1)) << "the first upload is being decoded";

    const size_t more = devserver::RouteServer::Options{}.workers + 8;
    const size_t waiting = sample::PictureDecoder::Options{}.maxWaiting;
    uploads.send(more, "personal/uploadbase64", form);
    ASSERT_TRUE(uploads.waitForReplies(more - waiting));
    for (const auto& reply : uploads.replies()) {
        EXPECT_EQ(resCode(reply), "1003") << "the queue was full";
        EXPECT_EQ(reply.resMsg, "服务器繁忙,请稍后再试");
    }

    auto startUp = server.post("index/index", {{"token", token}});
    EXPECT_TRUE(startUp.success) << "the start-up route answers while uploads wait: " << resCode(startUp);
    EXPECT_EQ(uploads.replies().size(), more - waiting) << "the queue's uploads wait for their turn";
    EXPECT_EQ(gate.decodes(), 1u) << "one picture is decoded at a time";

    // Their requests' time runs out: each is answered, although the decoder is still held.
    server.advance(std::chrono::seconds(static_cast<int>(kDeadlineSeconds)));
    ASSERT_TRUE(uploads.waitForReplies(more));
    for (const auto& reply : uploads.replies()) {
        EXPECT_EQ(resCode(reply), "1003");
        EXPECT_EQ(reply.resMsg, "服务器繁忙,请稍后再试");
    }
    EXPECT_EQ(gate.decodes(), 1u);

    // The upload being decoded ran out of time too: its result no longer counts.
    gate.open();
    ASSERT_TRUE(uploads.waitForReplies(more + 1));
    EXPECT_EQ(resCode(uploads.replies().back()), "1003");

    // The decoder goes on with the next upload, which is kept.
    auto kept = server.post("personal/uploadbase64", form);
    ASSERT_TRUE(kept.success) << resCode(kept);
    auto [status, body] = server.get(ns::textValue(*kept.data, "header_img").value_or(""));
    EXPECT_EQ(status, 200);
    EXPECT_EQ(pngparts::base64(body), picture);
}

}  // namespace
