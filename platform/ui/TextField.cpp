#include "platform/ui/TextField.h"

#include "platform/core/NotificationCenter.h"
#include "platform/foundation/Utf16.h"

namespace ui {

TextField::TextField() : TextField(Rect{}) {}

TextField::TextField(const Rect& frame) : Control(frame) {}

std::shared_ptr<TextField> TextField::initWithFrame(const Rect& frame) {
    return std::make_shared<TextField>(frame);
}

std::shared_ptr<TextField> TextField::self() {
    return std::static_pointer_cast<TextField>(weak_from_this().lock());
}

void TextField::setText(const std::string& text) {
    text_ = text;
}

std::string TextField::displayText() const {
    if (!secureTextEntry_) return text_;
    std::string dots;
    for (char16_t unit : ns::toUtf16(text_)) {
        // One dot per character: the second half of a surrogate pair adds none.
        if (unit >= 0xDC00 && unit <= 0xDFFF) continue;
        dots += "•";
    }
    return dots;
}

bool TextField::becomeFirstResponder() {
    if (editing_) return true;
    if (!canBecomeFirstResponder()) return false;
    auto me = self();
    if (auto delegate = this->delegate(); delegate && !delegate->textFieldShouldBeginEditing(me)) {
        return false;
    }
    std::shared_ptr<View> root;
    for (auto view = superview(); view; view = view->superview())
        root = view;
    if (auto current = root ? findFirstResponder(root) : nullptr;
        current && current.get() != this && !current->resignFirstResponder()) {
        return false;
    }
    editing_ = true;
    if (auto delegate = this->delegate()) delegate->textFieldDidBeginEditing(me);
    sendActionsForControlEvents(ControlEvent::EditingDidBegin);
    return true;
}

bool TextField::resignFirstResponder() {
    return finishEditing(true);
}

bool TextField::resignFirstResponderForcibly() {
    return finishEditing(false);
}

bool TextField::finishEditing(bool askDelegate) {
    if (!editing_) return true;
    auto me = self();
    if (auto delegate = this->delegate();
        askDelegate && delegate && !delegate->textFieldShouldEndEditing(me)) {
        return false;
    }
    editing_ = false;
    if (auto delegate = this->delegate()) delegate->textFieldDidEndEditing(me);
    sendActionsForControlEvents(ControlEvent::EditingDidEnd);
    return true;
}

bool TextField::replaceAtEnd(size_t length, const std::string& replacement) {
    auto me = self();
    const size_t location = ns::utf16Length(text_) - length;
    if (auto delegate = this->delegate();
        delegate && !delegate->shouldChangeCharactersInRange(me, location, length, replacement)) {
        return false;
    }
    text_ = ns::utf16Prefix(text_, location) + replacement;
    sendActionsForControlEvents(ControlEvent::EditingChanged);
    ns::NotificationCenter::defaultCenter().postNotificationName(TextFieldTextDidChangeNotification,
                                                                 me);
    return true;
}

void TextField::userInsertText(const std::string& text) {
    if (text.empty()) return;
    if (!editing_ && !becomeFirstResponder()) return;
    replaceAtEnd(0, text);
}

void TextField::userDeleteBackward() {
    if (!editing_ && !becomeFirstResponder()) return;
    if (text_.empty()) return;
    const size_t length = ns::utf16Length(text_);
    // The longest prefix one unit shorter never ends inside a surrogate pair, so what it leaves
    // out is the whole last character.
    const size_t kept = ns::utf16Length(ns::utf16Prefix(text_, length - 1));
    replaceAtEnd(length - kept, "");
}

void TextField::userReturn() {
    if (!editing_) return;
    if (auto delegate = this->delegate(); delegate && !delegate->textFieldShouldReturn(self())) {
        return;
    }
    const bool endsEditing = hasActionsForControlEvent(ControlEvent::EditingDidEndOnExit);
    sendActionsForControlEvents(ControlEvent::EditingDidEndOnExit);
    if (endsEditing) resignFirstResponder();
}

bool TextField::canPerformAction(const std::string&) const {
    return true;
}

bool TextField::userPaste(const std::string& text) {
    if (!canPerformAction("paste")) return false;
    if (!editing_ && !becomeFirstResponder()) return false;
    return text.empty() || replaceAtEnd(0, text);
}

std::optional<std::string> TextField::userCopy() const {
    if (secureTextEntry_ || !canPerformAction("copy")) return std::nullopt;
    return text_;
}

void TextField::touchesEnded() {
    Control::touchesEnded();
    becomeFirstResponder();
}

}  // namespace ui
