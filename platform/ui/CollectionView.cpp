/*
 * Runs the grid's model and visible-view cycle. `reloadData` sends every visible cell and
 * supplementary view to its reuse queue and clears the selection. It then reads the section and
 * item counts from the data source, prepares the layout, and rebuilds what is in view.
 * `updateVisibleCells` asks the layout for the elements inside `bounds()`, queues views no longer
 * wanted, and asks the data source only for the elements not yet shown. `layoutSubviews`
 * re-prepares the layout only when the width changes. Selection goes through ListView's hooks,
 * which this class answers with its cached counts and visible cells.
 */
#include "platform/ui/CollectionView.h"

#include <algorithm>
#include <ranges>

namespace ui {

CollectionView::CollectionView(const Rect& frame, std::shared_ptr<CollectionViewLayout> layout)
    : ListView(frame), layout_(std::move(layout)) {
    setBackgroundColor(Color::black());
}

CollectionView::~CollectionView() = default;

std::shared_ptr<CollectionView> CollectionView::initWithFrame(
    const Rect& frame, std::shared_ptr<CollectionViewLayout> layout) {
    return std::make_shared<CollectionView>(frame, std::move(layout));
}

std::shared_ptr<CollectionView> CollectionView::self() {
    // This is null when the grid is not owned by a shared_ptr.
    return std::static_pointer_cast<CollectionView>(weak_from_this().lock());
}

void CollectionView::setDataSource(const std::weak_ptr<CollectionViewDataSource>& dataSource) {
    dataSource_ = dataSource;
    modelChanged();
}

void CollectionView::setDelegate(const std::weak_ptr<CollectionViewDelegate>& delegate) {
    delegate_ = delegate;
    ScrollView::setDelegate(delegate);
    // The flow layout reads its sizes and spacings from this delegate, so a new delegate changes
    // the model's layout as well.
    modelChanged();
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCellWithReuseIdentifier(
    const std::string& identifier, const IndexPath& indexPath) {
    auto cell = cellQueue_.dequeue(identifier);
    // Empty queue and no registered factory for the identifier.
    if (!cell) return nullptr;
    // Clears the highlight and selection left from the cell's previous item.
    cell->prepareForReuse();
    // Sizes the cell from the layout before the data source configures it. Without a layout, or
    // for an index path the layout doesn't know, the frame stays as it was.
    if (auto attributes = layout_ ? layout_->layoutAttributesForItemAtIndexPath(indexPath)
                                  : std::nullopt) {
        cell->setFrame(attributes->frame);
    }
    return cell;
}

std::shared_ptr<CollectionReusableView> CollectionView::dequeueReusableSupplementaryViewOfKind(
    const std::string& kind, const std::string& identifier, const IndexPath& indexPath) {
    // The key is the same kind-newline-identifier string registration uses, so a header and a
    // footer sharing an identifier get separate queues.
    auto view = supplementaryQueue_.dequeue(kind + "\n" + identifier);
    if (!view) return nullptr;
    view->prepareForReuse();
    if (auto attributes =
            layout_ ? layout_->layoutAttributesForSupplementaryViewOfKind(kind, indexPath)
                    : std::nullopt) {
        view->setFrame(attributes->frame);
    }
    return view;
}

// Model

void CollectionView::reloadData() {
    // Last item first: a data source that dequeues item by item gets each item its cell back.
    for (const auto& [indexPath, cell] : visible_.byPath() | std::views::reverse) {
        cell->removeFromSuperview();
        cellQueue_.enqueue(cell->reuseIdentifier(), cell);
    }
    // Cleared after the loop, since the map can't change while it is iterated.
    visible_.byPath().clear();
    for (const auto& [key, view] : visibleSupplementaries_) {
        view->removeFromSuperview();
        // The kind comes from the key and the identifier from the view, which rebuilds the key the
        // view was registered under.
        supplementaryQueue_.enqueue(key.kind + "\n" + view->reuseIdentifier(), view);
    }
    visibleSupplementaries_.clear();
    selection_.clear();

    // Done before the counts are read: `prepareLayout` below reaches `numberOfSections` and
    // `numberOfItemsInSection`, which each call `ensureModel`.
    modelLoaded();
    itemCounts_.clear();
    auto me = self();
    if (auto source = dataSource()) {
        // Without a data source there are no sections. Negative counts from the data source are
        // read as zero.
        const int sections = std::max(0, source->numberOfSectionsInCollectionView(me));
        for (int section = 0; section < sections; ++section)
            itemCounts_.push_back(std::max(0, source->numberOfItemsInSection(me, section)));
    }
    prepareLayout();
    updateVisibleCells();
    keepTouchOnItsRow();
}

void CollectionView::prepareLayout() {
    if (!layout_) return;
    // The layout gets nullptr when the grid isn't owned by a shared_ptr.
    layout_->setCollectionView(weak_from_this().lock() ? self() : nullptr);
    layout_->prepareLayout();
    // The width the layout was prepared for. The initial -1 forces the first `layoutSubviews` to
    // prepare.
    preparedWidth_ = bounds().width;
    setContentSize(layout_->collectionViewContentSize());
}

int CollectionView::numberOfSections() const {
    // Counts load on demand, even from const queries.
    const_cast<CollectionView*>(this)->ensureModel();
    return static_cast<int>(itemCounts_.size());
}

int CollectionView::numberOfItemsInSection(int section) const {
    const_cast<CollectionView*>(this)->ensureModel();
    if (section < 0 || section >= static_cast<int>(itemCounts_.size())) return 0;
    return itemCounts_[static_cast<size_t>(section)];
}

std::shared_ptr<View> CollectionView::shownCell(const IndexPath& indexPath) const {
    return visible_.at(indexPath);
}

bool CollectionView::holds(const IndexPath& indexPath) const {
    // Checks only the cached counts and never asks the data source.
    return indexPath.section >= 0 && indexPath.section < static_cast<int>(itemCounts_.size()) &&
           indexPath.row >= 0 && indexPath.row < itemCounts_[static_cast<size_t>(indexPath.section)];
}

// Visible elements

void CollectionView::layoutSubviews() {
    ensureModel();
    // Only a width change re-prepares. For example, bounds going from 320 to 480 wide re-flow the
    // items, while changes of height or origin do not.
    if (preparedWidth_ != bounds().width) {
        prepareLayout();
        // Views already shown move to their new frames in place rather than being rebuilt.
        for (const auto& [indexPath, cell] : visible_.byPath()) {
            if (auto attributes = layout_->layoutAttributesForItemAtIndexPath(indexPath)) {
                cell->setFrame(attributes->frame);
            }
        }
        for (const auto& [key, view] : visibleSupplementaries_) {
            if (auto attributes =
                    layout_->layoutAttributesForSupplementaryViewOfKind(key.kind, key.indexPath)) {
                view->setFrame(attributes->frame);
            }
        }
    }
    updateVisibleCells();
    ScrollView::layoutSubviews();
}

void CollectionView::updateVisibleCells() {
    // A nested call made while an update is under way returns at once.
    if (updating_ || !layout_) return;
    updating_ = true;
    const auto elements = layout_->layoutAttributesForElementsInRect(bounds());
    std::set<IndexPath> wantedCells;
    std::set<SupplementaryKey> wantedSupplementaries;
    for (const auto& element : elements) {
        if (element.isCell()) {
            wantedCells.insert(element.indexPath);
        } else {
            wantedSupplementaries.insert({element.representedElementKind, element.indexPath});
        }
    }

    // The first pass queues every shown cell the layout no longer places. `erase` returns the next
    // iterator.
    for (auto it = visible_.byPath().begin(); it != visible_.byPath().end();) {
        if (wantedCells.count(it->first)) {
            ++it;
            continue;
        }
        auto cell = it->second;
        it = visible_.byPath().erase(it);
        cell->removeFromSuperview();
        cellQueue_.enqueue(cell->reuseIdentifier(), cell);
    }
    for (auto it = visibleSupplementaries_.begin(); it != visibleSupplementaries_.end();) {
        if (wantedSupplementaries.count(it->first)) {
            ++it;
            continue;
        }
        auto view = it->second;
        // The kind is copied before `erase` destroys the key.
        const std::string kind = it->first.kind;
        it = visibleSupplementaries_.erase(it);
        view->removeFromSuperview();
        supplementaryQueue_.enqueue(kind + "\n" + view->reuseIdentifier(), view);
    }

    auto me = self();
    if (auto source = dataSource()) {
        for (const auto& element : elements) {
            if (element.isCell()) {
                // Cells already shown are kept, not asked for again.
                if (visible_.byPath().count(element.indexPath)) continue;
                auto cell = source->cellForItemAtIndexPath(me, element.indexPath);
                if (!cell) continue;
                cell->setFrame(element.frame);
                // Reused cells come back unselected, so the selection is restored from
                // `selection_`.
                cell->setSelected(selection_.contains(element.indexPath));
                // Inserted at index 0, behind every existing subview.
                insertSubview(cell, 0);
                visible_.byPath()[element.indexPath] = cell;
            } else {
                const SupplementaryKey key{element.representedElementKind, element.indexPath};
                if (visibleSupplementaries_.count(key)) continue;
                auto view = source->viewForSupplementaryElementOfKind(me, key.kind, key.indexPath);
                if (!view) continue;
                view->setFrame(element.frame);
                insertSubview(view, 0);
                visibleSupplementaries_[key] = view;
            }
        }
    }
    updating_ = false;
}

std::shared_ptr<CollectionViewCell> CollectionView::cellForItemAtIndexPath(
    const IndexPath& indexPath) const {
    return visible_.at(indexPath);
}

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells() const {
    return visible_.cells();
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() const {
    return visible_.paths();
}

std::optional<IndexPath> CollectionView::indexPathForCell(
    const std::shared_ptr<CollectionViewCell>& cell) const {
    return visible_.pathOf(cell);
}

std::optional<IndexPath> CollectionView::indexPathAtPoint(Point point) const {
    return indexPathForItemAtPoint(point);
}

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(Point point) const {
    const_cast<CollectionView*>(this)->ensureModel();
    if (!layout_) return std::nullopt;
    // A 1 × 1 rect fetches the elements near the point. The frame test then keeps the cell that
    // contains it and skips headers and footers.
    for (const auto& element : layout_->layoutAttributesForElementsInRect({point.x, point.y, 1, 1})) {
        if (element.isCell() && element.frame.contains(point)) return element.indexPath;
    }
    return std::nullopt;
}

std::shared_ptr<CollectionReusableView> CollectionView::supplementaryViewForElementKind(
    const std::string& kind, const IndexPath& indexPath) const {
    auto found = visibleSupplementaries_.find({kind, indexPath});
    return found == visibleSupplementaries_.end() ? nullptr : found->second;
}

// Selection

void CollectionView::setAllowsSelection(bool allows) {
    allowsSelection_ = allows;
}

void CollectionView::setAllowsMultipleSelection(bool allows) {
    allowsMultipleSelection_ = allows;
}

std::vector<IndexPath> CollectionView::indexPathsForSelectedItems() const {
    return selection_.paths();
}

void CollectionView::selectItemAtIndexPath(const IndexPath& indexPath, bool /*animated*/) {
    select(indexPath);
}

void CollectionView::deselectItemAtIndexPath(const IndexPath& indexPath, bool /*animated*/) {
    // Goes straight to the selection set, with no report to the delegate.
    selection_.deselect(indexPath);
}

void CollectionView::userSelectItemAtIndexPath(const IndexPath& indexPath) {
    // ListView applies its selection rules and reports through `reportSelection`.
    userSelect(indexPath);
}

void CollectionView::reportSelection(const IndexPath& indexPath, bool selected) {
    auto delegate = this->delegate();
    if (!delegate) return;
    if (selected) {
        delegate->didSelectItemAtIndexPath(self(), indexPath);
    } else {
        delegate->didDeselectItemAtIndexPath(self(), indexPath);
    }
}

void CollectionView::showSelected(const IndexPath& indexPath, bool selected) {
    // Only a cell in view is updated. Cells built later take their state at creation.
    if (auto cell = cellForItemAtIndexPath(indexPath)) cell->setSelected(selected);
}

void CollectionView::showHighlighted(const IndexPath& indexPath, bool highlighted) {
    if (auto cell = cellForItemAtIndexPath(indexPath)) cell->setHighlighted(highlighted);
}

}  // namespace ui
