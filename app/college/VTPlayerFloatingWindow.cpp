/*
 * Moves the video view between its inline frame and a small floating window, and drags that
 * window. bottomRightVTPlayer sets the small frame, lifts the view one level up, hides a shown bar
 * and puts a tap recogniser on the gesture surface. moveVTPlayerToOriginalPosition undoes the bar
 * and recogniser steps, and, when inline, the frame. The view, surface and bar are held weakly,
 * and a step is skipped when its part is gone.
 */
#include "app/college/VTPlayerFloatingWindow.h"

#include <algorithm>

#include "app/college/VTGestureButton.h"
#include "app/college/VTPlayerControlBar.h"
#include "app/college/VTPlayerFullScreen.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/View.h"

VTPlayerFloatingWindow::VTPlayerFloatingWindow(const std::weak_ptr<ui::View>& view,
                                               ui::Rect inlineFrame)
    : view_(view), vtPlayerFrame_(inlineFrame) {}

void VTPlayerFloatingWindow::attachControls(const std::weak_ptr<VTGestureButton>& surface,
                                            const std::weak_ptr<VTPlayerControlBar>& bar) {
    surface_ = surface;
    bar_ = bar;
}

void VTPlayerFloatingWindow::enterIfScrolledAway() {
    auto view = view_.lock();
    if (!view || !isAutoMove_ || isSmall_) return;
    auto superview = view->superview();
    // The frame goes to window coordinates through the superview, so scrolling of any enclosing
    // view counts. Without a superview the frame is used as it is.
    const ui::Rect inWindow =
        superview ? superview->convertRectToView(view->frame(), nullptr) : view->frame();
    // For a view 200 high, y -100 puts its middle at 0 and enters the small window; y -99 puts it
    // at 1 and the view stays inline.
    if (inWindow.y + inWindow.height / 2 <= 0) bottomRightVTPlayer();
}

void VTPlayerFloatingWindow::bottomRightVTPlayer() {
    auto view = view_.lock();
    if (isSmall_ || !view) return;
    const ui::Rect window = VTPlayerFullScreen::windowBounds(*view);
    // In a 375 × 667 window this gives x 215, y 517: 10 points in from the right edge and 50 up
    // from the bottom.
    view->setFrame({window.maxX() - 160, window.height - 150, 150, 100});
    isSmall_ = true;
    if (auto parent = view->superview()) {
        if (auto grandparent = parent->superview()) {
            view->removeFromSuperview();
            grandparent->addSubview(view);
            grandparent->bringSubviewToFront(view);
        }
    }
    if (auto bar = bar_.lock()) bar->hideUnderSmallWindow();
    // Kept in tap_ so that leaving can remove this same recogniser from the surface.
    tap_ = std::make_shared<ui::TapGestureRecognizer>();
    if (auto surface = surface_.lock()) surface->addGestureRecognizer(tap_);
}

void VTPlayerFloatingWindow::moveVTPlayerToOriginalPosition(bool full) {
    // With full, the frame is left as full screen set it and isSmall_ is not cleared.
    if (!full) {
        if (auto view = view_.lock()) view->setFrame(vtPlayerFrame_);
        isSmall_ = false;
    }
    if (auto bar = bar_.lock()) bar->showAfterSmallWindow();
    if (auto surface = surface_.lock(); tap_ && surface) surface->removeGestureRecognizer(tap_);
    tap_.reset();
}

void VTPlayerFloatingWindow::dragBy(ui::Point travel) {
    auto view = view_.lock();
    if (!view) return;
    // The travel and the limits pass through single precision.
    auto parent = view->superview();
    const ui::Point center = view->center();
    const float newX = static_cast<float>(center.x) + static_cast<float>(travel.x);
    const float newY = static_cast<float>(center.y) + static_cast<float>(travel.y);
    const float midX = static_cast<float>(view->bounds().width / 2);
    const float midY = static_cast<float>(view->bounds().height / 2);
    // Without a superview the limit equals the new value, so the center moves unclamped. With a
    // superview 375 wide and the view 150 wide, x stays within 75 to 300.
    const float limitX = parent ? static_cast<float>(parent->bounds().width) - midX : newX;
    const float limitY = parent ? static_cast<float>(parent->bounds().height) - midY : newY;
    view->setCenter(
        {std::min(std::max(newX, midX), limitX), std::min(std::max(newY, midY), limitY)});
}
