/*
 * ListSelection keeps a set of selected index paths and mirrors every change through set to mark_;
 * userSelect also reports each change so a caller can tell others. ListTouch follows one touch: it
 * highlights the row it went down on, drops it once the touch moves to another row, and ended
 * answers a row only when the touch lifts where it began.
 */
#include "platform/ui/ListSelection.h"

namespace ui {

void ListSelection::set(const IndexPath& indexPath, bool selected) {
    if (selected) {
        selected_.insert(indexPath);
    } else {
        selected_.erase(indexPath);
    }
    // mark_ runs even when the membership did not change.
    mark_(indexPath, selected);
}

void ListSelection::select(const IndexPath& indexPath, bool multiple) {
    if (!multiple) {
        // Iterates a copy, since set erases from selected_.
        for (const auto& other : std::set(selected_)) {
            if (other != indexPath) set(other, false);
        }
    }
    set(indexPath, true);
}

void ListSelection::deselect(const IndexPath& indexPath) {
    if (contains(indexPath)) set(indexPath, false);
}

void ListSelection::clear() {
    for (const auto& indexPath : std::set(selected_))
        set(indexPath, false);
}

void ListSelection::userSelect(const IndexPath& indexPath, bool multiple, const Report& report,
                               const std::function<bool(const IndexPath&)>& held) {
    // With multiple selection a tap on a selected row toggles it off.
    if (multiple && contains(indexPath)) {
        set(indexPath, false);
        report(indexPath, false);
        return;
    }
    if (!multiple) {
        for (const auto& other : std::set(selected_)) {
            if (other == indexPath) continue;
            set(other, false);
            report(other, false);
        }
    }
    // held may refuse the row after the others were already cleared and reported.
    if (!held(indexPath)) return;
    set(indexPath, true);
    report(indexPath, true);
}

void ListTouch::began(std::optional<IndexPath> at, bool highlights) {
    // A new touch first ends the previous one, unhighlighting its row.
    cancelled();
    down_ = at;
    highlights_ = highlights;
    if (down_ && highlights) highlight_(*down_, true);
}

void ListTouch::highlightAgain() {
    if (down_ && highlights_) highlight_(*down_, true);
}

void ListTouch::moved(std::optional<IndexPath> at) {
    // Off the row it went down on: the touch chooses nothing.
    if (down_ && at != down_) cancelled();
}

std::optional<IndexPath> ListTouch::ended(std::optional<IndexPath> at) {
    const auto wentDown = down_;
    cancelled();
    // Down at [0, 2] and up at [0, 2] answers [0, 2]; up at [0, 3] or off the list answers none.
    return wentDown && at == wentDown ? wentDown : std::nullopt;
}

void ListTouch::cancelled() {
    if (down_) highlight_(*down_, false);
    down_.reset();
}

}  // namespace ui
