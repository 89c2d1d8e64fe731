#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>

#include <sys/wait.h>
#include <unistd.h>

#include "app/college/VTLoaderURLConnection.h"
#include "app/college/VTVideoSource.h"
#include "app/college/VTVideoTempFile.h"
#include "platform/foundation/Sandbox.h"
#include "platform/net/HttpClient.h"
#include "tests/app/college/CollegeTestSupport.h"
#include "tests/app/college/PacedVideoServer.h"
#include "tests/support/HeldReplies.h"

namespace collegetest {
namespace {

// Records what the loader reports to the video view.
class LoaderEvents : public VTLoaderURLConnectionDelegate {
  public:
    void didFinishLoadingWithTask(VTVideoRequestTask&) override { ++finished; }
    void didFailLoadingWithTask(VTVideoRequestTask&, long code) override { failures.push_back(code); }
    int finished = 0;
    std::vector<long> failures;
};

class LoaderTest : public CollegeTest {
  protected:
    // Seconds of silence after which a hanging reply counts as timed out.
    static constexpr double kShortTimeout = 1.0;
    // A download that brings fewer than 16 bytes in 10 s on the main loop's clock makes no
    // progress.
    static constexpr VTVideoRequestTask::ProgressLimit kSmallProgressLimit{10, 16};

    void SetUp() override {
        loader = std::make_shared<VTLoaderURLConnection>();
        loader->setDelegate(events);
        loader->setSavePath("v.mp4");
        // Long enough never to end a reply that a busy machine sends slowly; the tests of
        // time-outs shorten it.
        loader->timeoutInterval = 30;
        url = loader->getSchemeVideoURL(server.baseUrl() + "/videos/v.mp4");
    }
    void TearDown() override {
        loader.reset();
        pump();
    }

    // A loading request as the player makes it.
    std::shared_ptr<media::LoadingRequest> ask(int64_t offset, int64_t length, bool info = false) {
        auto request = std::make_shared<media::LoadingRequest>(url, info, offset, length);
        request->onData = [weak = std::weak_ptr(request), this](int64_t, std::string_view bytes) {
            if (auto self = weak.lock()) received[self] += bytes;
        };
        loader->shouldWaitForLoadingOfRequestedResource(resourceLoader, request);
        return request;
    }
    // The GETs the server received, as their "Range" headers ("" without one).
    std::vector<std::string> ranges() const {
        std::vector<std::string> out;
        for (const auto& request : server.requests("/videos/v.mp4"))
            out.push_back(request.header("Range").value_or(""));
        return out;
    }
    uint64_t downloaded() const { return loader->task() ? loader->task()->downloadingOffset() : 0; }
    // The running download's own temporary file.
    std::string tempPath() const { return loader->task() ? loader->task()->tempPath() : ""; }
    uint64_t tempSize() const {
        std::error_code error;
        const auto size = std::filesystem::file_size(tempPath(), error);
        return error ? 0 : size;
    }

    media::ResourceLoader resourceLoader;
    std::shared_ptr<LoaderEvents> events = std::make_shared<LoaderEvents>();
    std::shared_ptr<VTLoaderURLConnection> loader;
    std::string url;
    // What each request received, held by the request itself: an address freed by one request
    // may be taken by the next.
    std::map<std::shared_ptr<media::LoadingRequest>, std::string> received;
};

TEST_F(LoaderTest, OneWholeDownloadAnswersEveryRangeAndIsCopiedIntoTheCache) {
    const std::string body = patternBytes(900);
    server.route("/videos/v.mp4", [body](const test::RecordedRequest& r) { return rangeReply(r, body); });
    auto info = ask(0, 2, true);
    auto middle = ask(100, 50);
    auto whole = ask(0, 900);
    ASSERT_TRUE(waitFor([&] { return events->finished == 1 && whole->isFinished(); }));

    EXPECT_EQ(ranges(), std::vector<std::string>{""}) << "one GET from 0 without a range";
    EXPECT_EQ(info->contentInformationRequest()->contentLength(), 900);
    EXPECT_EQ(info->contentInformationRequest()->contentType(), "public.mpeg-4");
    EXPECT_TRUE(info->contentInformationRequest()->isByteRangeAccessSupported());
    EXPECT_EQ(received[info], body.substr(0, 2));
    EXPECT_EQ(received[middle], body.substr(100, 50)) << "never past its range";
    EXPECT_TRUE(middle->isFinished());
    EXPECT_EQ(received[whole], body);
    EXPECT_TRUE(loader->pendingRequests().empty());
    EXPECT_EQ(fileBytes(cached("v.mp4")), body);
    EXPECT_TRUE(loader->task()->isFinishLoad());
}

// The cache name is all of the address after its last "/": two addresses that differ only in
// their query are two videos, each cached under its own name with its own bytes.
TEST_F(LoaderTest, AddressesThatDifferOnlyInTheQueryAreCachedApart) {
    const std::string first = patternBytes(900);
    const std::string second(700, 'b');
    auto served = std::make_shared<std::string>(first);
    server.route("/videos/play.php",
                 [served](const test::RecordedRequest& r) { return rangeReply(r, *served); });
    for (const auto& [query, body] : {std::pair{"?id=1", &first}, std::pair{"?id=2", &second}}) {
        SCOPED_TRACE(query);
        *served = *body;
        const std::string address = server.baseUrl() + "/videos/play.php" + query;
        auto source = VTVideoSource::forAddress(address, 30);
        ASSERT_TRUE(source->resourceLoader()) << "nothing cached under this name yet";
        loader = source->resourceLoader();
        loader->setDelegate(events);
        url = loader->getSchemeVideoURL(address);
        auto whole = ask(0, static_cast<int64_t>(body->size()));
        ASSERT_TRUE(waitFor([&] { return whole->isFinished() && loader->task()->isFinishLoad(); }));
        EXPECT_EQ(fileBytes(cached(std::string("play.php") + query)), *body);
    }
    // Each address now plays its own copy.
    for (const auto& [query, body] : {std::pair{"?id=1", &first}, std::pair{"?id=2", &second}}) {
        auto source = VTVideoSource::forAddress(server.baseUrl() + "/videos/play.php" + query, 30);
        EXPECT_FALSE(source->resourceLoader()) << query;
        EXPECT_FALSE(source->filePath().empty()) << query;
        EXPECT_EQ(fileBytes(cached(std::string("play.php") + query)), *body);
    }
    EXPECT_FALSE(std::filesystem::exists(cached("play.php")));
}

TEST(VideoCacheName, IsTheAddressAfterItsLastSlashUnlessNoFileCanHaveIt) {
    const std::pair<std::string, std::string> cases[] = {
        {"http://h/v/play.php?id=1", "play.php?id=1"},
        {"http://h/v/a.mp4#t=5", "a.mp4#t=5"},
        {"http://h/v?next=/x/b.mp4", "b.mp4"},
        {"http://h/v/c.mp4?\\", "c.mp4?\\"},
        {"plain.mp4", "plain.mp4"},
        {"http://h/v/", ""},
        {"http://h/v/.", ""},
        {"http://h/v/..", ""},
        {"http://h/v/temp.mp4", ""},
        {"http://h/v/temp.mp4.Ab12Cd", ""},
        {"http://h/v/" + std::string(256, 'x'), ""},
        {std::string("http://h/v/a\0b", 14), ""},
    };
    for (const auto& [address, name] : cases) {
        EXPECT_EQ(VTVideoCache::cacheNameForAddress(address), name) << address;
    }
    EXPECT_EQ(VTVideoCache::cacheNameForAddress("http://h/v/" + std::string(255, 'x')),
              std::string(255, 'x'));
}

// A download that a crash or a kill cut short leaves its file in the cache folder; the next
// first use of the cache removes it, and never the file of a download still running, in this
// process or in another one on the same sandbox, nor anything that is not a plain file.
TEST_F(LoaderTest, LeftoverDownloadsGoAtTheFirstUseOfTheCache) {
    // A process that has ended: a child that exits at once and is reaped.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const std::string dead = std::to_string(child);
    // A process that is alive: the one that started this test.
    const std::string alive = std::to_string(::getppid());

    std::filesystem::create_directories(VTVideoCache::cacheFolder());
    const auto write = [](const std::filesystem::path& file) { std::ofstream(file) << "half a video"; };
    const auto olderRuns = cached("temp.mp4.Ab12Cd");
    const auto deadProcess = cached("temp.mp4." + dead + ".Ab12Cd");
    const auto otherProcess = cached("temp.mp4." + alive + ".Ef34Gh");
    const auto folders = {cached("temp.mp4." + dead + ".folder"), cached("temp.mp4.folder")};
    for (const auto& file : {olderRuns, deadProcess, otherProcess}) write(file);
    for (const auto& folder : folders) std::filesystem::create_directories(folder);
    const auto kept = cached("kept.mp4");
    std::ofstream(kept) << "a cached video";
    VTVideoTempFile running(VTVideoCache::cacheFolder());
    ASSERT_TRUE(running.isOpen());
    const std::string ownName = std::filesystem::path(running.path()).filename().string();
    EXPECT_EQ(ownName.rfind("temp.mp4." + std::to_string(::getpid()) + ".", 0), 0u)
        << ownName << " says which process writes it";

    auto source = VTVideoSource::forAddress(server.baseUrl() + "/videos/kept.mp4", 30);
    EXPECT_FALSE(std::filesystem::exists(olderRuns));
    EXPECT_FALSE(std::filesystem::exists(deadProcess));
    EXPECT_TRUE(std::filesystem::exists(otherProcess)) << "another process's download goes on";
    EXPECT_EQ(fileBytes(otherProcess), "half a video");
    for (const auto& folder : folders) EXPECT_TRUE(std::filesystem::is_directory(folder)) << folder;
    EXPECT_TRUE(std::filesystem::exists(running.path()));
    EXPECT_TRUE(std::filesystem::exists(kept));
    EXPECT_FALSE(source->resourceLoader());
}

// A cache folder that is a link planted in the sandbox does not lead the sweep elsewhere: the
// files where it points stay, whatever their names.
TEST_F(LoaderTest, TheSweepOfLeftoverDownloadsGoesThroughNoLink) {
    const auto elsewhere = ns::Sandbox::root() / "elsewhere";
    std::filesystem::create_directories(elsewhere);
    const auto lookalike = elsewhere / "temp.mp4.Ab12Cd";
    std::ofstream(lookalike) << "someone else's file";
    std::filesystem::create_directories(VTVideoCache::cacheFolder().parent_path());
    std::filesystem::create_directory_symlink(elsewhere, VTVideoCache::cacheFolder());

    auto source = VTVideoSource::forAddress(server.baseUrl() + "/videos/kept.mp4", 30);
    EXPECT_EQ(fileBytes(lookalike), "someone else's file");
}

TEST_F(LoaderTest, AnswersComeFromItsOwnDownloadWhenAnotherOneStartsAfresh) {
    const std::string body = patternBytes(5000);
    server.route("/videos/v.mp4", [body](const test::RecordedRequest& r) {
        return rangeReply(r, body, size_t{1000});
    });
    ask(0, 2, true);
    ASSERT_TRUE(waitFor([&] { return downloaded() == 1000; }));
    // Another player's download starts afresh beside this one.
    const auto other = VTVideoRequestTask::create();
    auto stored = ask(200, 100);
    EXPECT_EQ(received[stored], body.substr(200, 100));
    EXPECT_TRUE(stored->isFinished());
}

TEST_F(LoaderTest, OverlappingDownloadsEachCacheTheirOwnBytes) {
    struct Case {
        const char* name;
        const char* secondPath;
        const char* secondName;
    };
    const Case cases[] = {
        {"two videos", "/videos/w.mp4", "w.mp4"},
        // The same address twice: kept apart, the first whole copy stays.
        {"one video twice", "/videos/v.mp4", "v.mp4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code error;
        std::filesystem::remove_all(VTVideoCache::cacheFolder(), error);
        // The first download is still running when the second starts and ends after it.
        const std::string first = patternBytes(90'000);
        std::string second = patternBytes(30'000);
        std::reverse(second.begin(), second.end());
        const bool sameAddress = std::string(c.secondPath) == "/videos/v.mp4";
        if (sameAddress) second = first;
        // The server answers on threads of its own; the first download's reply is held until
        // the second download has finished.
        test::HeldReplies firstReply;
        auto served = std::make_shared<std::atomic<int>>(0);
        auto answer = [first](const test::RecordedRequest& r) { return rangeReply(r, first); };
        server.route("/videos/v.mp4", [served, answer, held = firstReply.handler(answer)](
                                          const test::RecordedRequest& r) {
            if ((*served)++ == 0) return held(r);
            return answer(r);
        });
        if (!sameAddress)
            server.route(c.secondPath, [second](const test::RecordedRequest& r) {
                return rangeReply(r, second);
            });
        loader = std::make_shared<VTLoaderURLConnection>();
        loader->setDelegate(events);
        loader->setSavePath("v.mp4");
        events->finished = 0;
        url = loader->getSchemeVideoURL(server.baseUrl() + "/videos/v.mp4");
        const size_t askedBefore = server.requests("/videos/v.mp4").size();
        ask(0, 2, true);
        ASSERT_TRUE(waitFor(
            [&] { return server.requests("/videos/v.mp4").size() == askedBefore + 1; }));

        auto otherEvents = std::make_shared<LoaderEvents>();
        auto other = std::make_shared<VTLoaderURLConnection>();
        other->setDelegate(otherEvents);
        other->setSavePath(c.secondName);
        const std::string otherUrl = other->getSchemeVideoURL(server.baseUrl() + c.secondPath);
        other->shouldWaitForLoadingOfRequestedResource(
            resourceLoader, std::make_shared<media::LoadingRequest>(otherUrl, true, 0, 2));
        ASSERT_TRUE(waitFor([&] { return otherEvents->finished == 1; }));
        EXPECT_EQ(events->finished, 0) << "the first download is still running";
        ASSERT_TRUE(firstReply.waitForArrivals(1));
        firstReply.release(0);
        ASSERT_TRUE(waitFor([&] { return events->finished == 1; }));

        EXPECT_EQ(fileBytes(cached("v.mp4")), first);
        EXPECT_EQ(fileBytes(cached(c.secondName)), second);
        other.reset();
        loader.reset();
        pump();
        // Nothing but the cached videos is left in the folder.
        size_t files = 0;
        for ([[maybe_unused]] const auto& entry :
             std::filesystem::directory_iterator(VTVideoCache::cacheFolder()))
            ++files;
        EXPECT_EQ(files, sameAddress ? 1u : 2u);
    }
}

TEST_F(LoaderTest, ContentRangeGivesTheLengthAndARequestAtTheEndWaits) {
    const std::string body = patternBytes(100);
    server.route("/videos/v.mp4", test::RouteReply(206, body, {{"Content-Range", "bytes 0-99/900"}}));
    auto info = ask(0, 2, true);
    auto atEnd = ask(100, 10);
    ASSERT_TRUE(waitFor([&] { return events->finished == 1; }));
    EXPECT_EQ(loader->task()->videoLength(), 900u);
    EXPECT_EQ(info->contentInformationRequest()->contentLength(), 900);
    EXPECT_TRUE(received[atEnd].empty());
    EXPECT_FALSE(atEnd->isFinished());
    EXPECT_EQ(loader->pendingRequests().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(cached("v.mp4"))) << "100 of 900 bytes is no video";
}

TEST_F(LoaderTest, RequestsFarAheadOrBehindRestartTheDownloadWithTheRightRange) {
    const std::string body = patternBytes(1'000'000);
    server.route("/videos/v.mp4", [body](const test::RecordedRequest& r) {
        return rangeReply(r, body, size_t{1000});
    });
    ask(0, 2, true);
    ASSERT_TRUE(waitFor([&] { return downloaded() == 1000; }));

    struct Step {
        int64_t offset;
        std::vector<std::string> rangesAfter;
    };
    const Step steps[] = {
        // Up to 307,200 bytes past the downloaded end waits for the running download.
        {1000 + 307200, {""}},
        {1000 + 307201, {"", "bytes=308201-999999"}},
        {308201 + 500, {"", "bytes=308201-999999"}},
        // Below the download's offset: a restart there.
        {10, {"", "bytes=308201-999999", "bytes=10-999999"}},
    };
    for (const auto& step : steps) {
        ask(step.offset, 100);
        ASSERT_TRUE(waitFor([&] { return server.requests().size() == step.rangesAfter.size(); }, 5));
        EXPECT_EQ(ranges(), step.rangesAfter) << step.offset;
    }
    ASSERT_TRUE(waitFor([&] { return downloaded() == 1000; }));
    EXPECT_EQ(loader->task()->offset(), 10u);
    EXPECT_EQ(tempSize(), 1000u) << "each restart starts the temporary file again";
    EXPECT_EQ(fileBytes(tempPath()), body.substr(10, 1000));
}

TEST_F(LoaderTest, RestartBeforeTheLengthIsKnownAsksForAnOpenRange) {
    const std::string body = patternBytes(900'000);
    // The first download gets no reply head while the test runs.
    test::HeldReplies neverAnswered;
    auto replies = std::make_shared<std::atomic<int>>(0);
    server.route("/videos/v.mp4", [body, replies, held = neverAnswered.handler()](
                                      const test::RecordedRequest& r) {
        if (++*replies == 1) return held(r);
        return rangeReply(r, body, size_t{0});
    });
    ask(0, 2, true);
    ASSERT_TRUE(waitFor([&] { return server.requests().size() == 1; }));
    ask(500'000, 100);
    ASSERT_TRUE(waitFor([&] { return server.requests().size() == 2; }));
    EXPECT_EQ(ranges()[1], "bytes=500000-");
}

TEST_F(LoaderTest, ATimeOutIsRetriedOnceFromTheFirstMissingByte) {
    loader->timeoutInterval = kShortTimeout;
    const std::string body = patternBytes(900);
    auto replies = std::make_shared<std::atomic<int>>(0);
    server.route("/videos/v.mp4", [body, replies](const test::RecordedRequest& r) {
        // After a whole first reply, the download from 500 hangs after 100 bytes, and so does
        // its retry.
        const bool first = ++*replies == 1;
        return rangeReply(r, body, first ? std::nullopt : std::optional<size_t>(100));
    });
    ask(0, 2, true);
    ASSERT_TRUE(waitFor([&] { return events->finished == 1; }));
    loader->task()->setUrl(url, 500);
    ASSERT_TRUE(waitFor([&] { return !events->failures.empty(); }));
    EXPECT_EQ(events->failures, std::vector<long>{-1001});
    EXPECT_EQ(downloaded(), 100u);

    ns::RunLoop::main().advance(1.0);
    ASSERT_TRUE(waitFor([&] { return events->failures.size() == 2; }));
    EXPECT_EQ(ranges(), (std::vector<std::string>{"", "bytes=500-899", "bytes=600-899"}));
    EXPECT_EQ(downloaded(), 200u) << "the retry appends to what is stored";
    EXPECT_EQ(fileBytes(tempPath()), body.substr(500, 200));

    // A second time-out is only reported.
    ns::RunLoop::main().advance(5.0);
    pump();
    EXPECT_EQ(server.requests().size(), 3u);
    EXPECT_EQ(events->failures, (std::vector<long>{-1001, -1001}));
}

// A download that keeps bringing bytes runs on however long it takes, far past the ten minutes
// that once cut every reply, and its one reply is cached whole.
TEST_F(LoaderTest, ADownloadThatKeepsBringingBytesIsNeverCutForTakingLong) {
    loader->progressLimit = kSmallProgressLimit;
    const std::string body = patternBytes(2000);
    PacedVideoServer paced(body);
    url = loader->getSchemeVideoURL(paced.url("/videos/v.mp4"));
    auto request = ask(0, 2000);
    // 20 bytes every 8 s on the main loop's clock: more than the limit asks in every window.
    constexpr size_t kPiece = 20;
    constexpr double kPause = 8;
    double elapsed = 0;
    for (size_t end = kPiece;; end += kPiece) {
        paced.releaseUpTo(end);
        ASSERT_TRUE(waitFor([&] { return downloaded() >= std::min(end, body.size()); })) << end;
        if (end >= body.size()) break;
        ASSERT_TRUE(events->failures.empty()) << "given up after " << elapsed << " s";
        ns::RunLoop::main().advance(kPause);
        elapsed += kPause;
    }
    ASSERT_TRUE(waitFor([&] { return events->finished == 1 && request->isFinished(); }));
    EXPECT_GT(elapsed, 600);
    EXPECT_TRUE(events->failures.empty());
    EXPECT_EQ(paced.ranges(), std::vector<std::string>{""}) << "one reply from the first byte";
    EXPECT_EQ(received[request], body);
    EXPECT_EQ(fileBytes(cached("v.mp4")), body);
    EXPECT_TRUE(loader->task()->isFinishLoad());
}

// One reply that ran from the first byte to its end is the whole video, and is cached: also
// when it never said its length (the end of the connection ended it), and also when its
// temporary name was taken away while it ran, so that the cache's name can only be given to a
// copy of the bytes still open (as where the file system refuses a second name for a file).
TEST_F(LoaderTest, OneWholeReplyIsCachedWithoutASaidLengthOrATemporaryName) {
    struct Case {
        const char* name;
        PacedVideoServer::Length length;
        bool temporaryNameTaken;
    };
    for (const Case& c : {Case{"no length said", PacedVideoServer::Length::Unsaid, false},
                          Case{"temporary name taken", PacedVideoServer::Length::Announced, true}}) {
        SCOPED_TRACE(c.name);
        const std::string body = patternBytes(900);
        PacedVideoServer paced(body, c.length);
        loader = std::make_shared<VTLoaderURLConnection>();
        loader->setDelegate(events);
        loader->setSavePath(std::string(c.temporaryNameTaken ? "copied" : "unsaid") + ".mp4");
        loader->timeoutInterval = 30;
        url = loader->getSchemeVideoURL(paced.url("/videos/v.mp4"));
        events->finished = 0;
        auto request = ask(0, 900);
        paced.releaseUpTo(300);
        ASSERT_TRUE(waitFor([&] { return downloaded() == 300; }));
        if (c.temporaryNameTaken) {
            ASSERT_TRUE(std::filesystem::remove(tempPath()));
        }
        paced.releaseUpTo(900);
        ASSERT_TRUE(waitFor([&] { return events->finished == 1 && request->isFinished(); }));

        EXPECT_EQ(received[request], body);
        EXPECT_EQ(fileBytes(cached(loader->savePath())), body);
        EXPECT_TRUE(loader->task()->isFinishLoad());
        for (const auto& entry : std::filesystem::directory_iterator(cached(loader->savePath()).parent_path()))
            EXPECT_EQ(entry.path().filename().string().rfind(VTVideoTempFile::kNamePrefix, 0),
                      std::string::npos)
                << "no temporary file is left: " << entry.path();
        loader.reset();
        pump();
    }
}

// A part of the video from its first byte ("206") is the whole video only where its
// "Content-Range" says the total and the part reaches it. A part that gives no total ends where
// the server stopped, which may be a third of the video: it plays, but is never cached, so the
// next play does not stop there for good.
TEST_F(LoaderTest, APartWithoutTheVideosTotalPlaysButIsNeverCached) {
    const std::string body = patternBytes(300);
    struct Case {
        const char* contentRange;
        bool cached;
    };
    for (const Case& c : {Case{"bytes 0-299/*", false}, Case{"bytes 0-299/300", true}}) {
        SCOPED_TRACE(c.contentRange);
        std::filesystem::remove(cached("v.mp4"));
        loader = std::make_shared<VTLoaderURLConnection>();
        loader->setDelegate(events);
        loader->setSavePath("v.mp4");
        loader->timeoutInterval = 30;
        events->finished = 0;
        server.route("/videos/v.mp4",
                     test::RouteReply{206, body, {{"Content-Range", c.contentRange}}});
        auto request = ask(0, 300);
        ASSERT_TRUE(waitFor([&] { return events->finished == 1 && request->isFinished(); }));
        EXPECT_TRUE(events->failures.empty());
        EXPECT_EQ(received[request], body);
        EXPECT_EQ(std::filesystem::exists(cached("v.mp4")), c.cached);
        EXPECT_EQ(loader->task()->isFinishLoad(), c.cached);
    }
}

// A download that stops bringing bytes is given up as timed out once a window passes without
// them, and retried once from the first byte not stored; the player gets the whole video from
// the two replies, but a file stitched from two replies is never taken for a copy of it.
TEST_F(LoaderTest, ADownloadThatMakesNoProgressIsGivenUpAndGoesOnWhereItStopped) {
    loader->progressLimit = kSmallProgressLimit;
    const std::string body = patternBytes(900);
    auto replies = std::make_shared<std::atomic<int>>(0);
    server.route("/videos/v.mp4", [body, replies](const test::RecordedRequest& r) {
        // The first reply brings 50 bytes, then nothing, the connection kept open.
        const bool first = ++*replies == 1;
        return rangeReply(r, body, first ? std::optional<size_t>(50) : std::nullopt);
    });
    auto request = ask(0, 900);
    ASSERT_TRUE(waitFor([&] { return downloaded() == 50; }));

    // The window that brought the 50 bytes made progress; the next brings none.
    ns::RunLoop::main().advance(kSmallProgressLimit.windowSeconds);
    EXPECT_TRUE(events->failures.empty());
    ns::RunLoop::main().advance(kSmallProgressLimit.windowSeconds);
    EXPECT_EQ(events->failures, std::vector<long>{VTVideoRequestTask::kTimedOut});

    ns::RunLoop::main().advance(1.0);
    ASSERT_TRUE(waitFor([&] { return events->finished == 1 && request->isFinished(); }));
    EXPECT_EQ(ranges(), (std::vector<std::string>{"", "bytes=50-899"}));
    EXPECT_TRUE(loader->task()->once());
    EXPECT_EQ(received[request], body);
    EXPECT_FALSE(std::filesystem::exists(cached("v.mp4"))) << "two replies are never cached";
    EXPECT_FALSE(loader->task()->isFinishLoad());
}

// Only a task whose one reply in its whole life brought the whole video from its first byte
// holds a copy of it. A task that was retried, or restarted (even from the first byte again),
// may hold bytes of two versions of a video that changed on the server, and one that stalled
// for good holds a part: none of them leaves a file in the cache, whatever its length.
TEST_F(LoaderTest, OnlyADownloadOfOneWholeReplyIsCached) {
    enum class Then { Retried, RestartedFurtherOn, RestartedFromTheStart, StalledForGood };
    struct Case {
        const char* name;
        Then then;
        std::vector<std::string> ranges;
    };
    const Case cases[] = {
        {"retried after a time-out, and ran to its end", Then::Retried, {"", "bytes=100-899"}},
        {"restarted further on", Then::RestartedFurtherOn, {"", "bytes=500-899"}},
        {"restarted from the first byte after a reply", Then::RestartedFromTheStart, {"", ""}},
        {"stalled, and stalled again when retried", Then::StalledForGood, {"", "bytes=100-899"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::FixtureServer videos;
        const bool timesOut = c.then == Then::Retried || c.then == Then::StalledForGood;
        loader = std::make_shared<VTLoaderURLConnection>();
        loader->setDelegate(events);
        loader->setSavePath("case" + std::to_string(static_cast<int>(c.then)) + ".mp4");
        loader->timeoutInterval = timesOut ? kShortTimeout : 30;
        url = loader->getSchemeVideoURL(videos.baseUrl() + "/videos/v.mp4");
        events->failures.clear();
        events->finished = 0;
        const std::string body = patternBytes(900);
        auto replies = std::make_shared<std::atomic<int>>(0);
        const bool stallsAgain = c.then == Then::StalledForGood;
        videos.route("/videos/v.mp4", [body, replies, stallsAgain](const test::RecordedRequest& r) {
            const bool first = ++*replies == 1;
            return rangeReply(r, body,
                              first ? std::optional<size_t>(100)
                                    : stallsAgain ? std::optional<size_t>(0) : std::nullopt);
        });
        ask(0, 900);
        if (timesOut) {
            ASSERT_TRUE(waitFor([&] { return !events->failures.empty(); }));
            ns::RunLoop::main().advance(1.0);
        } else {
            ASSERT_TRUE(waitFor([&] { return downloaded() == 100; }));
            loader->task()->setUrl(url, c.then == Then::RestartedFurtherOn ? 500 : 0);
        }
        if (stallsAgain) {
            ASSERT_TRUE(waitFor([&] { return events->failures.size() == 2; }));
            EXPECT_EQ(events->finished, 0);
        } else {
            ASSERT_TRUE(waitFor([&] { return events->finished == 1; }));
        }
        std::vector<std::string> asked;
        for (const auto& request : videos.requests("/videos/v.mp4"))
            asked.push_back(request.header("Range").value_or(""));
        EXPECT_EQ(asked, c.ranges);
        switch (c.then) {
            case Then::Retried:
            case Then::RestartedFromTheStart:
                EXPECT_EQ(fileBytes(tempPath()), body) << "all of it was stored all the same";
                break;
            case Then::RestartedFurtherOn:
                EXPECT_EQ(fileBytes(tempPath()), body.substr(500));
                break;
            case Then::StalledForGood:
                EXPECT_EQ(fileBytes(tempPath()), body.substr(0, 100));
                break;
        }
        EXPECT_FALSE(std::filesystem::exists(cached(loader->savePath())));
        EXPECT_FALSE(loader->task()->isFinishLoad());
        loader.reset();
        pump();
    }
}

// A video asked for while six other downloads hold every connection to its server waits its
// turn, for longer than a download may go without progress: that wait is no stall of its own.
// Once the others are let go it goes out, runs to its end and, one whole reply, is cached.
TEST_F(LoaderTest, AVideoWaitingItsTurnBehindSixOthersIsNotGivenUp) {
    loader->progressLimit = kSmallProgressLimit;
    const std::string body = patternBytes(900);
    test::HeldReplies others;
    server.route("/videos/other.mp4", others.handler());
    server.route("/videos/v.mp4", [body](const test::RecordedRequest& r) { return rangeReply(r, body); });
    std::vector<net::HttpClient::RequestId> held;
    int othersAnswered = 0;
    for (int k = 0; k < 6; ++k) {
        net::HttpRequest request;
        request.method = "GET";
        request.url = server.baseUrl() + "/videos/other.mp4";
        request.traffic = net::Traffic::Media;
        held.push_back(net::HttpClient::shared().send(
            request, [&](const net::HttpResponse&) { ++othersAnswered; },
            [&](const net::HttpError&) { ++othersAnswered; }));
    }
    ASSERT_TRUE(others.waitForArrivals(6));

    auto request = ask(0, 900);
    for (int window = 0; window < 4; ++window) {
        ns::RunLoop::main().advance(kSmallProgressLimit.windowSeconds);
        pump();
    }
    EXPECT_TRUE(events->failures.empty()) << "waiting its turn is not a stall";
    EXPECT_TRUE(server.requests("/videos/v.mp4").empty()) << "it waits behind the six";
    EXPECT_FALSE(loader->task()->once());

    for (size_t k = 0; k < 6; ++k)
        others.release(k, {200, "other"});
    ASSERT_TRUE(waitFor([&] { return events->finished == 1 && request->isFinished(); }));
    ASSERT_TRUE(waitFor([&] { return othersAnswered == 6; }));
    EXPECT_TRUE(events->failures.empty());
    EXPECT_EQ(ranges(), std::vector<std::string>{""});
    EXPECT_EQ(received[request], body);
    EXPECT_EQ(fileBytes(cached("v.mp4")), body);
}

TEST_F(LoaderTest, ErrorRepliesAreNeitherStoredNorCached) {
    for (int status : {404, 500}) {
        SCOPED_TRACE(status);
        loader = std::make_shared<VTLoaderURLConnection>();
        loader->setDelegate(events);
        loader->setSavePath("v.mp4");
        events->failures.clear();
        server.route("/videos/v.mp4", test::RouteReply(status, "<html>error page</html>"));
        auto request = ask(0, 2, true);
        ASSERT_TRUE(waitFor([&] { return !events->failures.empty(); }));
        pump();
        EXPECT_EQ(events->failures, std::vector<long>{VTVideoRequestTask::kBadServerResponse});
        EXPECT_EQ(tempSize(), 0u);
        EXPECT_TRUE(received[request].empty());
        EXPECT_FALSE(std::filesystem::exists(cached("v.mp4")));
    }
}

TEST_F(LoaderTest, AReplyFromAnotherOffsetIsRefused) {
    const std::string body = patternBytes(900);
    server.route("/videos/v.mp4", [body](const test::RecordedRequest& r) {
        // A server that ignores the range and sends everything from 0.
        return r.header("Range") ? test::RouteReply(200, body) : rangeReply(r, body, size_t{50});
    });
    ask(0, 2, true);
    ASSERT_TRUE(waitFor([&] { return downloaded() == 50; }));
    auto far = ask(500'000, 10);
    loader->task()->setUrl(url, 400);
    ASSERT_TRUE(waitFor([&] { return !events->failures.empty(); }));
    EXPECT_EQ(events->failures.back(), VTVideoRequestTask::kBadServerResponse);
    EXPECT_EQ(tempSize(), 0u) << "none of the refused reply was written";
    EXPECT_TRUE(received[far].empty());
}

TEST_F(LoaderTest, HttpsAddressesAreFetchedWithHttps) {
    std::vector<std::string> asked;
    net::HttpClient::setCompletionObserver(
        [&](const net::HttpRequest& request, const net::HttpResponse*, const net::HttpError*) {
            asked.push_back(request.url);
        });
    url = loader->getSchemeVideoURL("https://127.0.0.1:" + std::to_string(server.port()) + "/videos/v.mp4");
    EXPECT_EQ(url.rfind("streaming://", 0), 0u);
    ask(0, 2, true);
    ASSERT_TRUE(waitFor([&] { return !events->failures.empty(); }));
    net::HttpClient::setCompletionObserver(nullptr);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].rfind("https://127.0.0.1:", 0), 0u) << asked[0];
}

TEST_F(LoaderTest, ReleasingTheLoaderStopsItsDownloadAndItsRetry) {
    loader->timeoutInterval = kShortTimeout;
    const std::string body = patternBytes(900);
    server.route("/videos/v.mp4", [body](const test::RecordedRequest& r) {
        return rangeReply(r, body, size_t{100});
    });
    ask(0, 900);
    ASSERT_TRUE(waitFor([&] { return !events->failures.empty(); }));
    loader.reset();
    ns::RunLoop::main().advance(2.0);
    pump();
    EXPECT_EQ(server.requests().size(), 1u) << "no retry after the loader went";
    EXPECT_FALSE(std::filesystem::exists(cached("v.mp4")));
}

}  // namespace
}  // namespace collegetest
