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
    auto single = std::make_shared<ui::TapGestureRecognizer>();
    single->addTarget(weak, &VTGestureButton::showOrHidenMenuView);
    auto twice = std::make_shared<ui::TapGestureRecognizer>();
    twice->addTarget(weak, &VTGestureButton::playOrPauseAction);
    addGestureRecognizer(single);
    addGestureRecognizer(twice);
}

void VTGestureButton::showOrHidenMenuView(const std::shared_ptr<ui::GestureRecognizer>& tap) {
    if (auto delegate = touchDelegate()) delegate->userTapGestureAction(tap);
}

void VTGestureButton::playOrPauseAction(const std::shared_ptr<ui::GestureRecognizer>& tap) {
    if (auto delegate = touchDelegate()) delegate->userTapGestureAction(tap);
}

void VTGestureButton::touchesBegan(const ui::Touches& touches, const ui::Event& event) {
    ui::Button::touchesBegan(touches, event);
    auto delegate = touchDelegate();
    if (delegate && !touches.empty()) delegate->touchesBeganWithPoint(touches.front()->locationInView(this));
}

void VTGestureButton::touchesMoved(const ui::Touches& touches, const ui::Event&) {
    // Moves go to the delegate alone, without the button's own tracking.
    auto delegate = touchDelegate();
    if (delegate && !touches.empty()) delegate->touchesMoveWithPoint(touches.front()->locationInView(this));
}

void VTGestureButton::touchesEnded(const ui::Touches& touches, const ui::Event& event) {
    ui::Button::touchesEnded(touches, event);
    auto delegate = touchDelegate();
    if (delegate && !touches.empty()) delegate->touchesEndWithPoint(touches.front()->locationInView(this));
}
