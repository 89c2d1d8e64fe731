// Decoding a page of a list reply and reading each entry's fields, as the list screens do.
#include "platform/foundation/JsonValue.h"

#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// Every key listReply gives an entry, all read for each entry in each iteration, so 100 entries
// cost 800 lookups.
const char* const kFields[] = {"news_id", "title",    "img_url", "summary",
                               "source",  "read_num", "liked",   "create_time"};

// Builds the body once, outside the timed loop: a success envelope whose data.list holds `count`
// entries, where entry i has news_id 5000+i and read_num 1200+7i, so entry 3 has "5003" and 1221.
std::string listReply(int count) {
    json list = json::array();
    for (int i = 0; i < count; ++i) {
        list.push_back({
            {"news_id", std::to_string(5000 + i)},
            {"title",
             "央行公布最新货币政策报告，市场流动性保持合理充裕（第" + std::to_string(i) + "篇）"},
            {"img_url", "http://img.example.com/news/" + std::to_string(5000 + i) + ".jpg"},
            {"summary", "报告指出，稳健的货币政策要灵活适度、精准有效，保持流动性合理充裕。"},
            {"source", "财经日报"},
            {"read_num", 1200 + i * 7},
            {"liked", i % 2},
            {"create_time", "2024-05-21 09:00:00"},
        });
    }
    return json{{"resCode", "0000"}, {"resMsg", "成功"}, {"data", {{"list", list}}}}.dump();
}

void BM_DecodeListReply(benchmark::State& state) {
    const std::string body = listReply(100);
    for (auto _ : state) {
        const ns::Reply reply = ns::decodeReply(body);
        size_t characters = 0;
        for (const json& entry : ns::arrayValue(*reply.data, "list")) {
            for (const char* field : kFields) {
                // A field that yields no text adds zero characters through value_or, so the sum
                // still runs over every entry.
                characters += ns::textValue(entry, field).value_or("").size();
            }
        }
        benchmark::DoNotOptimize(characters);
    }
    // Throughput is counted in bytes of reply text, one whole body decoded per iteration.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_DecodeListReply)->Unit(benchmark::kMicrosecond);

}  // namespace
