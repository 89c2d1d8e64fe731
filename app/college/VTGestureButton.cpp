#include "app/college/VTGestureButton.h"

#include <cmath>

std::shared_ptr<VTGestureButton> VTGestureButton::initWithFrame(const ui::Rect& frame) {
    auto button = std::make_shared<VTGestureButton>();
    button->setFrame(frame);
    button->addTapRecognizers();
    return button;
}

VTGestureButton::~VTGestureButton() {
    if (pendingSingle_) pendingSingle_->invalidate();
}

void VTGestureButton::addTapRecognizers() {
    std::weak_ptr<VTGestureButton> weak =
        std::static_pointer_cast<VTGestureButton>(shared_from_this());
    singleTap_ = std::make_shared<ui::TapGestureRecognizer>();
    singleTap_->addTarget(weak, &VTGestureButton::showOrHidenMenuView);
    doubleTap_ = std::make_shared<ui::TapGestureRecognizer>();
    doubleTap_->addTarget(weak, &VTGestureButton::playOrPauseAction);
    addGestureRecognizer(singleTap_);
    addGestureRecognizer(doubleTap_);
}

void VTGestureButton::showOrHidenMenuView(const std::shared_ptr<ui::GestureRecognizer>& tap) {
    if (auto delegate = touchDelegate()) delegate->userTapGestureAction(tap);
}

void VTGestureButton::playOrPauseAction(const std::shared_ptr<ui::GestureRecognizer>& tap) {
    if (auto delegate = touchDelegate()) delegate->userTapGestureAction(tap);
}

bool VTGestureButton::ownsTap(const ui::Touch& touch) const {
    for (const auto& recognizer : gestureRecognizers()) {
        if (recognizer != singleTap_ && recognizer != doubleTap_ && recognizer->isEnabled())
            return false;
    }
    for (auto view = touch.view(); view && view.get() != this; view = view->superview()) {
        for (const auto& recognizer : view->gestureRecognizers()) {
            if (recognizer->isEnabled()) return false;
        }
    }
    return true;
}

void VTGestureButton::touchesBegan(const ui::Touches& touches, const ui::Event& event) {
    ui::Button::touchesBegan(touches, event);
    if (touches.empty()) return;
    const auto& touch = touches.front();
    tapStart_ = touch->locationInWindow();
    tapMoved_ = false;
    // A second tap beginning means the first was no single tap.
    if (touch->tapCount() >= 2 && pendingSingle_) {
        pendingSingle_->invalidate();
        pendingSingle_.reset();
    }
    if (auto delegate = touchDelegate()) delegate->touchesBeganWithPoint(touch->locationInView(this));
}

void VTGestureButton::touchesMoved(const ui::Touches& touches, const ui::Event&) {
    // Moves go to the delegate alone, without the button's own tracking.
    if (touches.empty()) return;
    const ui::Point at = touches.front()->locationInWindow();
    if (std::hypot(at.x - tapStart_.x, at.y - tapStart_.y) > kTapSlop) tapMoved_ = true;
    if (auto delegate = touchDelegate()) delegate->touchesMoveWithPoint(touches.front()->locationInView(this));
}

void VTGestureButton::touchesEnded(const ui::Touches& touches, const ui::Event& event) {
    ui::Button::touchesEnded(touches, event);
    if (touches.empty()) return;
    const auto touch = touches.front();
    auto self = std::static_pointer_cast<VTGestureButton>(shared_from_this());
    if (auto delegate = touchDelegate()) delegate->touchesEndWithPoint(touch->locationInView(this));
    if (tapMoved_ || !ownsTap(*touch)) return;
    if (touch->tapCount() >= 2) {
        doubleTap_->fire();
        return;
    }
    std::weak_ptr<VTGestureButton> weak = self;
    pendingSingle_ = ns::RunLoop::main().performAfterDelay(kDoubleTapWindow, [weak] {
        auto button = weak.lock();
        if (!button) return;
        button->pendingSingle_.reset();
        button->singleTap_->fire();
    });
}
