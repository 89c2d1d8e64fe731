/*
 * Tests media::Player and PlayerItem end to end on the manually driven main run loop. Items are
 * opened from a file, from an in-memory loader delegate, and from a local fixture server that
 * serves byte ranges. Each test moves time with advance() or pump() and then checks status,
 * current time, frame pixels, loaded ranges, observers and notifications. playerOfStallingServer
 * builds a server whose replies can stop after a byte count, for the download-limit tests.
 * liveHeapBytes samples the heap so the large-video test can bound its memory. The audio test
 * turns on a process-wide device switch and turns it off again at its end.
 */
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>

#ifdef __SANITIZE_ADDRESS__
// The sanitizer's allocator counts what it has handed out (freed blocks it still holds back
// do not count); GCC installs no header for it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

#include "platform/media/AudioOutput.h"
#include "platform/media/ByteStore.h"
#include "platform/media/HttpResourceLoader.h"
#include "tests/platform/media/MediaTestSupport.h"

namespace mediatest {
namespace {

using media::PlayerItemStatus;
using media::Time;

// Fixture that adds a server helper to MediaTest, for the tests where a download stops partway and
// has to go on or give up.
class PlayerTest : public MediaTest {
  protected:
    // A player of the test video at `server`, whose n-th data reply (from 1) sends only
    // `stallAfter(n)` bytes and then hangs (all of them for nullopt), once the first data reply
    // has brought what it sends.
    std::shared_ptr<media::Player> playerOfStallingServer(
        test::FixtureServer& server, const std::string& bytes,
        std::function<std::optional<size_t>(int)> stallAfter) {
        // The counter sits behind a shared pointer so that the handler's copy keeps it alive after
        // this function returns. It counts data replies only, numbered from 1.
        auto dataRequests = std::make_shared<std::atomic<int>>(0);
        server.route("/v.mp4", [bytes, dataRequests, stallAfter](const test::RecordedRequest& r) {
            // The "bytes=0-1" request is the first probe. It is always answered in full and is not
            // counted, so the request that follows it, starting at byte 2, is data reply 1.
            const bool data = r.header("Range") != "bytes=0-1";
            // The pre-increment gives the first data reply n = 1.
            return rangeReply(r, bytes, data ? stallAfter(++*dataRequests) : std::nullopt);
        });
        auto player = media::Player::playerWithPlayerItem(media::PlayerItem::playerItemWithAsset(
            media::URLAsset::URLAssetWithURL(server.baseUrl() + "/v.mp4")));
        auto store = player->currentItem()->asset()->bytes();
        // The first data reply starts at byte 2, after the two probe bytes, so the store must
        // reach first + 2. Example: a 64 KiB stretch waits for bytes 0..65538. With nullopt the
        // reply carries size - 2 bytes, so the wait is for the whole file.
        const int64_t first = static_cast<int64_t>(stallAfter(1).value_or(bytes.size() - 2));
        test::require(ns::RunLoop::main().waitUntil([&] { return store->contains(0, first + 2); }, 10),
                      "the first bytes stored");
        // Exactly the probe and the first data reply have arrived; no timeout or retry has had
        // time to run yet.
        EXPECT_EQ(server.requests("/v.mp4").size(), 2u);
        return player;
    }
};

// Bytes the program has allocated and not freed.
size_t liveHeapBytes() {
#ifdef __SANITIZE_ADDRESS__
    return __sanitizer_get_current_allocated_bytes();
#else
    // These are glibc counters: uordblks is the bytes in use in arena chunks and hblkhd is the
    // bytes in separately mapped blocks. Together they give the live allocation.
    const auto info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

TEST_F(PlayerTest, FileItemTurnsReadyAfterTheCallWithDurationAndFirstPicture) {
    auto item = media::PlayerItem::playerItemWithAsset(
        media::URLAsset::URLAssetWithURL(media::fileURLWithPath(kVideoPath)));
    auto player = media::Player::playerWithPlayerItem(item);
    // Observers added right after creating the player still see the change.
    std::vector<PlayerItemStatus> seen;
    // The observation lasts only as long as this token is alive, and it is held until the test
    // ends.
    auto owner = std::make_shared<int>();
    item->addObserver(owner, "status", [&] { seen.push_back(item->status()); });
    // Before the loop runs, loading has not happened yet: the status is still Unknown and the
    // duration is indefinite.
    EXPECT_EQ(item->status(), PlayerItemStatus::Unknown);
    EXPECT_TRUE(item->duration().isIndefinite());

    pump();

    // Exactly one status change is reported, straight to ReadyToPlay, with nothing in between.
    EXPECT_EQ(seen, std::vector{PlayerItemStatus::ReadyToPlay});
    EXPECT_NEAR(item->duration().seconds(), kVideoSeconds, 0.05);
    ASSERT_TRUE(item->currentFrame());
    EXPECT_EQ(item->currentFrame()->width, 320);
    EXPECT_EQ(item->currentFrame()->height, 240);
    // A fully readable file shows up as one loaded range that ends at the duration.
    ASSERT_EQ(item->loadedTimeRanges().size(), 1u);
    EXPECT_NEAR(item->loadedTimeRanges()[0].endSeconds(), kVideoSeconds, 0.05);
}

TEST_F(PlayerTest, MissingFileFails) {
    auto item = media::PlayerItem::playerItemWithAsset(
        media::URLAsset::URLAssetWithURL(media::fileURLWithPath("/nonexistent/video.mp4")));
    auto player = media::Player::playerWithPlayerItem(item);
    pump();
    EXPECT_EQ(item->status(), PlayerItemStatus::Failed);
}

TEST_F(PlayerTest, TimeFollowsTheClockAndTheEndPausesAndNotifiesWithTheItem) {
    auto player = filePlayer();
    auto owner = std::make_shared<int>();
    std::vector<std::shared_ptr<media::PlayerItem>> ended;
    ns::NotificationCenter::defaultCenter().addObserver(
        owner, media::kPlayerItemDidPlayToEndTimeNotification, [&](const ns::Notification& n) {
            // n.object is a std::any. any_cast throws std::bad_any_cast if the notification
            // carries anything other than an item pointer.
            ended.push_back(std::any_cast<std::shared_ptr<media::PlayerItem>>(n.object));
        });

    player->play();
    // The clock is manual, so two seconds advanced puts both the time and the shown frame at 2 s
    // within 1e-6.
    ns::RunLoop::main().advance(2.0);
    EXPECT_NEAR(player->currentTime().seconds(), 2.0, 1e-6);
    EXPECT_NEAR(player->currentItem()->currentFrame()->seconds, 2.0, 1e-6);
    player->pause();
    ns::RunLoop::main().advance(1.0);
    EXPECT_NEAR(player->currentTime().seconds(), 2.0, 1e-6);

    player->play();
    // Ten seconds runs past the end. The time stops at the duration, the rate drops to 0, and the
    // end notification comes once, carrying this item.
    ns::RunLoop::main().advance(10.0);
    EXPECT_NEAR(player->currentTime().seconds(), player->currentItem()->duration().seconds(), 1e-6);
    EXPECT_EQ(player->rate(), 0);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0], player->currentItem());
}

TEST_F(PlayerTest, PeriodicObserverRunsAtStartEachIntervalStopAndAfterSeeks) {
    auto player = filePlayer();
    std::vector<double> calls;
    auto token = player->addPeriodicTimeObserverForInterval(
        Time::make(1, 1), [&](Time time) { calls.push_back(time.seconds()); });
    EXPECT_TRUE(calls.empty()) << "not at registration";

    player->play();
    ns::RunLoop::main().advance(2.5);
    player->pause();
    player->seekToTime(Time::withSeconds(4));
    pump();

    // The expected calls trace the sequence: 0 when play starts, 1 and 2 at each interval, 2.5
    // when pause stops the clock, and 4 after the seek.
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_NEAR(calls[0], 0, 1e-6);
    // The interval calls get a looser tolerance than the start, pause and seek calls, which report
    // exact times.
    EXPECT_NEAR(calls[1], 1, 0.02);
    EXPECT_NEAR(calls[2], 2, 0.02);
    EXPECT_NEAR(calls[3], 2.5, 1e-6);
    EXPECT_NEAR(calls[4], 4, 1e-6);

    // Another player's token changes nothing here; this player's own removes the block.
    auto other = filePlayer();
    auto otherToken = other->addPeriodicTimeObserverForInterval(Time::make(1, 1), [](Time) {});
    // A token from another player is ignored, so the count stays 1.
    player->removeTimeObserver(otherToken);
    EXPECT_EQ(player->timeObserverCountForTesting(), 1u);
    player->removeTimeObserver(token);
    EXPECT_EQ(player->timeObserverCountForTesting(), 0u);
}

TEST_F(PlayerTest, SeekIsFrameAccurate) {
    auto seeking = filePlayer();
    bool landed = false;
    seeking->seekToTime(Time::withSeconds(3.5), [&](bool done) { landed = done; });
    EXPECT_FALSE(landed) << "completions run on the main loop, not inside the call";
    pump();
    EXPECT_TRUE(landed);

    auto playing = filePlayer();
    playing->play();
    ns::RunLoop::main().advance(3.5);
    playing->pause();

    EXPECT_NEAR(seeking->currentTime().seconds(), 3.5, 1e-6);
    // The clock reports the requested 3.5 s exactly, while the frame shown carries the stamp 3.48
    // s.
    EXPECT_NEAR(seeking->currentItem()->currentFrame()->seconds, 3.48, 1e-6);
    // A seek and plain playback to the same time must decode the very same picture.
    EXPECT_EQ(pixels(seeking->currentItem()->currentFrame()),
              pixels(playing->currentItem()->currentFrame()));
    // A different time shows a different picture.
    seeking->seekToTime(Time::withSeconds(1.0));
    pump();
    EXPECT_NE(pixels(seeking->currentItem()->currentFrame()),
              pixels(playing->currentItem()->currentFrame()));
}

TEST_F(PlayerTest, StreamedBytesGiveTheSamePicturesAsTheFile) {
    auto file = filePlayer();
    auto loader = std::make_shared<MemoryLoader>(fileBytes(kVideoPath));
    auto streamed = loaderPlayer(loader);
    pump();
    ASSERT_EQ(streamed->currentItem()->status(), PlayerItemStatus::ReadyToPlay);
    // The first request asks for content information from offset 0; at least one data request
    // follows it.
    ASSERT_GE(loader->requests.size(), 2u);
    ASSERT_TRUE(loader->requests[0]->contentInformationRequest());
    EXPECT_EQ(loader->requests[0]->dataRequest()->requestedOffset(), 0);
    EXPECT_EQ(pixels(streamed->currentItem()->currentFrame()),
              pixels(file->currentItem()->currentFrame()));

    file->play();
    streamed->play();
    ns::RunLoop::main().advance(2.0);
    EXPECT_NEAR(streamed->currentTime().seconds(), 2.0, 1e-6);
    EXPECT_EQ(pixels(streamed->currentItem()->currentFrame()),
              pixels(file->currentItem()->currentFrame()));

    file->seekToTime(Time::withSeconds(3.5));
    streamed->seekToTime(Time::withSeconds(3.5));
    pump();
    EXPECT_EQ(pixels(streamed->currentItem()->currentFrame()),
              pixels(file->currentItem()->currentFrame()));
}

TEST_F(PlayerTest, PlaybackStallsWhereTheBytesEndAndGoesOnWhenTheyCome) {
    const std::string bytes = fileBytes(kVideoPath);
    auto loader = std::make_shared<MemoryLoader>(bytes);
    // The loader serves only the first third of the file until the limit is raised.
    loader->setLimit(bytes.size() / 3);
    auto player = loaderPlayer(loader);
    pump();
    auto item = player->currentItem();
    ASSERT_EQ(item->status(), PlayerItemStatus::ReadyToPlay);
    ASSERT_EQ(item->loadedTimeRanges().size(), 1u);
    // The buffered end must lie between 0.5 s and one second before the end, so the stall happens
    // mid-video.
    const double buffered = item->loadedTimeRanges()[0].endSeconds();
    EXPECT_GT(buffered, 0.5);
    EXPECT_LT(buffered, kVideoSeconds - 1);

    player->play();
    ns::RunLoop::main().advance(kVideoSeconds);
    EXPECT_EQ(player->rate(), 1) << "a stall is no pause";
    // Playback halts at most at the buffered end and within half a second before it.
    EXPECT_LE(player->currentTime().seconds(), buffered + 1e-6);
    EXPECT_GT(player->currentTime().seconds(), buffered - 0.5);

    // Raising the limit lets the waiting requests finish, and playback then reaches the end.
    loader->setLimit(bytes.size());
    pump();
    EXPECT_NEAR(item->loadedTimeRanges()[0].endSeconds(), kVideoSeconds, 0.05);
    ns::RunLoop::main().advance(kVideoSeconds);
    EXPECT_NEAR(player->currentTime().seconds(), item->duration().seconds(), 1e-6);
}

TEST_F(PlayerTest, SeekFarAheadCancelsTheRunningRequestAndAsksFromThere) {
    const std::string bytes = fileBytes(kVideoPath);
    auto loader = std::make_shared<MemoryLoader>(bytes, 4 * 1024);
    // Only 40 KiB are served at first, so the seek targets lie in bytes that have not arrived.
    loader->setLimit(40 * 1024);
    auto player = loaderPlayer(loader);
    pump();
    ASSERT_EQ(player->currentItem()->status(), PlayerItemStatus::ReadyToPlay);
    const size_t before = loader->requests.size();

    std::vector<std::pair<int, bool>> completions;
    player->seekToTime(Time::withSeconds(5.0), [&](bool done) { completions.push_back({1, done}); });
    // The second seek replaces the first. The first completes at once with false; the second waits
    // for its bytes.
    player->seekToTime(Time::withSeconds(5.5), [&](bool done) { completions.push_back({2, done}); });
    pump();
    EXPECT_EQ(completions, (std::vector<std::pair<int, bool>>{{1, false}}))
        << "the replaced seek did not land; the other waits for its bytes";
    ASSERT_GT(loader->requests.size(), before);
    // The new request starts past 200 KiB, far beyond the 40 KiB limit, so the asset asked from
    // the target's position rather than reading on in order.
    EXPECT_GT(loader->requests.back()->dataRequest()->requestedOffset(), 200 * 1024);
    EXPECT_FALSE(loader->cancelled.empty());

    loader->setLimit(bytes.size());
    pump();
    EXPECT_EQ(completions, (std::vector<std::pair<int, bool>>{{1, false}, {2, true}}));
    EXPECT_NEAR(player->currentTime().seconds(), 5.5, 1e-6);
}

// The player kept every byte of a streamed video in memory, and each chunk that came copied all
// bytes before it: a 60 MB video froze the app for minutes.
TEST_F(PlayerTest, AHundredMegabyteVideoStreamsPlaysSeeksAndEndsWithoutLivingInMemory) {
    // The second argument matches the one given to the 4 KiB loader in the seek test above.
    auto loader = MemoryLoader::fromFile(VANTORO_LARGE_TEST_VIDEO, 256 * 1024);
    auto owner = std::make_shared<int>();
    int ended = 0;
    ns::NotificationCenter::defaultCenter().addObserver(
        owner, media::kPlayerItemDidPlayToEndTimeNotification,
        [&](const ns::Notification&) { ++ended; });
    // The baseline is taken before the player exists. heapPeak starts there, so heapPeak -
    // heapBefore can never wrap below zero.
    const size_t heapBefore = liveHeapBytes();
    size_t heapPeak = heapBefore;
    // Time moves in 0.5 s steps, sampling the heap after each step, so a short-lived peak is
    // caught. The 1e-9 slack stops rounding from adding a step: advance(5) takes exactly 10 steps.
    auto advance = [&](double seconds) {
        for (double done = 0; done < seconds - 1e-9; done += 0.5) {
            ns::RunLoop::main().advance(0.5);
            heapPeak = std::max(heapPeak, liveHeapBytes());
        }
    };

    auto player = loaderPlayer(loader);
    pump();
    heapPeak = std::max(heapPeak, liveHeapBytes());
    auto item = player->currentItem();
    ASSERT_EQ(item->status(), PlayerItemStatus::ReadyToPlay);
    ASSERT_GT(item->duration().seconds(), 39);
    ASSERT_EQ(item->loadedTimeRanges().size(), 1u);
    // The loader served everything during pump, so the one range covers the whole duration.
    EXPECT_NEAR(item->loadedTimeRanges()[0].endSeconds(), item->duration().seconds(), 1e-6)
        << "every byte has arrived";

    player->play();
    advance(5);
    EXPECT_NEAR(player->currentTime().seconds(), 5, 1e-6);
    EXPECT_NEAR(item->currentFrame()->seconds, 5, 0.05);
    player->seekToTime(Time::withSeconds(30));
    pump();
    EXPECT_NEAR(item->currentFrame()->seconds, 30, 0.05);
    advance(15);
    EXPECT_NEAR(player->currentTime().seconds(), item->duration().seconds(), 1e-6);
    EXPECT_EQ(ended, 1);
    // 24 << 20 is 24 MiB, the bound on the peak growth over the baseline.
    EXPECT_LT(heapPeak - heapBefore, size_t{24} << 20) << "bytes held for a 100 MB video";
}

// A server that keeps a download going forever, a byte now and then, held it for ever: a GET
// has an overall limit now, and the asset asks again from the first byte still missing.
TEST_F(PlayerTest, ADownloadPastItsOverallLimitGoesOnFromWhereItStopped) {
    const std::string bytes = fileBytes(kVideoPath);
    static constexpr size_t kFirstStretch = 64 * 1024;
    test::FixtureServer server;
    // Only the first data reply stops, after 64 KiB; any later reply sends the rest of its range.
    auto player = playerOfStallingServer(server, bytes, [](int n) {
        return n == 1 ? std::optional<size_t>(kFirstStretch) : std::nullopt;
    });
    auto item = player->currentItem();

    // Advancing past the overall limit makes the stalled GET time out and the asset ask again.
    ns::RunLoop::main().advance(media::HttpResourceLoader::kOverallLimitSeconds);
    ASSERT_TRUE(ns::RunLoop::main().waitUntil(
        [&] { return item->asset()->bytes()->contains(0, static_cast<int64_t>(bytes.size())); },
        10));
    const auto requests = server.requests("/v.mp4");
    // The three requests are the probe, the stalled first reply and the resumed one.
    ASSERT_EQ(requests.size(), 3u);
    // The resume starts right after what arrived: bytes 0–1 from the probe plus 65536 bytes from
    // byte 2. So the range is 65538 up to the last byte.
    EXPECT_EQ(requests[2].header("Range"), "bytes=" + std::to_string(kFirstStretch + 2) + "-" +
                                               std::to_string(bytes.size() - 1));
    player->play();
    ns::RunLoop::main().advance(kVideoSeconds + 1);
    EXPECT_NEAR(player->currentTime().seconds(), item->duration().seconds(), 1e-6);
}

// A server that sends a little and then hangs, again at every request: past the limit for the
// whole download the video fails instead of asking again every ten minutes for ever.
TEST_F(PlayerTest, ADownloadThatMakesNoProgressGivesUpAfterItsLimitInTotal) {
    const std::string bytes = fileBytes(kVideoPath);
    static constexpr size_t kTrickle = 1024;
    // Each reply brings fewer bytes than count as progress, so every round is a round without
    // progress.
    static_assert(kTrickle < media::LoaderByteStore::kProgressBytes);
    test::FixtureServer server;
    auto player = playerOfStallingServer(
        server, bytes, [](int) { return std::optional<size_t>(kTrickle); });
    auto item = player->currentItem();

    // Advancing by the no-progress limit is what fails the item.
    ns::RunLoop::main().advance(media::LoaderByteStore::kNoProgressLimitSeconds);
    ASSERT_TRUE(ns::RunLoop::main().waitUntil(
        [&] { return item->status() == PlayerItemStatus::Failed; }, 10));
    EXPECT_TRUE(item->asset()->bytes()->hasFailed());
    // Five further overall limits pass; a retry would show up as another request at the server.
    for (int round = 0; round < 5; ++round) {
        ns::RunLoop::main().advance(media::HttpResourceLoader::kOverallLimitSeconds);
        pump();
    }
    // From start to finish, the server saw only the probe and the first data reply.
    EXPECT_EQ(server.requests("/v.mp4").size(), 2u) << "the download started again";
}

TEST_F(PlayerTest, AnAssetWithoutDelegateFails) {
    // This scheme goes through a resource loader, and no delegate was set on it, so loading fails.
    auto asset = media::URLAsset::URLAssetWithURL("streaming://example.test/a.mp4");
    auto player = media::Player::playerWithPlayerItem(media::PlayerItem::playerItemWithAsset(asset));
    pump();
    EXPECT_EQ(player->currentItem()->status(), PlayerItemStatus::Failed);
}

// The device switch decides about sound, not the clock: the desktop window runs on the manual
// clock as tests do. The audio subsystem stays off in this process, so no real device opens.
TEST_F(PlayerTest, PlaybackAsksForAnAudioDeviceOnlyWhereDevicesAreAllowed) {
    // With overwrite set to 1 this variable stays set for the rest of the process, including later
    // tests.
    setenv("VANTORO_NO_AUDIO", "1", 1);
    // The request count is process-wide, so it is compared against this baseline.
    const int before = media::AudioOutput::deviceRequestCountForTesting();

    auto silent = filePlayer();
    silent->play();
    // An output object exists even when devices are off; it just never asks for one.
    EXPECT_TRUE(silent->hasAudioOutputForTesting());
    EXPECT_EQ(media::AudioOutput::deviceRequestCountForTesting(), before)
        << "a test run never asks for a device";
    silent->pause();

    // Allowing devices is a global switch, and it is turned off again at the end so later tests
    // ask for none.
    media::AudioOutput::setDevicesAllowed(true);
    auto heard = filePlayer();
    EXPECT_FALSE(heard->hasAudioOutputForTesting()) << "nothing is asked before playback";
    // Play, pause and play again: the second play reuses the device from the first, so the count
    // grows by exactly one.
    heard->play();
    ns::RunLoop::main().advance(0.5);
    heard->pause();
    heard->play();
    EXPECT_EQ(media::AudioOutput::deviceRequestCountForTesting(), before + 1)
        << "asked once, on the manual clock too";
    heard->pause();
    media::AudioOutput::setDevicesAllowed(false);
}

}  // namespace
}  // namespace mediatest
