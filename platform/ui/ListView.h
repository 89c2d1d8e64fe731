#pragma once

#include <optional>

#include "platform/ui/IndexPath.h"
#include "platform/ui/ListSelection.h"
#include "platform/ui/ScrollView.h"

namespace ui {

// What a table and a grid share: a scroll view of cells addressed by index path, whose model
// (the counts, and for a table the heights) is read at `reloadData`, or at the first use after
// a new data source or delegate, and kept until the next one.
//
// Touch: a finger lifted on a row or item it went down on, without scrolling, selects it when
// selection is allowed: in single selection the earlier one is deselected first (reported), in
// multiple selection a tap on a selected one deselects it (reported). While the finger stays on
// it, the cell shows highlighted. A finger that stopped the content's motion selects nothing.
// Selection made in code is not reported. A reload while the finger is down (a reply that
// came meanwhile) keeps the touch on its row when the model still holds it, as on a phone: the
// touch goes on to the row's new cell and lifting selects the row; a row gone chooses nothing.
class ListView : public ScrollView {
  public:
    explicit ListView(const Rect& frame);
    ~ListView() override;

    // Forgets every row or item, asks the data source again and rebuilds what is in view. The
    // selection is cleared.
    virtual void reloadData() = 0;

    TouchHandling touchHandling() const override { return TouchHandling::Handles; }
    void touchesBegan(const Touches& touches, const Event& event) override;
    void touchesMoved(const Touches& touches, const Event& event) override;
    void touchesEnded(const Touches& touches, const Event& event) override;
    void touchesCancelled(const Touches& touches, const Event& event) override;

  protected:
    // The model is read again at the next layout (or the next question asked of it), as the
    // platform does for a new data source, delegate or default height.
    void modelChanged();
    // `reloadData` calls it before it asks the data source, so questions asked while it reads
    // do not read it again.
    void modelLoaded() { modelLoaded_ = true; }
    void ensureModel();
    void didScroll() override;
    // Builds what came into view and recycles what left it.
    virtual void updateVisibleCells() = 0;
    // `reloadData` calls it once the cells are built anew: the finger down on a row stays on it
    // (see above).
    void keepTouchOnItsRow();
    // The cell shown for the row or item, if it has one on screen.
    virtual std::shared_ptr<View> shownCell(const IndexPath& indexPath) const = 0;

    // The row or item under `point`, in content coordinates.
    virtual std::optional<IndexPath> indexPathAtPoint(Point point) const = 0;
    // Whether the model holds the row or item.
    virtual bool holds(const IndexPath& indexPath) const = 0;
    virtual bool selectionAllowedNow() const = 0;
    virtual bool multipleSelectionNow() const = 0;
    // Tells the delegate of a change the user made.
    virtual void reportSelection(const IndexPath& indexPath, bool selected) = 0;
    // Show a change on the cell, if the row or item has one on screen.
    virtual void showSelected(const IndexPath& indexPath, bool selected) = 0;
    virtual void showHighlighted(const IndexPath& indexPath, bool highlighted) = 0;

    // Selection in code: nothing is reported; false when the model does not hold the row.
    bool select(const IndexPath& indexPath);
    // A finger lifted on the row: selects (or deselects) and reports as the rules above say.
    // Nothing when the row is not held or selection is not allowed.
    void userSelect(const IndexPath& indexPath);

    ListSelection selection_{[this](const IndexPath& indexPath, bool selected) {
        showSelected(indexPath, selected);
    }};

  private:
    std::optional<IndexPath> touched(const Touches& touches) const;

    ListTouch touch_{[this](const IndexPath& indexPath, bool highlighted) {
        showHighlighted(indexPath, highlighted);
    }};
    // The finger whose row `touch_` follows.
    std::weak_ptr<Touch> finger_;
    bool modelLoaded_ = false;
};

}  // namespace ui
