/*
 * Unit tests of the loading pieces beneath the player: how LoadingRequest clips bytes to its
 * range, how ResourceLoader defers delegate calls and holds the delegate weakly, how SparseBytes
 * merges and overwrites, the URL helpers, and how DisplayLink ticks. contiguousFrom reads back the
 * run that starts at an offset, passing a buffer count larger than the run to show that reads stop
 * at the first gap.
 */
#include "tests/platform/media/MediaTestSupport.h"

#include "platform/media/ByteStore.h"
#include "platform/media/DisplayLink.h"

namespace mediatest {
namespace {

class ResourceLoaderTest : public MediaTest {};

TEST_F(ResourceLoaderTest, DataRequestTakesOnlyItsRangeAndMovesItsOffset) {
    // This request accepts ten bytes starting at offset 100.
    media::LoadingRequest request("streaming://x/a.mp4", false, 100, 10);
    std::string received;
    request.onData = [&](int64_t offset, std::string_view bytes) {
        received += std::to_string(offset) + ":" + std::string(bytes) + " ";
    };
    auto* data = request.dataRequest();
    data->respondWithData("abcd");
    // Trace: "abcd" lands at 100..103 and moves the offset to 104. Only "efghij" fits in 104..109,
    // which brings the offset to 110.
    data->respondWithData("efghijklmn");  // 4 bytes past the range are not taken
    EXPECT_EQ(data->currentOffset(), 110);
    // Once the range is full, "z" is dropped, and "late" is dropped because the request is
    // finished.
    data->respondWithData("z");
    request.finishLoading();
    data->respondWithData("late");
    EXPECT_EQ(received, "100:abcd 104:efghij ");
    EXPECT_TRUE(request.isFinished());
}

TEST_F(ResourceLoaderTest, DelegateIsAskedOnTheMainLoopAndHeldWeakly) {
    media::ResourceLoader loader;
    auto delegate = std::make_shared<MemoryLoader>("0123456789");
    loader.setDelegate(delegate);
    auto request = std::make_shared<media::LoadingRequest>("streaming://x", true, 0, 10);
    loader.load(request);
    EXPECT_TRUE(delegate->requests.empty()) << "never from inside the call";
    pump();
    ASSERT_EQ(delegate->requests.size(), 1u);
    EXPECT_TRUE(request->isFinished());
    EXPECT_EQ(request->contentInformationRequest()->contentLength(), 10);

    // The loader held the delegate weakly, so the delegate is gone now and the next load fails
    // with a nonzero error.
    delegate.reset();
    auto orphan = std::make_shared<media::LoadingRequest>("streaming://x", false, 0, 10);
    loader.load(orphan);
    pump();
    EXPECT_TRUE(orphan->isFinished());
    EXPECT_NE(orphan->errorCode(), 0) << "without a delegate the request fails";
}

// The bytes from `offset` up to the first gap.
std::string contiguousFrom(const media::SparseBytes& bytes, int64_t offset) {
    // The buffer is sized to the contiguous run, and the read asks for 10 bytes more than that.
    std::string out(static_cast<size_t>(bytes.contiguousLength(offset)), '\0');
    const int64_t n =
        bytes.read(offset, reinterpret_cast<uint8_t*>(out.data()), static_cast<int64_t>(out.size()) + 10);
    EXPECT_EQ(n, static_cast<int64_t>(out.size())) << "a read stops at the gap";
    return out;
}

TEST_F(ResourceLoaderTest, SparseBytesMergeInAnyOrder) {
    media::SparseBytes bytes;
    // Trace: bytes 10–14 and 0–2 stay apart, so contains(0, 5) is false. Inserting 3–9 joins them
    // into one run, 0–14.
    EXPECT_TRUE(bytes.insert(10, "klmno"));
    EXPECT_TRUE(bytes.insert(0, "abc"));
    EXPECT_FALSE(bytes.contains(0, 5));
    EXPECT_TRUE(bytes.insert(3, "defghij"));
    EXPECT_EQ(bytes.segmentCount(), 1u);
    EXPECT_EQ(contiguousFrom(bytes, 2), "cdefghijklmno");
    EXPECT_EQ(bytes.contiguousLength(15), 0);
    // Newer bytes win where they overlap; a range past a gap stays apart.
    EXPECT_TRUE(bytes.insert(12, "MNOPQ"));
    EXPECT_TRUE(bytes.insert(30, "xyz"));
    EXPECT_EQ(bytes.segmentCount(), 2u);
    EXPECT_EQ(contiguousFrom(bytes, 8), "ijklMNOPQ");
    EXPECT_EQ(contiguousFrom(bytes, 31), "yz");
}

TEST_F(ResourceLoaderTest, UrlHelpers) {
    struct Case {
        std::string url, scheme, replaced, path;
    };
    const Case cases[] = {
        {"http://h/v/a.mp4", "http", "streaming://h/v/a.mp4", ""},
        {"HTTPS://h/a.mp4?x=1", "https", "streaming://h/a.mp4?x=1", ""},
        {"file:///tmp/a%20b.mp4", "file", "streaming:///tmp/a%20b.mp4", "/tmp/a b.mp4"},
        {"/tmp/a.mp4", "", "streaming:///tmp/a.mp4", "/tmp/a.mp4"},
    };
    // Each case checks three things: schemes come back lowercase, a bare path has an empty scheme
    // and gets the new one prefixed, and filePathOfURL percent-decodes file URLs but gives empty
    // for http ones.
    for (const auto& c : cases) {
        EXPECT_EQ(media::schemeOfURL(c.url), c.scheme) << c.url;
        EXPECT_EQ(media::urlWithScheme(c.url, "streaming"), c.replaced) << c.url;
        EXPECT_EQ(media::filePathOfURL(c.url), c.path) << c.url;
    }
    // The space and the '#' survive the round trip through fileURLWithPath.
    EXPECT_EQ(media::filePathOfURL(media::fileURLWithPath("/tmp/a b#.mp4")), "/tmp/a b#.mp4");
    EXPECT_EQ(media::preferredIdentifierForMimeType("video/mp4"), "public.mpeg-4");
}

// A target that only counts its ticks.
class Ticked {
  public:
    void tick() { ++ticks; }
    int ticks = 0;
};

TEST_F(ResourceLoaderTest, DisplayLinkTicksSixtyTimesASecondAndStopsWithItsTarget) {
    auto target = std::make_shared<Ticked>();
    auto link = media::DisplayLink::displayLinkWithTarget(target, &Ticked::tick);
    link->addToRunLoop(ns::RunLoop::main());
    ns::RunLoop::main().advance(1.0);
    // Sixty ticks in one second; while paused, half a second adds none.
    EXPECT_EQ(target->ticks, 60);
    link->setPaused(true);
    ns::RunLoop::main().advance(0.5);
    EXPECT_EQ(target->ticks, 60);
    link->setPaused(false);
    std::weak_ptr<Ticked> weak = target;
    target.reset();
    EXPECT_TRUE(weak.expired()) << "the link does not keep its target";
    // Once the target is freed, the next tick finds it gone and the link takes itself off the
    // loop.
    ns::RunLoop::main().advance(0.1);
    EXPECT_FALSE(link->isOnRunLoop());
}

}  // namespace
}  // namespace mediatest
