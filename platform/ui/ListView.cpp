#include "platform/ui/ListView.h"

#include "platform/ui/Touch.h"

namespace ui {

ListView::ListView(const Rect& frame) : ScrollView(frame) {
    // Like every list on the platform: what scrolls out of the frame (rows, a refresh header
    // above the content) is not drawn over the neighbours.
    setClipsToBounds(true);
    setAlwaysBounceVertical(true);
}

ListView::~ListView() = default;

void ListView::modelChanged() {
    modelLoaded_ = false;
    setNeedsLayout();
}

void ListView::ensureModel() {
    if (!modelLoaded_) reloadData();
}

void ListView::didScroll() {
    if (modelLoaded_) updateVisibleCells();
    ScrollView::didScroll();
}

bool ListView::select(const IndexPath& indexPath) {
    ensureModel();
    if (!holds(indexPath)) return false;
    selection_.select(indexPath, multipleSelectionNow());
    return true;
}

void ListView::userSelect(const IndexPath& indexPath) {
    ensureModel();
    if (!holds(indexPath) || !selectionAllowedNow()) return;
    // The delegate told may let the list go; it stays until the rules have run.
    const auto keep = weak_from_this().lock();
    selection_.userSelect(
        indexPath, multipleSelectionNow(),
        [this](const IndexPath& changed, bool selected) { reportSelection(changed, selected); },
        [this](const IndexPath& other) { return holds(other); });
}

std::optional<IndexPath> ListView::touched(const Touches& touches) const {
    if (touches.empty()) return std::nullopt;
    // In own coordinates, which are the content's.
    return indexPathAtPoint(touches.front()->locationInView(this));
}

void ListView::touchesBegan(const Touches& touches, const Event&) {
    finger_ = touches.empty() ? nullptr : touches.front();
    touch_.began(touched(touches), selectionAllowedNow());
}

void ListView::keepTouchOnItsRow() {
    const auto finger = finger_.lock();
    const auto row = touch_.row();
    if (!finger || !finger->isDown() || !row) return;
    if (!holds(*row)) {
        touch_.cancelled();
        return;
    }
    // The cell the finger went down on may have left the list, and with it the way its touches
    // came up here; the row's cell now takes them, or the list itself when the row has none.
    const auto view = finger->view();
    if (!view || !view->isDescendantOfView(this)) {
        auto cell = shownCell(*row);
        finger->setView(cell ? cell : shared_from_this());
    }
    touch_.highlightAgain();
}

void ListView::touchesMoved(const Touches& touches, const Event&) {
    touch_.moved(touched(touches));
}

void ListView::touchesEnded(const Touches& touches, const Event&) {
    const auto chosen = touch_.ended(touched(touches));
    // A finger that stopped the content's motion only stopped it.
    if (chosen && !touchCaughtMotion()) userSelect(*chosen);
}

void ListView::touchesCancelled(const Touches&, const Event&) {
    touch_.cancelled();
}

}  // namespace ui
