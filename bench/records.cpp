// Reading the session record (done before every signed-in request) and writing the start-up
// record (done once per launch when a section changed); reading what the home screen shows of it.
#include "app/frame/StartPage.h"
#include "platform/foundation/JsonValue.h"
#include "platform/foundation/Sandbox.h"
#include "platform/store/KeyedArchiver.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

json entries(const std::string& section, int count) {
    json list = json::array();
    for (int i = 0; i < count; ++i) {
        const std::string id = std::to_string(1000 + i);
        list.push_back({
            {section + "_id", id},
            {section + "_url", "http://img.example.com/" + section + "/" + id + ".jpg"},
            {section + "_title", "2024年第" + std::to_string(i + 1) + "期 投资者教育专题"},
            {"link_url", "http://www.example.com/article?id=" + id},
            {"sort", i},
            {"is_show", "1"},
            {"create_time", "2024-05-21 10:3" + std::to_string(i % 10) + ":00"},
        });
    }
    return list;
}

void BM_ReadSessionToken(benchmark::State& state) {
    ns::Sandbox::makeTemporaryRootForTesting();
    const auto path = ns::Sandbox::documents() / "userName.txt";
    ns::ArchivedObject session{"UserInfo", {}};
    session.set("user_name", "13800138000");
    session.set("token", "3f9a6c2e8b7d4e1fa0c5b9d8e7f6a5b4");
    session.set("nick_name", "稳健投资者");
    session.set("header_img", "http://img.example.com/head/20240521/13800138000.png");
    if (!ns::KeyedArchiver::archiveRootObject(session, path, ns::FileProtection::OwnerOnly)) {
        state.SkipWithError("could not write the session record");
        return;
    }
    for (auto _ : state) {
        const auto record = ns::KeyedArchiver::unarchiveObjectWithFile(path);
        const json* token = record ? record->field("token") : nullptr;
        std::string text = token ? ns::textValue(*token).value_or("") : "";
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_ReadSessionToken)->Unit(benchmark::kMicrosecond);

void BM_WriteStartupRecord(benchmark::State& state) {
    ns::Sandbox::makeTemporaryRootForTesting();
    const auto path = ns::Sandbox::documents() / "straPage.txt";
    ns::ArchivedObject startup{"StartPage", {}};
    startup.set("consultVersion", "17");
    startup.set("consult", entries("carousel", 20));
    startup.set("indexVersion", "23");
    startup.set("index", entries("index", 20));
    startup.set("noticeVersion", "41");
    startup.set("notice", entries("notice", 20));
    startup.set("college", entries("college", 20));
    startup.set("collegeVersion", "9");
    for (auto _ : state) {
        if (!ns::KeyedArchiver::archiveRootObject(startup, path)) {
            state.SkipWithError("could not write the start-up record");
            return;
        }
    }
}
BENCHMARK(BM_WriteStartupRecord)->Unit(benchmark::kMicrosecond);

// Encoding the start-up record with four lists of state.range(0) entries each, as a launch does
// (off the main loop) when the server sends them all at once.
void BM_EncodeLongStartupRecord(benchmark::State& state) {
    ns::ArchivedObject startup{"StartPage", {}};
    for (const char* section : {"consult", "index", "notice", "college"}) {
        startup.set(std::string(section) + "Version", "2");
        startup.set(section, entries(section, static_cast<int>(state.range(0))));
    }
    for (auto _ : state) {
        const auto data = ns::KeyedArchiver::archivedData(startup);
        if (data.empty()) {
            state.SkipWithError("the record was refused");
            return;
        }
        state.counters["bytes"] = static_cast<double>(data.size());
    }
}
BENCHMARK(BM_EncodeLongStartupRecord)->Arg(50'000)->Unit(benchmark::kMillisecond);

// The versions of a start-up record with four lists of state.range(0) entries each, read
// where they stand in the file, as the start screen does before asking the server.
void BM_ReadStartupVersionsOfLongRecord(benchmark::State& state) {
    ns::Sandbox::makeTemporaryRootForTesting();
    const auto path = ns::Sandbox::documents() / "straPage.txt";
    ns::ArchivedObject startup{"StartPage", {}};
    for (const char* section : {"consult", "index", "notice", "college"}) {
        startup.set(std::string(section) + "Version", "2");
        startup.set(section, entries(section, static_cast<int>(state.range(0))));
    }
    if (!ns::KeyedArchiver::archiveRootObject(startup, path)) {
        state.SkipWithError("could not write the start-up record");
        return;
    }
    const std::string_view versions[] = {"consultVersion", "indexVersion", "noticeVersion",
                                         "collegeVersion"};
    for (auto _ : state) {
        // A file of its own each time, new to the reader, as a launch finds it.
        state.PauseTiming();
        const auto copy = ns::Sandbox::documents() / ("straPage-" + std::to_string(state.iterations()) + ".txt");
        std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
        state.ResumeTiming();
        const auto fields = ns::KeyedArchiver::scalarFieldsWithFile(copy, versions);
        if (!fields || fields->fields.size() != 4) {
            state.SkipWithError("the versions did not read back");
            return;
        }
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}
BENCHMARK(BM_ReadStartupVersionsOfLongRecord)->Arg(50'000)->Unit(benchmark::kMillisecond);

// What the home screen and its ticker take out of a start-up record whose banner and notice
// lists have state.range(0) entries each, read where they stand in the file (checked once
// already, by the start screen's look at the versions), as a relaunch does.
void BM_ReadHomeListsInPlace(benchmark::State& state) {
    ns::Sandbox::makeTemporaryRootForTesting();
    StartPage page;
    page.indexVersion = "2";
    page.noticeVersion = "2";
    page.index = entries("index", static_cast<int>(state.range(0)));
    page.notice = entries("notice", static_cast<int>(state.range(0)));
    if (!StartPage::write(std::move(page)) || !StartPage::readVersions()) {
        state.SkipWithError("could not write the start-up record");
        return;
    }
    for (auto _ : state) {
        auto file = StartPage::readInPlace();
        if (!file) {
            state.SkipWithError("the record did not read back");
            return;
        }
        const StartPage::Stored stored(std::move(*file));
        auto banners = stored.entryTexts(&StartPage::index, "index_url");
        auto bannerIds = stored.entryTexts(&StartPage::index, "index_id");
        auto noticeIds = stored.entryTexts(&StartPage::notice, "notice_id");
        auto titles = stored.entryTexts(&StartPage::notice, "notice_title");
        benchmark::DoNotOptimize(titles);
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(StartPage::path()));
}
BENCHMARK(BM_ReadHomeListsInPlace)->Arg(50'000)->Unit(benchmark::kMillisecond);

// Decoding a start-up record whose consult list has state.range(0) entries, as the next launch
// does after a server reply made it that long. Each doubling should at most double the time.
void BM_DecodeStartupRecord(benchmark::State& state) {
    ns::ArchivedObject startup{"StartPage", {}};
    startup.set("consultVersion", "17");
    startup.set("consult", entries("carousel", static_cast<int>(state.range(0))));
    const auto data = ns::KeyedArchiver::archivedData(startup);
    if (data.empty()) {
        state.SkipWithError("the record was refused");
        return;
    }
    for (auto _ : state) {
        auto record = ns::KeyedArchiver::unarchiveObjectWithData(data);
        if (!record) {
            state.SkipWithError("the record did not read back");
            return;
        }
        benchmark::DoNotOptimize(record);
    }
    state.SetComplexityN(state.range(0));
    state.counters["bytes"] = static_cast<double>(data.size());
}
BENCHMARK(BM_DecodeStartupRecord)
    ->Arg(10'000)
    ->Arg(20'000)
    ->Arg(40'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
