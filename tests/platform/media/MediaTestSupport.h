#pragma once

// What the media tests share: a fresh application on the manual clock, the test video, a
// resource-loader delegate that serves it from memory as slowly as a test wants, and a way to
// compare pictures.

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/Player.h"
#include "platform/media/PlayerItem.h"
#include "platform/media/ResourceLoader.h"
#include "platform/media/UrlAsset.h"
#include "platform/ui/Application.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/Require.h"
#include "tests/support/TestEnvironment.h"

namespace mediatest {

inline const std::string kVideoPath = VANTORO_TEST_VIDEO;
constexpr double kVideoSeconds = 6.0;

inline std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The BGRA bytes of a picture, row by row without padding.
inline std::vector<uint8_t> pixels(const std::shared_ptr<media::VideoFrame>& frame) {
    if (!frame) return {};
    cairo_surface_t* surface = frame->surface.get();
    cairo_surface_flush(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    std::vector<uint8_t> out;
    for (int y = 0; y < frame->height; ++y)
        out.insert(out.end(), data + y * stride, data + y * stride + frame->width * 4);
    return out;
}

// Allows portrait and both landscape orientations, as a screen that plays video does.
class RotatingDelegate : public ui::ApplicationDelegate {
  public:
    bool didFinishLaunchingWithOptions(ui::Application&,
                                       const std::map<std::string, std::string>&) override {
        return true;
    }
    unsigned supportedInterfaceOrientationsForWindow(ui::Application&, ui::Window*) override {
        return allowRotation ? 26 : 2;
    }
    bool allowRotation = true;
};

// Serves one file's bytes to loading requests, `chunk` bytes per answer, each answer on its own
// pass of the main loop; stops at `limit` bytes of the file until the limit is raised. The
// bytes are held in memory, or read from the file at each answer (`fromFile`), so that the
// loader itself holds none of a large video.
class MemoryLoader : public media::ResourceLoaderDelegate,
                     public std::enable_shared_from_this<MemoryLoader> {
  public:
    using Source = std::function<std::string(size_t at, size_t n)>;

    explicit MemoryLoader(std::string bytes, size_t chunk = 16 * 1024)
        : MemoryLoader(std::make_shared<const std::string>(std::move(bytes)), chunk) {}
    MemoryLoader(size_t size, Source source, size_t chunk)
        : source_(std::move(source)), size_(size), chunk_(chunk), limit_(size) {}

    MemoryLoader(std::shared_ptr<const std::string> bytes, size_t chunk)
        : MemoryLoader(
              bytes->size(),
              [bytes](size_t at, size_t n) { return bytes->substr(at, n); }, chunk) {}

    static std::shared_ptr<MemoryLoader> fromFile(const std::string& path, size_t chunk) {
        auto file = std::make_shared<std::ifstream>(path, std::ios::binary);
        file->seekg(0, std::ios::end);
        const auto size = static_cast<size_t>(file->tellg());
        return std::make_shared<MemoryLoader>(
            size,
            [file](size_t at, size_t n) {
                std::string bytes(n, '\0');
                file->seekg(static_cast<std::streamoff>(at));
                file->read(bytes.data(), static_cast<std::streamsize>(n));
                bytes.resize(static_cast<size_t>(file->gcount()));
                return bytes;
            },
            chunk);
    }

    bool shouldWaitForLoadingOfRequestedResource(
        media::ResourceLoader&, const std::shared_ptr<media::LoadingRequest>& request) override {
        requests.push_back(request);
        if (auto* info = request->contentInformationRequest()) {
            info->setContentType(media::preferredIdentifierForMimeType("video/mp4"));
            info->setByteRangeAccessSupported(true);
            info->setContentLength(static_cast<int64_t>(size_));
        }
        scheduleAnswer(request);
        return true;
    }
    void didCancelLoadingRequest(media::ResourceLoader&,
                                 const std::shared_ptr<media::LoadingRequest>& request) override {
        cancelled.push_back(request);
    }

    // Lets the held requests go on up to `limit` bytes of the file.
    void setLimit(size_t limit) {
        limit_ = limit;
        auto held = std::move(held_);
        held_.clear();
        for (const auto& request : held)
            scheduleAnswer(request);
    }

    std::vector<std::shared_ptr<media::LoadingRequest>> requests;
    std::vector<std::shared_ptr<media::LoadingRequest>> cancelled;

  private:
    void scheduleAnswer(const std::shared_ptr<media::LoadingRequest>& request) {
        std::weak_ptr<MemoryLoader> weak = weak_from_this();
        ns::RunLoop::main().post([weak, request] {
            if (auto self = weak.lock()) self->answer(request);
        });
    }
    void answer(const std::shared_ptr<media::LoadingRequest>& request) {
        if (request->isCancelled() || request->isFinished()) return;
        auto* data = request->dataRequest();
        const int64_t at = data->currentOffset();
        const int64_t end = std::min<int64_t>(data->requestedEnd(), size_);
        if (at >= end) {
            request->finishLoading();
            return;
        }
        if (at >= static_cast<int64_t>(limit_)) {
            held_.push_back(request);
            return;
        }
        const int64_t n = std::min<int64_t>({static_cast<int64_t>(chunk_), end - at,
                                             static_cast<int64_t>(limit_) - at});
        data->respondWithData(source_(static_cast<size_t>(at), static_cast<size_t>(n)));
        scheduleAnswer(request);
    }

    Source source_;
    size_t size_;
    size_t chunk_;
    size_t limit_;
    std::vector<std::shared_ptr<media::LoadingRequest>> held_;
};

// A reply to a GET of `body` as a server that honours "Range: bytes=a-b" and "bytes=a-"
// would give it: 200 with the whole body without a range, else 206 with "Content-Range".
// `stallAfter` bytes of the reply are sent before the server hangs, when set.
inline test::RouteReply rangeReply(const test::RecordedRequest& request, const std::string& body,
                                   std::optional<size_t> stallAfter = std::nullopt) {
    test::RouteReply reply;
    reply.stallAfterBytes = stallAfter;
    const auto range = request.header("Range");
    if (!range) {
        reply.status = 200;
        reply.body = body;
        return reply;
    }
    const std::string byteRange = range->substr(range->find('=') + 1);
    const size_t dash = byteRange.find('-');
    const size_t first = std::stoull(byteRange.substr(0, dash));
    size_t last = body.size() - 1;
    if (dash + 1 < byteRange.size()) last = std::min<size_t>(last, std::stoull(byteRange.substr(dash + 1)));
    reply.status = 206;
    reply.body = body.substr(first, last - first + 1);
    reply.headers.emplace_back("Content-Range", "bytes " + std::to_string(first) + "-" +
                                                    std::to_string(last) + "/" +
                                                    std::to_string(body.size()));
    return reply;
}

// A fresh application on the manual clock with a fresh sandbox.
class MediaTest : public test::EnvironmentTest {
  protected:
    static void pump() {
        while (ns::RunLoop::main().runPending()) {
        }
    }

    static std::shared_ptr<media::Player> filePlayer() {
        auto item = media::PlayerItem::playerItemWithAsset(
            media::URLAsset::URLAssetWithURL(media::fileURLWithPath(kVideoPath)));
        auto player = media::Player::playerWithPlayerItem(item);
        pump();
        return player;
    }

    // A player of the test video served by `loader` under a scheme of our own.
    static std::shared_ptr<media::Player> loaderPlayer(const std::shared_ptr<MemoryLoader>& loader) {
        auto asset = media::URLAsset::URLAssetWithURL("streaming://example.test/counter.mp4");
        asset->resourceLoader().setDelegate(loader);
        return media::Player::playerWithPlayerItem(media::PlayerItem::playerItemWithAsset(asset));
    }
};

}  // namespace mediatest
