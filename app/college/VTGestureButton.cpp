/*
 * Creates the gesture surface and passes its touches to a weakly held delegate. initWithFrame sets
 * the frame and then adds the tap recognisers, which need shared_from_this and so must come after
 * make_shared. Both tap handlers call the same delegate method, which can tell single from double
 * only by the recogniser it receives. Begin, move and end pass on only the first touch's point, in
 * the button's own coordinates.
 */
#include "app/college/VTGestureButton.h"

std::shared_ptr<VTGestureButton> VTGestureButton::initWithFrame(const ui::Rect& frame) {
    auto button = std::make_shared<VTGestureButton>();
    button->setFrame(frame);
    button->addTapRecognizers();
    return button;
}

void VTGestureButton::addTapRecognizers() {
    std::weak_ptr<VTGestureButton> weak =
        std::static_pointer_cast<VTGestureButton>(shared_from_this());
    doubleTap_ = std::make_shared<ui::TapGestureRecognizer>();
    doubleTap_->setNumberOfTapsRequired(2);
    doubleTap_->addTarget(weak, &VTGestureButton::playOrPauseAction);
    singleTap_ = std::make_shared<ui::TapGestureRecognizer>();
    singleTap_->addTarget(weak, &VTGestureButton::showOrHideMenuView);
    // Without this wait, the first tap of every double tap would also toggle the menu.
    singleTap_->requireGestureRecognizerToFail(doubleTap_);
    // The swipes need every touch's points, taps included.
    for (const auto& tap : {singleTap_, doubleTap_}) {
        tap->setCancelsTouchesInView(false);
        addGestureRecognizer(tap);
    }
}

void VTGestureButton::showOrHideMenuView(const std::shared_ptr<ui::GestureRecognizer>& tap) {
    if (auto delegate = touchDelegate()) delegate->userTapGestureAction(tap);
}

void VTGestureButton::playOrPauseAction(const std::shared_ptr<ui::GestureRecognizer>& tap) {
    if (auto delegate = touchDelegate()) delegate->userTapGestureAction(tap);
}

void VTGestureButton::touchesBegan(const ui::Touches& touches, const ui::Event& event) {
    // Began and ended also run the button's own handling before the point is passed on; moved
    // skips it.
    ui::Button::touchesBegan(touches, event);
    // An empty touch set, or a delegate that is gone, is dropped without any report.
    if (touches.empty()) return;
    if (auto delegate = touchDelegate()) {
        delegate->touchesBeganWithPoint(touches.front()->locationInView(this));
    }
}

void VTGestureButton::touchesMoved(const ui::Touches& touches, const ui::Event&) {
    // Moves go to the delegate alone, without the button's own tracking.
    if (touches.empty()) return;
    if (auto delegate = touchDelegate()) {
        delegate->touchesMoveWithPoint(touches.front()->locationInView(this));
    }
}

void VTGestureButton::touchesEnded(const ui::Touches& touches, const ui::Event& event) {
    ui::Button::touchesEnded(touches, event);
    if (touches.empty()) return;
    if (auto delegate = touchDelegate()) {
        delegate->touchesEndWithPoint(touches.front()->locationInView(this));
    }
}
