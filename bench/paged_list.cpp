// Paging through a long list as a user scrolling to its end does: every load-more's page of
// ten records appended to what the list holds, then the footer decided.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/frame/PagedList.h"

namespace {

// About the size of a product or news record: eight short texts.
struct Record {
    std::string fields[8];
};

std::vector<Record> page(int count) {
    std::vector<Record> records(static_cast<size_t>(count));
    for (auto& record : records) {
        for (auto& field : record.fields)
            field = "央行公布最新利率，市场整体平稳";
    }
    return records;
}

void BM_PageThroughList(benchmark::State& state) {
    const int pages = static_cast<int>(state.range(0));
    for (auto _ : state) {
        PagedList<Record> list;
        bool applied = list.accept(list.reload(), page(10));
        for (int i = 1; i < pages; ++i)
            applied &= list.accept(*list.loadMore(), page(10));
        benchmark::DoNotOptimize(applied);
        benchmark::DoNotOptimize(list.footer());
    }
    state.SetItemsProcessed(state.iterations() * pages * 10);
}
BENCHMARK(BM_PageThroughList)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
