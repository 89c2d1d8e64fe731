#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "platform/ui/IndexPath.h"

namespace ui {

// The cells a table or grid shows, by index path, in order.
template <class Cell>
class VisibleCells {
  public:
    using Map = std::map<IndexPath, std::shared_ptr<Cell>>;

    Map& byPath() { return cells_; }
    const Map& byPath() const { return cells_; }

    std::shared_ptr<Cell> at(const IndexPath& indexPath) const {
        auto found = cells_.find(indexPath);
        return found == cells_.end() ? nullptr : found->second;
    }
    std::vector<std::shared_ptr<Cell>> cells() const {
        std::vector<std::shared_ptr<Cell>> cells;
        for (const auto& [indexPath, cell] : cells_)
            cells.push_back(cell);
        return cells;
    }
    std::vector<IndexPath> paths() const {
        std::vector<IndexPath> paths;
        for (const auto& [indexPath, cell] : cells_)
            paths.push_back(indexPath);
        return paths;
    }
    std::optional<IndexPath> pathOf(const std::shared_ptr<Cell>& cell) const {
        for (const auto& [indexPath, shown] : cells_) {
            if (shown == cell) return indexPath;
        }
        return std::nullopt;
    }

  private:
    Map cells_;
};

// The selected rows (or items) of a list and the rules by which a finger changes them: in
// single selection a tap selects its row and deselects the others, in multiple selection a tap
// on a selected row deselects it. Changes made in code are not reported.
class ListSelection {
  public:
    // Shows a change on the row's cell, if it has one.
    using Mark = std::function<void(const IndexPath&, bool selected)>;
    // Tells the delegate of a change the user made.
    using Report = std::function<void(const IndexPath&, bool selected)>;

    explicit ListSelection(Mark mark) : mark_(std::move(mark)) {}

    bool contains(const IndexPath& indexPath) const { return selected_.count(indexPath) > 0; }
    std::vector<IndexPath> paths() const { return {selected_.begin(), selected_.end()}; }

    void select(const IndexPath& indexPath, bool multiple);
    void deselect(const IndexPath& indexPath);
    void clear();
    // `held` says whether the list still holds a row; a report may have reloaded it.
    void userSelect(const IndexPath& indexPath, bool multiple, const Report& report,
                    const std::function<bool(const IndexPath&)>& held);

  private:
    void set(const IndexPath& indexPath, bool selected);

    std::set<IndexPath> selected_;
    Mark mark_;
};

// The finger on a list: the row it went down on, highlighted while the finger stays on it. A
// finger that lifts on the row it went down on chooses it.
class ListTouch {
  public:
    using Highlight = std::function<void(const IndexPath&, bool highlighted)>;

    explicit ListTouch(Highlight highlight) : highlight_(std::move(highlight)) {}

    void began(std::optional<IndexPath> at, bool highlights);
    void moved(std::optional<IndexPath> at);
    // The row chosen, if any.
    std::optional<IndexPath> ended(std::optional<IndexPath> at);
    void cancelled();

    // The row the finger went down on and still stays on, if any.
    const std::optional<IndexPath>& row() const { return down_; }
    // Shows the row highlighted again, as it was, on a cell the list built anew.
    void highlightAgain();

  private:
    std::optional<IndexPath> down_;
    bool highlights_ = false;
    Highlight highlight_;
};

}  // namespace ui
