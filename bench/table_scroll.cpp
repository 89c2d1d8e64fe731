// Scrolling a 10,000-row table of text cells by one screen per frame: the layout work of each
// frame (taking the rows that left, binding the rows that came in), and the cells kept alive.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/ui/TableView.h"

namespace {

constexpr int kRows = 10000;
constexpr double kRowHeight = 44;
const ui::Rect kScreen{0, 0, 375, 667};

class TextRows : public ui::TableViewDataSource {
  public:
    int numberOfRowsInSection(const std::shared_ptr<ui::TableView>&, int) override { return kRows; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        const std::shared_ptr<ui::TableView>& table, const ui::IndexPath& path) override {
        auto cell = table->dequeueReusableCellWithIdentifier("text");
        if (!cell) cell = ui::TableViewCell::initWithStyle(ui::TableViewCellStyle::Value1, "text");
        cell->textLabel()->setText("第 " + std::to_string(path.row) + " 行");
        cell->detailTextLabel()->setText(std::to_string(path.row * 7 % 1000) + " 元");
        return cell;
    }
};

void BM_ScrollTenThousandRowsOneScreenPerFrame(benchmark::State& state) {
    auto rows = std::make_shared<TextRows>();
    auto table = ui::TableView::initWithFrame(kScreen);
    table->setDataSource(rows);
    table->layoutIfNeeded();
    const double end = table->maximumContentOffset().y;
    // What fits on the screen: its height in rows, the last one in part.
    const size_t fits = static_cast<size_t>(std::ceil(kScreen.height / kRowHeight));
    size_t mostLive = 0;
    double y = 0;
    for (auto _ : state) {
        y += kScreen.height;
        if (y > end) y = 0;
        table->setContentOffset({0, y});
        table->layoutIfNeeded();
        mostLive = std::max(mostLive, table->visibleCells().size() + table->reusableCellCount());
    }
    state.counters["fits"] = static_cast<double>(fits);
    state.counters["live_cells"] = static_cast<double>(mostLive);
    if (mostLive > fits + 2) state.SkipWithError("more cells alive than fit on screen plus two");
}
BENCHMARK(BM_ScrollTenThousandRowsOneScreenPerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
