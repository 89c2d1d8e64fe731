// Media: reading a cached video through the asset's byte path against a plain read, a streamed
// download through the video view's loader into the cache against a plain libcurl download of
// the same file, decoding with conversion of one 720p picture, and keeping a video's bytes as
// they arrive, 1 MB at a time, for 10 MB and for 100 MB (the cost must grow with the length,
// not with its square).
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/college/VTVideoCache.h"
#include "app/college/VTLoaderURLConnection.h"
#include "platform/core/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/media/ByteStore.h"
#include "platform/media/Decoder.h"
#include "tests/support/FixtureServer.h"

namespace {

namespace fs = std::filesystem;

// The size of the served file, 32 MiB; each bytes-processed figure below counts this many bytes
// per iteration.
constexpr size_t kDownloadBytes = 32 * 1024 * 1024;
// Both read benchmarks take the file in 32 KiB pieces: 1024 full reads per pass, then one more
// that returns nothing.
constexpr int64_t kReadSize = 32 * 1024;

// A file of `size` bytes in a fresh sandbox, made once.
const fs::path& bigFile() {
    // The lambda runs only at the first call, so one sandbox and one file serve both read
    // benchmarks and the served folder.
    static const fs::path path = [] {
        const fs::path root = ns::Sandbox::makeTemporaryRootForTesting();
        const fs::path folder = root / "served";
        fs::create_directories(folder);
        std::string bytes(kDownloadBytes, '\0');
        // Byte i holds i*7 mod 251 rather than zero; byte 40, for instance, holds 280 mod 251 =
        // 29.
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(i * 7 % 251);
        std::ofstream(folder / "big.mp4", std::ios::binary).write(bytes.data(), bytes.size());
        return folder / "big.mp4";
    }();
    return path;
}

// Reads in order until the store returns zero or less, at the end or on a failure, so offset ends
// as the number of bytes read.
void BM_CachedFileThroughAssetBytes(benchmark::State& state) {
    media::FileByteStore store(bigFile().string());
    std::vector<uint8_t> buffer(kReadSize);
    for (auto _ : state) {
        int64_t offset = 0;
        while (true) {
            const int64_t n = store.read(offset, buffer.data(), kReadSize);
            if (n <= 0) break;
            offset += n;
        }
        benchmark::DoNotOptimize(offset);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kDownloadBytes));
}
BENCHMARK(BM_CachedFileThroughAssetBytes)->Unit(benchmark::kMillisecond);

void BM_CachedFilePlainRead(benchmark::State& state) {
    std::vector<uint8_t> buffer(kReadSize);
    for (auto _ : state) {
        // The file is opened and closed inside the loop, so each pass pays for open and close,
        // while the store above is constructed once before its loop.
        const int fd = ::open(bigFile().c_str(), O_RDONLY | O_CLOEXEC);
        int64_t total = 0;
        while (true) {
            const ssize_t n = ::read(fd, buffer.data(), kReadSize);
            if (n <= 0) break;
            total += n;
        }
        ::close(fd);
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kDownloadBytes));
}
BENCHMARK(BM_CachedFilePlainRead)->Unit(benchmark::kMillisecond);

// One fixture server for the whole run; the second static makes serveStatic run only once, so
// /videos/big.mp4 is bigFile().
test::FixtureServer& server() {
    static test::FixtureServer instance;
    static const bool served = [] {
        instance.serveStatic("/videos", bigFile().parent_path());
        return true;
    }();
    (void)served;
    return instance;
}

void BM_StreamedDownloadThroughLoaderIntoCache(benchmark::State& state) {
    ns::RunLoop::main().useRealClock();
    const std::string address = server().baseUrl() + "/videos/big.mp4";
    for (auto _ : state) {
        std::error_code error;
        // Removes the copy a previous pass saved under the same name, so each pass starts without
        // it in the cache folder.
        fs::remove(VTVideoCache::cacheFolder() / "big.mp4", error);
        auto loader = std::make_shared<VTLoaderURLConnection>();
        loader->setSavePath("big.mp4");
        media::ResourceLoader resourceLoader;
        auto request = std::make_shared<media::LoadingRequest>(
            loader->getSchemeVideoURL(address), true, 0, kDownloadBytes);
        loader->shouldWaitForLoadingOfRequestedResource(resourceLoader, request);
        // Spins the main run loop until the loader has a task that reports it finished loading, or
        // until 60 runs out; either a timeout or an unfinished request ends the benchmark with an
        // error.
        const bool done = ns::RunLoop::main().waitUntil(
            [&] { return loader->task() && loader->task()->isFinishLoad(); }, 60);
        if (!done || !request->isFinished()) state.SkipWithError("download did not finish");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kDownloadBytes));
}
// Wall time, because the transfer's work happens on the server side and in the run loop's waits,
// not as this thread's CPU time.
BENCHMARK(BM_StreamedDownloadThroughLoaderIntoCache)->Unit(benchmark::kMillisecond)->UseRealTime();

// The libcurl write callback appends size*count bytes to the string given as CURLOPT_WRITEDATA and
// returns that count, telling libcurl all of it was taken.
size_t appendTo(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

void BM_PlainLibcurlDownload(benchmark::State& state) {
    const std::string address = server().baseUrl() + "/videos/big.mp4";
    for (auto _ : state) {
        std::string body;
        CURL* curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &appendTo);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
        const CURLcode result = curl_easy_perform(curl);
        curl_easy_cleanup(curl);
        // A body of any other length also counts as a failure, so a partial transfer cannot pass
        // as a fast one.
        if (result != CURLE_OK || body.size() != kDownloadBytes) state.SkipWithError("download failed");
        benchmark::DoNotOptimize(body);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kDownloadBytes));
}
BENCHMARK(BM_PlainLibcurlDownload)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SparseBytesAppendInMegabyteChunks(benchmark::State& state) {
    // Made once for the process; the comma expression yields true so the static has a value to
    // hold.
    static const bool sandbox = (ns::Sandbox::makeTemporaryRootForTesting(), true);
    (void)sandbox;
    // The argument is in megabytes: 10 << 20 is 10,485,760 bytes, kept in ten 1 MiB inserts, and
    // 100 takes a hundred.
    const int64_t total = state.range(0) << 20;
    const std::string chunk(1 << 20, 'v');
    for (auto _ : state) {
        media::SparseBytes bytes;
        // Each chunk goes right after the one before, so the bytes grow as one run from offset 0.
        for (int64_t at = 0; at < total; at += static_cast<int64_t>(chunk.size())) {
            if (!bytes.insert(at, chunk)) state.SkipWithError("bytes not kept");
        }
        benchmark::DoNotOptimize(bytes.contiguousLength(0));
    }
    state.SetBytesProcessed(state.iterations() * total);
}
BENCHMARK(BM_SparseBytesAppendInMegabyteChunks)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_DecodeAndConvert720pFrame(benchmark::State& state) {
    media::Decoder decoder(std::make_shared<media::FileByteStore>(VANTORO_BENCH_VIDEO_720P));
    if (decoder.open() != media::Decoder::Result::Ok) {
        state.SkipWithError("cannot open the 720p video");
        return;
    }
    double at = 0;
    for (auto _ : state) {
        // Each iteration asks for a time 1/25 s past the last, so one iteration is one picture
        // decoded and converted.
        at += 1.0 / 25;
        // At the end of the video the time goes back to 0 and the decoder seeks there, so the
        // benchmark can run longer than the video lasts.
        if (decoder.decodeTo(at) == media::Decoder::Result::End) {
            at = 0;
            decoder.seek(0);
        }
        benchmark::DoNotOptimize(decoder.frame());
    }
    // Items are pictures, so the report gives pictures per second.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeAndConvert720pFrame)->Unit(benchmark::kMillisecond);

}  // namespace
