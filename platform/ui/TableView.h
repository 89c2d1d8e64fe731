#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/ui/IndexPath.h"
#include "platform/ui/ListSelection.h"
#include "platform/ui/ListView.h"
#include "platform/ui/ReuseQueue.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"

namespace ui {

class TableView;

enum class TableViewStyle { Plain, Grouped };
enum class TableViewCellSeparatorStyle { None, SingleLine };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
// Row changes end at once; the animation is only recorded.
enum class TableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic };

// Where a table's rows come from. The table asks only for what it shows: the counts at
// `reloadData` (and the first layout), a cell when a row comes into view.
class TableViewDataSource {
  public:
    virtual ~TableViewDataSource() = default;

    virtual int numberOfRowsInSection(const std::shared_ptr<TableView>& tableView,
                                      int section) = 0;
    // A cell for the row: one from `dequeueReusableCellWithIdentifier`, or a new one.
    virtual std::shared_ptr<TableViewCell> cellForRowAtIndexPath(
        const std::shared_ptr<TableView>& tableView, const IndexPath& indexPath) = 0;

    virtual int numberOfSectionsInTableView(const std::shared_ptr<TableView>&) { return 1; }
};

// What a table asks about its look and tells about selection. Every method is optional; the
// defaults answer the table's own properties. A table's delegate is also its scroll view
// delegate.
class TableViewDelegate : public ScrollViewDelegate {
  public:
    // Heights are honoured as given, however small (0.01 makes an invisible header); the
    // defaults are `rowHeight()`, `sectionHeaderHeight()` and `sectionFooterHeight()`.
    virtual double heightForRowAtIndexPath(const std::shared_ptr<TableView>& tableView,
                                           const IndexPath& indexPath);
    virtual double heightForHeaderInSection(const std::shared_ptr<TableView>& tableView,
                                            int section);
    virtual double heightForFooterInSection(const std::shared_ptr<TableView>& tableView,
                                            int section);
    // Views filling a section's header and footer areas; none by default (the area shows the
    // table's background).
    virtual std::shared_ptr<View> viewForHeaderInSection(const std::shared_ptr<TableView>&,
                                                         int) {
        return nullptr;
    }
    virtual std::shared_ptr<View> viewForFooterInSection(const std::shared_ptr<TableView>&,
                                                         int) {
        return nullptr;
    }

    // Reported for selection changes the user makes by touch, never for those made in code.
    virtual void didSelectRowAtIndexPath(const std::shared_ptr<TableView>&, const IndexPath&) {}
    virtual void didDeselectRowAtIndexPath(const std::shared_ptr<TableView>&, const IndexPath&) {
    }
    virtual void willDisplayCell(const std::shared_ptr<TableView>&,
                                 const std::shared_ptr<TableViewCell>&, const IndexPath&) {}

    // The control an editing table shows before a row: Delete by default. Delete | Insert
    // shows the multiple-selection circle, as does `allowsMultipleSelectionDuringEditing`.
    virtual TableViewCellEditingStyle editingStyleForRowAtIndexPath(
        const std::shared_ptr<TableView>&, const IndexPath&) {
        return TableViewCellEditingStyle::Delete;
    }
};

// A vertical list of sections of rows, with optional section headers and footers and a table
// header and footer view, that builds only the rows in view and recycles the cells that leave
// it.
//
// Model: the counts and heights are read at `reloadData` (also run by the first layout) and
// kept until the next one; rows on screen stay as they were built until then, and the data
// source is never asked for a row the table does not hold. `cellForRowAtIndexPath` only looks
// among the visible cells.
//
// Touch and selection follow ListView's rules; editing uses `allowsSelectionDuringEditing` and
// `allowsMultipleSelectionDuringEditing` instead of `allowsSelection` and
// `allowsMultipleSelection`.
class TableView : public ListView {
  public:
    explicit TableView(const Rect& frame = {}, TableViewStyle style = TableViewStyle::Plain);
    ~TableView() override;
    static std::shared_ptr<TableView> initWithFrame(const Rect& frame,
                                                    TableViewStyle style = TableViewStyle::Plain);

    TableViewStyle style() const { return style_; }

    std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(const std::weak_ptr<TableViewDataSource>& dataSource);
    std::shared_ptr<TableViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::weak_ptr<TableViewDelegate>& delegate);

    // Geometry defaults
    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double height);
    // Kept for the callers that set it; every height is measured exactly.
    double estimatedRowHeight() const { return estimatedRowHeight_; }
    void setEstimatedRowHeight(double height) { estimatedRowHeight_ = height; }
    // 0 in the plain style, 18 in the grouped style, until set.
    double sectionHeaderHeight() const;
    void setSectionHeaderHeight(double height);
    double sectionFooterHeight() const;
    void setSectionFooterHeight(double height);

    // Look
    TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(TableViewCellSeparatorStyle style);
    const Color& separatorColor() const { return separatorColor_; }
    void setSeparatorColor(const Color& color);

    // Above the first section and below the last, at the table's width and their own height.
    const std::shared_ptr<View>& tableHeaderView() const { return tableHeaderView_; }
    void setTableHeaderView(const std::shared_ptr<View>& view);
    const std::shared_ptr<View>& tableFooterView() const { return tableFooterView_; }
    void setTableFooterView(const std::shared_ptr<View>& view);

    // Cells
    // Cells of class `Cell` for `identifier`; `Cell` is made with (style Default, identifier)
    // when it has that constructor, else with its default constructor.
    template <class Cell>
    void registerClass(const std::string& identifier) {
        static_assert(std::is_base_of_v<TableViewCell, Cell>);
        reuseQueue_.registerFactory(identifier, [identifier]() -> std::shared_ptr<TableViewCell> {
            std::shared_ptr<TableViewCell> cell;
            if constexpr (std::is_constructible_v<Cell, TableViewCellStyle, std::string>) {
                cell = std::make_shared<Cell>(TableViewCellStyle::Default, identifier);
            } else {
                cell = std::make_shared<Cell>();
            }
            cell->setReuseIdentifier(identifier);
            return cell;
        });
    }
    // A cell that left the screen (prepared for reuse), else a new cell of the class registered
    // for `identifier`, else nullptr.
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(
        const std::string& identifier);
    // The same; the index path is what the platform asks for, the cell is sized by the table.
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier,
                                                                     const IndexPath& indexPath);

    // Model
    // Forgets every row, asks the data source and delegate again and rebuilds the visible rows.
    // The selection is cleared.
    void reloadData() override;
    // Builds the given rows again (the counts stay).
    void reloadRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths,
                                TableViewRowAnimation animation);
    int numberOfSections() const;
    int numberOfRowsInSection(int section) const;

    // Visible rows
    // The cell showing the row, or nullptr when the row is not on screen.
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& indexPath) const;
    std::vector<std::shared_ptr<TableViewCell>> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleRows() const;
    std::optional<IndexPath> indexPathForCell(const std::shared_ptr<TableViewCell>& cell) const;
    // In the table's content coordinates.
    std::optional<IndexPath> indexPathForRowAtPoint(Point point) const;
    Rect rectForRowAtIndexPath(const IndexPath& indexPath) const;
    Rect rectForHeaderInSection(int section) const;
    Rect rectForFooterInSection(int section) const;
    Rect rectForSection(int section) const;
    // The delegate's header view of a visible section.
    std::shared_ptr<View> headerViewForSection(int section) const;
    void scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position,
                                bool animated);

    // Selection
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool allows);
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    void setAllowsMultipleSelection(bool allows);
    bool allowsSelectionDuringEditing() const { return allowsSelectionDuringEditing_; }
    void setAllowsSelectionDuringEditing(bool allows);
    bool allowsMultipleSelectionDuringEditing() const {
        return allowsMultipleSelectionDuringEditing_;
    }
    void setAllowsMultipleSelectionDuringEditing(bool allows);
    // The first selected row, in order.
    std::optional<IndexPath> indexPathForSelectedRow() const;
    std::vector<IndexPath> indexPathsForSelectedRows() const;
    // Selection in code: nothing is reported to the delegate. In single selection, selecting a
    // row deselects the others.
    void selectRowAtIndexPath(const IndexPath& indexPath, bool animated,
                              TableViewScrollPosition position);
    void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated);

    // Editing
    bool isEditing() const { return editing_; }
    void setEditing(bool editing) { setEditing(editing, false); }
    virtual void setEditing(bool editing, bool animated);

    // A finger lifted on the row, as the touch pipeline delivers it: selects (or deselects)
    // and reports as the selection rules say. Nothing when the row is not held or selection is
    // not allowed.
    void userSelectRowAtIndexPath(const IndexPath& indexPath);

    // Cells held for reuse, for tests and benchmarks of the recycling.
    size_t reusableCellCount() const { return reuseQueue_.queuedCount(); }

    void layoutSubviews() override;

  protected:
    void updateVisibleCells() override;
    std::optional<IndexPath> indexPathAtPoint(Point point) const override;
    bool holds(const IndexPath& indexPath) const override;
    std::shared_ptr<View> shownCell(const IndexPath& indexPath) const override;
    bool selectionAllowedNow() const override;
    bool multipleSelectionNow() const override;
    void reportSelection(const IndexPath& indexPath, bool selected) override;
    void showSelected(const IndexPath& indexPath, bool selected) override;
    void showHighlighted(const IndexPath& indexPath, bool highlighted) override;

  private:
    struct SectionGeometry {
        double top = 0;  // where the header starts, in content coordinates
        double headerHeight = 0;
        double footerHeight = 0;
        std::vector<double> rowTops;  // in content coordinates
        std::vector<double> rowHeights;
        double bottom() const;
    };
    struct SupplementaryKey {
        int section;
        bool header;
        auto operator<=>(const SupplementaryKey&) const = default;
    };

    std::shared_ptr<TableView> self();
    void rebuildGeometry();
    void recycle(const IndexPath& indexPath);
    void configureCell(const std::shared_ptr<TableViewCell>& cell, const IndexPath& indexPath);
    TableViewCellEditingStyle editingStyleFor(const IndexPath& indexPath);

    TableViewStyle style_;
    std::weak_ptr<TableViewDataSource> dataSource_;
    std::weak_ptr<TableViewDelegate> delegate_;
    double rowHeight_ = 44;
    double estimatedRowHeight_ = 0;
    std::optional<double> sectionHeaderHeight_;
    std::optional<double> sectionFooterHeight_;
    TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
    Color separatorColor_ = Color::rgb(200, 199, 204);
    std::shared_ptr<View> tableHeaderView_;
    std::shared_ptr<View> tableFooterView_;
    bool allowsSelection_ = true;
    bool allowsMultipleSelection_ = false;
    bool allowsSelectionDuringEditing_ = false;
    bool allowsMultipleSelectionDuringEditing_ = false;
    bool editing_ = false;

    std::vector<SectionGeometry> sections_;
    double rowsTop_ = 0;
    double rowsBottom_ = 0;
    VisibleCells<TableViewCell> visible_;
    std::map<SupplementaryKey, std::shared_ptr<View>> visibleSupplementaries_;
    ReuseQueue<TableViewCell> reuseQueue_;
    bool updatingRows_ = false;
};

}  // namespace ui
