/*
 * Supplies a table data source and delegate for list tests that serves rows from a vector of
 * per-section counts, titles each cell with `prefix` followed by its section and row, and lets a
 * test override row, header and footer heights and the editing style. It counts how often the
 * table asked for a cell and how often it had to build one because dequeuing gave nothing. It logs
 * selections and deselections as strings in the order the table reported them, calling an optional
 * hook after each. `visibleTexts` reads those titles back from the visible cells, and `ListTest`
 * gives each test a fresh `test::Environment`.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/TableView.h"
#include "tests/support/TestEnvironment.h"

namespace listtest {

// Rows titled "S.R" (section, row) from counts per section; records what the table asked and
// what it reported.
class RowsSource : public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    explicit RowsSource(std::vector<int> rowsPerSection) : rows(std::move(rowsPerSection)) {}

    int numberOfSectionsInTableView(const std::shared_ptr<ui::TableView>&) override {
        return static_cast<int>(rows.size());
    }
    int numberOfRowsInSection(const std::shared_ptr<ui::TableView>&, int section) override {
        // The vector is indexed directly, so the table must ask only for sections below the count
        // returned just above.
        return rows[static_cast<size_t>(section)];
    }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        const std::shared_ptr<ui::TableView>& table, const ui::IndexPath& path) override {
        ++cellRequests;
        // A cell comes from the reuse queue when one is there; `cellsMade` grows only when none
        // was, so `cellRequests - cellsMade` is the number of reuses (for example, 10 requests and
        // 7 built means 3 reused).
        auto cell = table->dequeueReusableCellWithIdentifier("row");
        if (!cell) {
            cell = ui::TableViewCell::initWithStyle(ui::TableViewCellStyle::Default, "row");
            ++cellsMade;
        }
        // The title is set on every request because a reused cell still carries the title of the
        // row it showed before; with an empty prefix, section 0 row 3 reads "0.3".
        cell->textLabel()->setText(prefix + std::to_string(path.section) + "." +
                                   std::to_string(path.row));
        return cell;
    }
    double heightForRowAtIndexPath(const std::shared_ptr<ui::TableView>& table,
                                   const ui::IndexPath& path) override {
        // Only paths with an entry in `rowHeights` get a custom height; every other row falls back
        // to the base delegate's height.
        auto found = rowHeights.find(path);
        return found != rowHeights.end() ? found->second
                                         : ui::TableViewDelegate::heightForRowAtIndexPath(table,
                                                                                          path);
    }
    double heightForHeaderInSection(const std::shared_ptr<ui::TableView>& table,
                                    int section) override {
        // An empty optional means the test set no header height, so the base delegate decides; the
        // footer below works the same way.
        return headerHeight ? *headerHeight
                            : ui::TableViewDelegate::heightForHeaderInSection(table, section);
    }
    double heightForFooterInSection(const std::shared_ptr<ui::TableView>& table,
                                    int section) override {
        return footerHeight ? *footerHeight
                            : ui::TableViewDelegate::heightForFooterInSection(table, section);
    }
    void didSelectRowAtIndexPath(const std::shared_ptr<ui::TableView>&,
                                 const ui::IndexPath& path) override {
        // Reports keep their order, so a test can compare the exact sequence of selects and
        // deselects.
        reports.push_back("select " + path.description());
        // The hook runs after the report is stored, so anything it checks already sees this
        // report.
        if (afterReport) afterReport();
    }
    void didDeselectRowAtIndexPath(const std::shared_ptr<ui::TableView>&,
                                   const ui::IndexPath& path) override {
        reports.push_back("deselect " + path.description());
        if (afterReport) afterReport();
    }
    ui::TableViewCellEditingStyle editingStyleForRowAtIndexPath(
        const std::shared_ptr<ui::TableView>&, const ui::IndexPath&) override {
        return editingStyle;
    }

    std::vector<int> rows;
    std::string prefix;
    std::map<ui::IndexPath, double> rowHeights;
    std::optional<double> headerHeight;
    std::optional<double> footerHeight;
    ui::TableViewCellEditingStyle editingStyle = ui::TableViewCellEditingStyle::Delete;
    // Counters start at zero for each source, and nothing here resets them.
    int cellRequests = 0;
    int cellsMade = 0;
    std::vector<std::string> reports;
    // What the delegate does after each report (a screen that closes on a tap, say).
    std::function<void()> afterReport;
};

// The texts of the visible rows, top to bottom.
inline std::vector<std::string> visibleTexts(const ui::TableView& table) {
    std::vector<std::string> texts;
    for (const auto& cell : table.visibleCells())
        texts.push_back(cell->textLabel()->text());
    return texts;
}

// Lists start from a clean world (a fresh sandbox for what the refresh header remembers).
class ListTest : public ::testing::Test {
  protected:
    // Each test gets its own environment, built before the test body and destroyed after it.
    test::Environment environment;
};

}  // namespace listtest
