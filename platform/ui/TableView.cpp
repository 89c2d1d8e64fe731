/*
 * Lays out sections of rows vertically and keeps cells only for the rows that intersect the
 * bounds. `reloadData` asks the data source for counts and the delegate for heights, and stores
 * them in `sections_`. `rebuildGeometry` turns those heights into row tops and the content size.
 * `updateVisibleCells` then compares the wanted rows, headers and footers with those shown: cells
 * that left go back to `reuseQueue_` before the data source is asked for the new rows. The const
 * queries call `ensureModel` first, so the model is loaded on first use. Touch, highlight and
 * selection bookkeeping come from ListView through the protected overrides.
 */
#include "platform/ui/TableView.h"

#include <algorithm>
#include <ranges>

#include "platform/ui/AnimationRecorder.h"

namespace ui {

namespace {

// The default header and footer height in the grouped style, giving the gap between sections.
constexpr double kGroupedSectionGap = 18;
constexpr double kSeparatorInset = 15;
const Color kGroupedBackground = Color::rgb(239, 239, 244);

// The index of the last entry of the ascending `tops` at or before `y` (0 when none is).
size_t lastAtOrBefore(const std::vector<double>& tops, double y) {
    // `upper_bound` finds the first top strictly after `y`, and the entry before it is the answer.
    // For tops [0, 44, 88]: y=50 gives 1, y=88 gives 2, and y=-5 gives 0.
    auto it = std::upper_bound(tops.begin(), tops.end(), y);
    return it == tops.begin() ? 0 : static_cast<size_t>(it - tops.begin()) - 1;
}

}  // namespace

// Delegate defaults: the table's own properties.

double TableViewDelegate::heightForRowAtIndexPath(const std::shared_ptr<TableView>& tableView,
                                                  const IndexPath&) {
    // These defaults simply return the table's own properties, so a delegate that overrides
    // nothing behaves like having no delegate.
    return tableView->rowHeight();
}

double TableViewDelegate::heightForHeaderInSection(const std::shared_ptr<TableView>& tableView,
                                                   int) {
    return tableView->sectionHeaderHeight();
}

double TableViewDelegate::heightForFooterInSection(const std::shared_ptr<TableView>& tableView,
                                                   int) {
    return tableView->sectionFooterHeight();
}

// Recomputed each time from the heights. For example, top 100, header 18, rows 44 and 44, and
// footer 18 give 224.
double TableView::SectionGeometry::bottom() const {
    double end = top + headerHeight;
    for (double height : rowHeights)
        end += height;
    return end + footerHeight;
}

TableView::TableView(const Rect& frame, TableViewStyle style) : ListView(frame), style_(style) {
    // The background is picked once, from the style given at construction.
    setBackgroundColor(style == TableViewStyle::Grouped ? kGroupedBackground : Color::white());
}

TableView::~TableView() = default;

std::shared_ptr<TableView> TableView::initWithFrame(const Rect& frame, TableViewStyle style) {
    return std::make_shared<TableView>(frame, style);
}

std::shared_ptr<TableView> TableView::self() {
    // Returns null when the table is not owned by a shared_ptr, and that null is what delegates
    // then receive.
    return std::static_pointer_cast<TableView>(weak_from_this().lock());
}

void TableView::setDataSource(const std::weak_ptr<TableViewDataSource>& dataSource) {
    dataSource_ = dataSource;
    // Changing the source, delegate or any default height calls `modelChanged` so the stored
    // counts and heights are read again.
    modelChanged();
}

void TableView::setDelegate(const std::weak_ptr<TableViewDelegate>& delegate) {
    delegate_ = delegate;
    // The table delegate is also installed as the scroll view delegate.
    ScrollView::setDelegate(delegate);
    modelChanged();
}

void TableView::setRowHeight(double height) {
    rowHeight_ = height;
    modelChanged();
}

double TableView::sectionHeaderHeight() const {
    if (sectionHeaderHeight_) return *sectionHeaderHeight_;
    return style_ == TableViewStyle::Grouped ? kGroupedSectionGap : 0;
}

void TableView::setSectionHeaderHeight(double height) {
    sectionHeaderHeight_ = height;
    modelChanged();
}

double TableView::sectionFooterHeight() const {
    if (sectionFooterHeight_) return *sectionFooterHeight_;
    return style_ == TableViewStyle::Grouped ? kGroupedSectionGap : 0;
}

void TableView::setSectionFooterHeight(double height) {
    sectionFooterHeight_ = height;
    modelChanged();
}

void TableView::setSeparatorStyle(TableViewCellSeparatorStyle style) {
    separatorStyle_ = style;
    // Only on-screen cells are restyled here; cells that arrive later pick up the style in
    // `configureCell`.
    for (const auto& [indexPath, cell] : visible_.byPath())
        configureCell(cell, indexPath);
}

void TableView::setSeparatorColor(const Color& color) {
    separatorColor_ = color;
    for (const auto& [indexPath, cell] : visible_.byPath())
        configureCell(cell, indexPath);
}

void TableView::setTableHeaderView(const std::shared_ptr<View>& view) {
    // Re-setting the same view does nothing; an old view is removed before the new one is added.
    if (tableHeaderView_ == view) return;
    if (tableHeaderView_) tableHeaderView_->removeFromSuperview();
    tableHeaderView_ = view;
    if (view) addSubview(view);
    // The header's height shifts every section, so the geometry is rebuilt.
    rebuildGeometry();
    setNeedsLayout();
}

void TableView::setTableFooterView(const std::shared_ptr<View>& view) {
    if (tableFooterView_ == view) return;
    if (tableFooterView_) tableFooterView_->removeFromSuperview();
    tableFooterView_ = view;
    if (view) addSubview(view);
    rebuildGeometry();
    setNeedsLayout();
}

// Cells

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(
    const std::string& identifier) {
    auto cell = reuseQueue_.dequeue(identifier);
    // Called on whatever cell the queue returns.
    if (cell) cell->prepareForReuse();
    return cell;
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(
    const std::string& identifier, const IndexPath& indexPath) {
    auto cell = dequeueReusableCellWithIdentifier(identifier);
    // Rows the table does not hold leave the cell's frame untouched.
    if (cell && holds(indexPath)) {
        cell->setFrame(rectForRowAtIndexPath(indexPath));
    }
    return cell;
}

// Model

void TableView::reloadData() {
    // Last row first: a data source that dequeues row by row gets each row its cell back.
    for (const auto& [indexPath, cell] : std::map(visible_.byPath()) | std::views::reverse)
        recycle(indexPath);
    // Header and footer views are discarded, not reused; the delegate is asked again for them.
    for (const auto& [key, view] : visibleSupplementaries_)
        view->removeFromSuperview();
    visibleSupplementaries_.clear();
    // The selection is cleared on every reload, whatever the new data is.
    selection_.clear();

    sections_.clear();
    modelLoaded();
    auto me = self();
    auto source = dataSource();
    auto delegate = this->delegate();
    // Negative counts are treated as 0; without a data source there are no sections, so `source`
    // is never null inside the loop.
    const int sectionCount = source ? std::max(0, source->numberOfSectionsInTableView(me)) : 0;
    sections_.resize(static_cast<size_t>(sectionCount));
    for (int section = 0; section < sectionCount; ++section) {
        SectionGeometry& geometry = sections_[static_cast<size_t>(section)];
        // Without a delegate this falls back to the same defaults that the delegate's base methods
        // return.
        geometry.headerHeight = delegate ? delegate->heightForHeaderInSection(me, section)
                                         : sectionHeaderHeight();
        const int rows = std::max(0, source->numberOfRowsInSection(me, section));
        geometry.rowHeights.reserve(static_cast<size_t>(rows));
        for (int row = 0; row < rows; ++row) {
            geometry.rowHeights.push_back(
                delegate ? delegate->heightForRowAtIndexPath(me, {section, row}) : rowHeight_);
        }
        geometry.footerHeight = delegate ? delegate->heightForFooterInSection(me, section)
                                         : sectionFooterHeight();
    }
    rebuildGeometry();
    updateVisibleCells();
    keepTouchOnItsRow();
}

void TableView::rebuildGeometry() {
    // Rows, headers and the table header and footer views all take the current bounds width.
    const double width = bounds().width;
    double y = 0;
    if (tableHeaderView_) {
        const Rect frame = tableHeaderView_->frame();
        // The table header keeps its own height and is pinned to the top.
        tableHeaderView_->setFrame({0, 0, width, frame.height});
        y = frame.height;
    }
    // Example: a 50-point table header, a section header of 18 and two 44-point rows give section
    // top 50, row tops 68 and 112, and then y=174 after an 18-point footer.
    rowsTop_ = y;
    for (auto& section : sections_) {
        section.top = y;
        y += section.headerHeight;
        section.rowTops.resize(section.rowHeights.size());
        for (size_t row = 0; row < section.rowHeights.size(); ++row) {
            section.rowTops[row] = y;
            y += section.rowHeights[row];
        }
        y += section.footerHeight;
    }
    rowsBottom_ = y;
    if (tableFooterView_) {
        const Rect frame = tableFooterView_->frame();
        tableFooterView_->setFrame({0, y, width, frame.height});
        y += frame.height;
    }
    // The stored content width is what `layoutSubviews` compares against the bounds to detect a
    // width change.
    setContentSize({width, y});
    // Rows that stay in view move with the geometry.
    for (const auto& [indexPath, cell] : visible_.byPath())
        cell->setFrame(rectForRowAtIndexPath(indexPath));
}

void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths,
                                       TableViewRowAnimation animation) {
    ensureModel();
    if (animation != TableViewRowAnimation::None) {
        // The animation is only recorded; new heights take effect at once.
        AnimationRecorder::shared().record({"animate", "reloadRows", "", 0.3});
    }
    auto me = self();
    auto delegate = this->delegate();
    for (const auto& indexPath : indexPaths) {
        // Index paths outside the current counts are skipped without error.
        if (!holds(indexPath)) continue;
        auto& height =
            sections_[static_cast<size_t>(indexPath.section)].rowHeights[static_cast<size_t>(
                indexPath.row)];
        height = delegate ? delegate->heightForRowAtIndexPath(me, indexPath) : rowHeight_;
        // Recycling a visible reloaded row makes `updateVisibleCells` ask the data source for it
        // again.
        if (visible_.byPath().count(indexPath)) recycle(indexPath);
    }
    rebuildGeometry();
    updateVisibleCells();
    keepTouchOnItsRow();
}

int TableView::numberOfSections() const {
    // The const queries load the model lazily, hence the `const_cast`.
    const_cast<TableView*>(this)->ensureModel();
    return static_cast<int>(sections_.size());
}

int TableView::numberOfRowsInSection(int section) const {
    const_cast<TableView*>(this)->ensureModel();
    if (section < 0 || section >= static_cast<int>(sections_.size())) return 0;
    return static_cast<int>(sections_[static_cast<size_t>(section)].rowHeights.size());
}

bool TableView::holds(const IndexPath& indexPath) const {
    return indexPath.section >= 0 && indexPath.section < static_cast<int>(sections_.size()) &&
           indexPath.row >= 0 &&
           indexPath.row <
               static_cast<int>(sections_[static_cast<size_t>(indexPath.section)].rowHeights.size());
}

// Visible rows

void TableView::layoutSubviews() {
    ensureModel();
    // A width change invalidates every frame, so the geometry is rebuilt before the rows are
    // placed.
    if (contentSize().width != bounds().width) rebuildGeometry();
    updateVisibleCells();
    ScrollView::layoutSubviews();
}

void TableView::updateVisibleCells() {
    // A nested call made while rows are being built, for example through a layout started by a
    // data source or delegate callback, returns at once.
    if (updatingRows_) return;
    updatingRows_ = true;
    const Rect visible = bounds();
    const double top = visible.y;
    const double bottom = visible.y + visible.height;

    std::vector<IndexPath> wanted;
    std::vector<SupplementaryKey> wantedSupplementaries;
    for (size_t s = 0; s < sections_.size(); ++s) {
        const SectionGeometry& section = sections_[s];
        const double sectionBottom = section.bottom();
        // Sections that only touch the visible edges are skipped.
        if (sectionBottom <= top || section.top >= bottom) continue;
        const int index = static_cast<int>(s);
        if (section.headerHeight > 0 && section.top < bottom &&
            section.top + section.headerHeight > top) {
            wantedSupplementaries.push_back({index, true});
        }
        if (!section.rowTops.empty()) {
            // A binary search skips the rows above. Example: bounds y=100 and height 200, with
            // 44-point rows starting at 0: the walk starts at row 2 (top 88) and stops at top 308,
            // so rows 2 to 6 are wanted.
            for (size_t row = lastAtOrBefore(section.rowTops, top); row < section.rowTops.size();
                 ++row) {
                const double rowTop = section.rowTops[row];
                if (rowTop >= bottom) break;
                // Rows of zero height never get a cell.
                if (section.rowHeights[row] > 0 && rowTop + section.rowHeights[row] > top) {
                    wanted.push_back({index, static_cast<int>(row)});
                }
            }
        }
        const double footerTop = sectionBottom - section.footerHeight;
        if (section.footerHeight > 0 && footerTop < bottom && sectionBottom > top) {
            wantedSupplementaries.push_back({index, false});
        }
    }

    // Rows that left go to the reuse queue first, so the rows coming in can take them.
    for (auto it = visible_.byPath().begin(); it != visible_.byPath().end();) {
        // `wanted` is built in ascending section and then row order, and `binary_search` depends
        // on that order.
        if (std::binary_search(wanted.begin(), wanted.end(), it->first)) {
            ++it;
            continue;
        }
        auto cell = it->second;
        it = visible_.byPath().erase(it);
        cell->removeFromSuperview();
        // Cells without a reuse identifier are dropped, not queued.
        if (!cell->reuseIdentifier().empty()) reuseQueue_.enqueue(cell->reuseIdentifier(), cell);
    }
    for (auto it = visibleSupplementaries_.begin(); it != visibleSupplementaries_.end();) {
        if (std::find(wantedSupplementaries.begin(), wantedSupplementaries.end(), it->first) !=
            wantedSupplementaries.end()) {
            ++it;
            continue;
        }
        it->second->removeFromSuperview();
        it = visibleSupplementaries_.erase(it);
    }

    auto me = self();
    auto source = dataSource();
    auto delegate = this->delegate();
    if (source) {
        for (const auto& indexPath : wanted) {
            // Rows already on screen keep their cell; the data source is not asked again.
            if (visible_.byPath().count(indexPath)) continue;
            auto cell = source->cellForRowAtIndexPath(me, indexPath);
            // A null cell leaves the row empty; the data source is asked again on the next pass.
            if (!cell) continue;
            configureCell(cell, indexPath);
            // Below the section headers and the table's own header and footer views.
            insertSubview(cell, 0);
            visible_.byPath()[indexPath] = cell;
            // The delegate hears about the cell after it is placed and recorded as visible.
            if (delegate) delegate->willDisplayCell(me, cell, indexPath);
        }
    }
    if (delegate) {
        for (const auto& key : wantedSupplementaries) {
            if (visibleSupplementaries_.count(key)) continue;
            // Header and footer views come only from a delegate, framed to the section's header or
            // footer rectangle.
            auto view = key.header ? delegate->viewForHeaderInSection(me, key.section)
                                   : delegate->viewForFooterInSection(me, key.section);
            if (!view) continue;
            view->setFrame(key.header ? rectForHeaderInSection(key.section)
                                      : rectForFooterInSection(key.section));
            addSubview(view);
            visibleSupplementaries_[key] = view;
        }
    }
    updatingRows_ = false;
}

// The same path that rows leaving the screen take: the cell is detached and queued if it has an
// identifier.
void TableView::recycle(const IndexPath& indexPath) {
    auto found = visible_.byPath().find(indexPath);
    if (found == visible_.byPath().end()) return;
    auto cell = found->second;
    visible_.byPath().erase(found);
    cell->removeFromSuperview();
    if (!cell->reuseIdentifier().empty()) reuseQueue_.enqueue(cell->reuseIdentifier(), cell);
}

void TableView::configureCell(const std::shared_ptr<TableViewCell>& cell,
                              const IndexPath& indexPath) {
    cell->setFrame(rectForRowAtIndexPath(indexPath));
    // Outside editing, every cell gets the style None.
    cell->setEditingStyle(editing_ ? editingStyleFor(indexPath) : TableViewCellEditingStyle::None);
    cell->setEditing(editing_, false);
    // Selection is re-applied so that a recycled cell shows the state of its new row, not its old
    // one.
    cell->setSelected(selection_.contains(indexPath), false);
    cell->setSeparator(separatorStyle_ == TableViewCellSeparatorStyle::SingleLine,
                       separatorColor_, kSeparatorInset);
}

TableViewCellEditingStyle TableView::editingStyleFor(const IndexPath& indexPath) {
    if (allowsMultipleSelectionDuringEditing_) {
        // Multiple selection during editing overrides the delegate, so every row shows the
        // selection circle.
        return TableViewCellEditingStyle::Delete | TableViewCellEditingStyle::Insert;
    }
    auto delegate = this->delegate();
    return delegate ? delegate->editingStyleForRowAtIndexPath(self(), indexPath)
                    : TableViewCellEditingStyle::Delete;
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& indexPath) const {
    // Only visible rows have a cell here; rows the table holds but does not show return nullptr.
    return visible_.at(indexPath);
}

std::shared_ptr<View> TableView::shownCell(const IndexPath& indexPath) const {
    return visible_.at(indexPath);
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() const {
    return visible_.cells();
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const {
    return visible_.paths();
}

std::optional<IndexPath> TableView::indexPathForCell(
    const std::shared_ptr<TableViewCell>& cell) const {
    return visible_.pathOf(cell);
}

std::optional<IndexPath> TableView::indexPathAtPoint(Point point) const {
    return indexPathForRowAtPoint(point);
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point point) const {
    const_cast<TableView*>(this)->ensureModel();
    // Points left or right of the table never hit a row.
    if (point.x < 0 || point.x >= bounds().width) return std::nullopt;
    for (size_t s = 0; s < sections_.size(); ++s) {
        const SectionGeometry& section = sections_[s];
        // Points in a header, or above a section's first row, skip that section. A point in a
        // footer fails the height test below and falls through to the later sections.
        if (section.rowTops.empty() || point.y < section.rowTops.front()) continue;
        const size_t row = lastAtOrBefore(section.rowTops, point.y);
        if (point.y < section.rowTops[row] + section.rowHeights[row]) {
            return IndexPath{static_cast<int>(s), static_cast<int>(row)};
        }
    }
    return std::nullopt;
}

Rect TableView::rectForRowAtIndexPath(const IndexPath& indexPath) const {
    const_cast<TableView*>(this)->ensureModel();
    if (!holds(indexPath)) return {};
    const SectionGeometry& section = sections_[static_cast<size_t>(indexPath.section)];
    const auto row = static_cast<size_t>(indexPath.row);
    // Rows span the full bounds width at x=0.
    return {0, section.rowTops[row], bounds().width, section.rowHeights[row]};
}

Rect TableView::rectForHeaderInSection(int section) const {
    const_cast<TableView*>(this)->ensureModel();
    if (section < 0 || section >= static_cast<int>(sections_.size())) return {};
    const SectionGeometry& geometry = sections_[static_cast<size_t>(section)];
    return {0, geometry.top, bounds().width, geometry.headerHeight};
}

Rect TableView::rectForFooterInSection(int section) const {
    const_cast<TableView*>(this)->ensureModel();
    if (section < 0 || section >= static_cast<int>(sections_.size())) return {};
    const SectionGeometry& geometry = sections_[static_cast<size_t>(section)];
    // The footer sits directly above `bottom()`.
    return {0, geometry.bottom() - geometry.footerHeight, bounds().width, geometry.footerHeight};
}

Rect TableView::rectForSection(int section) const {
    const_cast<TableView*>(this)->ensureModel();
    if (section < 0 || section >= static_cast<int>(sections_.size())) return {};
    const SectionGeometry& geometry = sections_[static_cast<size_t>(section)];
    return {0, geometry.top, bounds().width, geometry.bottom() - geometry.top};
}

std::shared_ptr<View> TableView::headerViewForSection(int section) const {
    // Only header views currently on screen are found.
    auto found = visibleSupplementaries_.find({section, true});
    return found == visibleSupplementaries_.end() ? nullptr : found->second;
}

void TableView::scrollToRowAtIndexPath(const IndexPath& indexPath,
                                       TableViewScrollPosition position, bool animated) {
    ensureModel();
    if (!holds(indexPath)) return;
    const Rect row = rectForRowAtIndexPath(indexPath);
    const Rect visible = bounds();
    double y = visible.y;
    switch (position) {
        case TableViewScrollPosition::Top:
            y = row.y;
            break;
        case TableViewScrollPosition::Middle:
            // Example: a row at y=440 with height 44 has its middle at 462; with 300 visible
            // points the offset becomes 312.
            y = row.midY() - visible.height / 2;
            break;
        case TableViewScrollPosition::Bottom:
            y = row.maxY() - visible.height;
            break;
        case TableViewScrollPosition::None:
            // Only as far as it takes to show the whole row.
            if (row.y < visible.y) {
                y = row.y;
            } else if (row.maxY() > visible.maxY()) {
                y = row.maxY() - visible.height;
            }
            break;
    }
    // Clamping keeps rows near the ends from scrolling past the content.
    y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
    setContentOffset({contentOffset().x, y}, animated);
}

// Selection

void TableView::setAllowsSelection(bool allows) {
    allowsSelection_ = allows;
    // Turning selection off clears it outside editing only; an editing table keeps its selection.
    if (!allows && !editing_) selection_.clear();
}

void TableView::setAllowsMultipleSelection(bool allows) {
    allowsMultipleSelection_ = allows;
}

void TableView::setAllowsSelectionDuringEditing(bool allows) {
    allowsSelectionDuringEditing_ = allows;
}

void TableView::setAllowsMultipleSelectionDuringEditing(bool allows) {
    // Cells are reconfigured only on a real change, because the flag changes every row's editing
    // style.
    if (allows == allowsMultipleSelectionDuringEditing_) return;
    allowsMultipleSelectionDuringEditing_ = allows;
    for (const auto& [indexPath, cell] : visible_.byPath())
        configureCell(cell, indexPath);
}

std::optional<IndexPath> TableView::indexPathForSelectedRow() const {
    const auto selected = selection_.paths();
    if (selected.empty()) return std::nullopt;
    // The first of the paths that the selection reports.
    return selected.front();
}

std::vector<IndexPath> TableView::indexPathsForSelectedRows() const {
    return selection_.paths();
}

void TableView::selectRowAtIndexPath(const IndexPath& indexPath, bool animated,
                                     TableViewScrollPosition position) {
    // When ListView's `select` refuses the row, nothing scrolls either.
    if (!select(indexPath)) return;
    if (position != TableViewScrollPosition::None) {
        scrollToRowAtIndexPath(indexPath, position, animated);
    }
}

void TableView::deselectRowAtIndexPath(const IndexPath& indexPath, bool /*animated*/) {
    // The `animated` flag is not used, and the delegate is not told.
    selection_.deselect(indexPath);
}

bool TableView::selectionAllowedNow() const {
    // In editing, either editing flag allows selection.
    if (editing_) return allowsSelectionDuringEditing_ || allowsMultipleSelectionDuringEditing_;
    return allowsSelection_;
}

bool TableView::multipleSelectionNow() const {
    return editing_ ? allowsMultipleSelectionDuringEditing_ : allowsMultipleSelection_;
}

void TableView::userSelectRowAtIndexPath(const IndexPath& indexPath) {
    userSelect(indexPath);
}

void TableView::reportSelection(const IndexPath& indexPath, bool selected) {
    auto delegate = this->delegate();
    if (!delegate) return;
    if (selected) {
        delegate->didSelectRowAtIndexPath(self(), indexPath);
    } else {
        delegate->didDeselectRowAtIndexPath(self(), indexPath);
    }
}

void TableView::showSelected(const IndexPath& indexPath, bool selected) {
    // Selection is shown animated and highlight is not; rows that are not on screen pick up their
    // state in `configureCell`.
    if (auto cell = cellForRowAtIndexPath(indexPath)) cell->setSelected(selected, true);
}

void TableView::showHighlighted(const IndexPath& indexPath, bool highlighted) {
    if (auto cell = cellForRowAtIndexPath(indexPath)) cell->setHighlighted(highlighted, false);
}

// Editing

void TableView::setEditing(bool editing, bool animated) {
    // Setting the current mode again does nothing, and it keeps the selection.
    if (editing == editing_) return;
    editing_ = editing;
    // Switching modes starts from no selection, as on the platform.
    selection_.clear();
    for (const auto& [indexPath, cell] : visible_.byPath()) {
        // Visible cells are switched in place; the others get the style when they are configured
        // on arrival.
        cell->setEditingStyle(editing_ ? editingStyleFor(indexPath)
                                       : TableViewCellEditingStyle::None);
        cell->setEditing(editing_, animated);
    }
}

}  // namespace ui
