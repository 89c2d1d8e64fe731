#pragma once

#include <memory>

#include "platform/ui/Geometry.h"

namespace ui {
class GestureRecognizer;
class View;
}  // namespace ui
class VTGestureButton;
class VTPlayerControlBar;

// The video view's small floating window: 150 × 100 points at the bottom right of the window,
// one level up in the view tree, entered once the host scrolls the view's middle above the
// window's top edge (when the host turned that on), dragged by the finger within its superview
// and left only when asked.
//
// While small the view takes no taps (a recogniser of its own takes them before the gesture
// surface's) and keeps a shown control bar out of sight. The gesture surface keeps the inline
// size, so it reaches beyond the small window. Leaving restores the inline frame unless the
// view is full screen, and the view stays in the superview it moved to.
class VTPlayerFloatingWindow {
  public:
    // `view` is the video view, `inlineFrame` its frame at creation.
    VTPlayerFloatingWindow(const std::weak_ptr<ui::View>& view, ui::Rect inlineFrame);

    // The parts that the small window covers, once they are built.
    void attachControls(const std::weak_ptr<VTGestureButton>& surface,
                        const std::weak_ptr<VTPlayerControlBar>& bar);

    void addVTPlayerAutoMove() { isAutoMove_ = true; }
    bool isSmall() const { return isSmall_; }

    // Enters the small window when the automatic mode is on and the view's middle is at or
    // above the window's top edge. Asked only while the view is inline.
    void enterIfScrolledAway();
    void bottomRightVTPlayer();
    void moveVTPlayerToOriginalPosition(bool full);
    // Moves the small window by the finger's travel since it went down, within its superview.
    void dragBy(ui::Point travel);

  private:
    std::weak_ptr<ui::View> view_;
    ui::Rect vtPlayerFrame_;
    std::weak_ptr<VTGestureButton> surface_;
    std::weak_ptr<VTPlayerControlBar> bar_;
    bool isAutoMove_ = false;
    bool isSmall_ = false;
    // Takes the taps while the view is small.
    std::shared_ptr<ui::GestureRecognizer> tap_;
};
