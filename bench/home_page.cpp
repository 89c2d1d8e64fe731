// Applying one page of 100 articles as the home list does: decoding the reply, making the
// records, reloading the table and laying out the rows in view.

#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "app/frame/PagedList.h"
#include "app/home/IndustryBaseModel.h"
#include "app/home/IndustryBaseTableViewCell.h"
#include "platform/core/RunLoop.h"
#include "platform/foundation/JsonValue.h"
#include "platform/foundation/Log.h"
#include "platform/ui/TableView.h"

namespace {

// Builds a reply body with resCode "0000" and count articles under data."consult", each with its
// own name and id; for i = 2 the id is "1002" and liked_num "6".
std::string pageReply(int count) {
    auto list = nlohmann::json::array();
    for (int i = 0; i < count; ++i) {
        list.push_back({{"news_name", "央行公布最新利率，市场整体平稳，投资者关注政策走向" +
                                          std::to_string(i)},
                        {"news_id", std::to_string(1000 + i)},
                        {"liked_num", std::to_string(i * 3)},
                        {"author_name", "财经日报"},
                        {"publish_time", "2026-12-01 09:30"},
                        {"thumbnail", ""},
                        {"header_img", ""},
                        {"news_type", "1"}});
    }
    return nlohmann::json{{"resCode", "0000"}, {"resMsg", ""}, {"data", {{"consult", list}}}}
        .dump();
}

// Serves the table one row per record at a fixed 125 points.
class Rows : public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    PagedList<IndustryBaseModel> paging;
    int numberOfRowsInSection(const std::shared_ptr<ui::TableView>&, int) override {
        return static_cast<int>(paging.records().size());
    }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        const std::shared_ptr<ui::TableView>& table, const ui::IndexPath& indexPath) override {
        auto cell = IndustryBaseTableViewCell::cellWithTableView(table);
        // The row index picks the record straight from paging.
        cell->setIndustryBaseModel(*paging.record(static_cast<size_t>(indexPath.row)));
        return cell;
    }
    double heightForRowAtIndexPath(const std::shared_ptr<ui::TableView>&,
                                   const ui::IndexPath&) override {
        return 125;
    }
};

void BM_ApplyHundredArticlePage(benchmark::State& state) {
    // The main run loop runs on the manual clock during the benchmark.
    ns::RunLoop::main().useManualClock();
    // Log output is dropped while timing and the default sink is restored at the end.
    ns::setLogSinkForTesting([](std::string_view) {});
    const std::string body = pageReply(100);
    auto rows = std::make_shared<Rows>();
    auto table = ui::TableView::initWithFrame({0, 0, 375, 667});
    table->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(rows));
    table->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(rows));
    for (auto _ : state) {
        const auto reply = ns::decodeReply(body);
        // Each round accepts the reload request with fresh models, so the list is replaced rather
        // than growing with every iteration.
        rows->paging.accept(rows->paging.reload(), IndustryBaseModel::modelsFromList(
                                                       ns::arrayValue(*reply.data, "consult")));
        table->reloadData();
        // Layout makes the cells in view: 667 points at 125 a row is six rows, the last cut off.
        table->layoutIfNeeded();
        benchmark::DoNotOptimize(table->visibleCells().size());
    }
    ns::setLogSinkForTesting(nullptr);
}
BENCHMARK(BM_ApplyHundredArticlePage)->Unit(benchmark::kMicrosecond);

}  // namespace
