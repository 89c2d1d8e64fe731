/*
 * Keeps a content view filling the cell and stacks the optional background and selected-background
 * views behind it. Each change to selection, highlight or either background view calls
 * `updateBackgrounds`, which reorders the stack. The selected background is present only while the
 * cell is selected or highlighted.
 */
#include "platform/ui/CollectionViewCell.h"

namespace ui {

CollectionViewCell::CollectionViewCell() : CollectionViewCell(Rect{}) {}

CollectionViewCell::CollectionViewCell(const Rect& frame)
    : CollectionReusableView(frame), contentView_(std::make_shared<View>(bounds())) {
    addSubview(contentView_);
}

CollectionViewCell::~CollectionViewCell() = default;

void CollectionViewCell::setBackgroundView(const std::shared_ptr<View>& view) {
    // The old view leaves the hierarchy before it is replaced.
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = view;
    updateBackgrounds();
}

void CollectionViewCell::setSelectedBackgroundView(const std::shared_ptr<View>& view) {
    if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = view;
    updateBackgrounds();
}

void CollectionViewCell::setSelected(bool selected) {
    selected_ = selected;
    updateBackgrounds();
}

void CollectionViewCell::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    updateBackgrounds();
}

void CollectionViewCell::prepareForReuse() {
    // Both flags are reset, so a recycled cell shows unselected until its grid restores its
    // selection.
    setHighlighted(false);
    setSelected(false);
}

void CollectionViewCell::updateBackgrounds() {
    // Back to front: background, selected background, content.
    size_t index = 0;
    if (backgroundView_) {
        backgroundView_->setFrame(bounds());
        // The background view takes index 0. The selected background then goes at 1, or at 0 when
        // there is no background, and the content view stays above both.
        insertSubview(backgroundView_, index++);
    }
    if (selectedBackgroundView_) {
        if (selected_ || highlighted_) {
            selectedBackgroundView_->setFrame(bounds());
            insertSubview(selectedBackgroundView_, index);
        } else {
            // Neither selected nor highlighted, so it is taken out.
            selectedBackgroundView_->removeFromSuperview();
        }
    }
}

void CollectionViewCell::layoutSubviews() {
    const Rect box = bounds();
    // Every layer is resized to fill the cell whenever it lays out.
    contentView_->setFrame({0, 0, box.width, box.height});
    if (backgroundView_) backgroundView_->setFrame({0, 0, box.width, box.height});
    if (selectedBackgroundView_) selectedBackgroundView_->setFrame({0, 0, box.width, box.height});
    View::layoutSubviews();
}

}  // namespace ui
