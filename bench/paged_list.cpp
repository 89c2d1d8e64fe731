// Paging through a long list as a user scrolling to its end does: every load-more's page of
// ten records appended to what the list holds, then the footer decided.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
#include <string>
#include <vector>

#include "app/frame/PagedList.h"

namespace {

// Every iteration lets go of a list of up to a thousand records. Left to itself, the allocator
// would hand that memory back to the system each time and fault it in again page by page in the
// next pass (tens of microseconds a fault on a busy virtual machine), a cost of the process's
// heap that grows with the list and drowns what the list itself does. The heap is kept as an
// app's is while it runs: what a pass frees serves the next.
const bool kSteadyHeap = [] {
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    return true;
}();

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

// The whole pass: the records of every page made, applied, and let go with the list.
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

// Applying the pages alone: the replies' records are made before the clock runs and the list
// is let go after it stops.
void BM_ApplyPages(benchmark::State& state) {
    const int pages = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::vector<Record>> replies;
        for (int i = 0; i < pages; ++i)
            replies.push_back(page(10));
        auto list = std::make_unique<PagedList<Record>>();
        state.ResumeTiming();

        bool applied = list->accept(list->reload(), std::move(replies[0]));
        for (int i = 1; i < pages; ++i)
            applied &= list->accept(*list->loadMore(), std::move(replies[i]));
        benchmark::DoNotOptimize(applied);
        benchmark::DoNotOptimize(list->footer());

        state.PauseTiming();
        list.reset();
        replies.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * pages * 10);
}
BENCHMARK(BM_ApplyPages)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
