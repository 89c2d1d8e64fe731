/*
 * A single-line text field that keeps its text as UTF-8 but measures the insertion point in UTF-16
 * units. Editing starts in becomeFirstResponder and ends in finishEditing; each asks the delegate
 * first, then updates editing_, the caret timer, the delegate and the control events in a fixed
 * order. The user* entry points start editing on demand and route every change through
 * replaceRange, which applies the delegate veto and the maximum length and reports the change. The
 * caret blinks from a repeating timer only while the field is editing and in a window. Drawing
 * puts the border, then the text or placeholder, scrolled to its end when it overflows while
 * editing, then the caret placed by caretX.
 */
#include "platform/ui/TextField.h"

#include <algorithm>

#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/Drawing.h"

namespace ui {

TextField::TextField() : TextField(Rect{}) {}

TextField::TextField(const Rect& frame) : Control(frame) {}

// Cancels the blink timer so it stops firing after the field is gone.
TextField::~TextField() {
    stopBlinking();
}

std::shared_ptr<TextField> TextField::initWithFrame(const Rect& frame) {
    return std::make_shared<TextField>(frame);
}

// Null when no shared_ptr owns the field, because weak_from_this is then empty.
std::shared_ptr<TextField> TextField::self() {
    return std::static_pointer_cast<TextField>(weak_from_this().lock());
}

// Bypasses the delegate, the events and the length cap, and moves the caret to the end.
void TextField::setText(const std::string& text) {
    text_ = text;
    insertionPoint_ = ns::utf16Length(text_);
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

// The order matters: the delegate may refuse, then whichever responder currently holds the window
// must let go, and only then does this field start editing and announce it.
bool TextField::becomeFirstResponder() {
    if (editing_) return true;
    if (!canBecomeFirstResponder()) return false;
    auto me = self();
    if (auto delegate = this->delegate(); delegate && !delegate->textFieldShouldBeginEditing(me)) {
        return false;
    }
    // Walks up to the topmost ancestor; a field with no superview skips the search.
    std::shared_ptr<View> root;
    for (auto view = superview(); view; view = view->superview())
        root = view;
    if (auto current = root ? findFirstResponder(root) : nullptr;
        current && current.get() != this && !current->resignFirstResponder()) {
        return false;
    }
    editing_ = true;
    // Each new editing session starts with the caret after the last character.
    insertionPoint_ = ns::utf16Length(text_);
    restartBlinking();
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
    // Cleared before the delegate and targets hear of it, so they see the field as no longer
    // editing.
    editing_ = false;
    stopBlinking();
    if (auto delegate = this->delegate()) delegate->textFieldDidEndEditing(me);
    sendActionsForControlEvents(ControlEvent::EditingDidEnd);
    return true;
}

// Location and length count UTF-16 units. A refusal from the delegate leaves the text and the
// caret unchanged.
bool TextField::replaceRange(size_t location, size_t length, const std::string& replacement) {
    auto me = self();
    if (auto delegate = this->delegate();
        delegate && !delegate->shouldChangeCharactersInRange(me, location, length, replacement)) {
        return false;
    }
    const std::u16string units = ns::toUtf16(text_);
    const std::string before = ns::utf16Prefix(text_, location);
    const std::string after = ns::toUtf8(units.substr(std::min(units.size(), location + length)));
    std::string inserted = replacement;
    // For example, with a cap of 5 and "abc" before and nothing after, only "de" of "defg" is kept
    // and the caret ends at 5. If the kept text already exceeds the cap, nothing is inserted.
    if (maximumLength_) {
        const size_t kept = ns::utf16Length(before) + ns::utf16Length(after);
        inserted = kept <= *maximumLength_ ? ns::utf16Prefix(replacement, *maximumLength_ - kept)
                                           : std::string();
    }
    text_ = before + inserted + after;
    insertionPoint_ = ns::utf16Length(before) + ns::utf16Length(inserted);
    // Text set longer than the cap is cut once a user changes it.
    if (maximumLength_ && ns::utf16Length(text_) > *maximumLength_) {
        text_ = ns::utf16Prefix(text_, *maximumLength_);
        insertionPoint_ = std::min(insertionPoint_, ns::utf16Length(text_));
    }
    // Restarting makes the caret visible right after each change.
    restartBlinking();
    sendActionsForControlEvents(ControlEvent::EditingChanged);
    ns::NotificationCenter::defaultCenter().postNotificationName(TextFieldTextDidChangeNotification,
                                                                 me);
    return true;
}

void TextField::userInsertText(const std::string& text) {
    if (text.empty()) return;
    if (!editing_ && !becomeFirstResponder()) return;
    replaceRange(insertionPoint_, 0, text);
}

void TextField::userDeleteBackward() {
    if (!editing_ && !becomeFirstResponder()) return;
    if (insertionPoint_ == 0) return;
    // The longest prefix one unit shorter never ends inside a surrogate pair, so what it leaves
    // out is the whole character before the insertion point.
    const size_t kept = ns::utf16Length(ns::utf16Prefix(text_, insertionPoint_ - 1));
    // Deleting the unit after the kept prefix removes a whole surrogate pair as one character.
    replaceRange(kept, insertionPoint_ - kept, "");
}

// Moves by characters: a step that lands between the two halves of a surrogate pair takes one more
// unit. Returns whether the caret moved, and does nothing outside editing.
bool TextField::userMoveInsertionPoint(int characters) {
    if (!editing_) return false;
    const std::u16string units = ns::toUtf16(text_);
    const auto isTrail = [&](size_t at) {
        return at < units.size() && units[at] >= 0xDC00 && units[at] <= 0xDFFF;
    };
    // Clamped in case the caret lies past the end of the text.
    size_t point = std::min(insertionPoint_, units.size());
    for (; characters > 0 && point < units.size(); --characters) {
        ++point;
        if (isTrail(point)) ++point;
    }
    for (; characters < 0 && point > 0; ++characters) {
        --point;
        // Going back from after a pair lands on its trail unit, so the caret moves on to the lead
        // unit.
        if (isTrail(point) && point > 0) --point;
    }
    const bool moved = point != insertionPoint_;
    insertionPoint_ = point;
    if (moved) restartBlinking();
    return moved;
}

// All three conditions are needed, so a field that is not editing or not in a window never draws a
// caret.
bool TextField::isCaretShown() const {
    return editing_ && window() && caretPhaseShown_;
}

void TextField::restartBlinking() {
    stopBlinking();
    if (!editing_ || !window()) return;
    caretPhaseShown_ = true;
    std::weak_ptr<TextField> weak = self();
    // The weak capture lets the field be destroyed while the timer still exists; the destructor
    // cancels it.
    blink_ = ns::Timer::scheduledTimer(kCaretBlinkInterval, true, [weak](ns::Timer&) {
        if (auto field = weak.lock()) field->caretPhaseShown_ = !field->caretPhaseShown_;
    });
}

void TextField::stopBlinking() {
    if (blink_) blink_->invalidate();
    blink_.reset();
    caretPhaseShown_ = false;
}

void TextField::didMoveToWindow() {
    Control::didMoveToWindow();
    // Only a field on screen blinks; one that comes back starts with its caret shown.
    restartBlinking();
}

void TextField::userReturn() {
    if (!editing_) return;
    if (auto delegate = this->delegate(); delegate && !delegate->textFieldShouldReturn(self())) {
        return;
    }
    // Read before the actions run, so a handler that changes the targets does not change whether
    // editing ends.
    const bool endsEditing = hasActionsForControlEvent(ControlEvent::EditingDidEndOnExit);
    sendActionsForControlEvents(ControlEvent::EditingDidEndOnExit);
    if (endsEditing) resignFirstResponder();
}

bool TextField::canPerformAction(const std::string&) const {
    return true;
}

// An empty paste succeeds without touching the text or asking the delegate.
bool TextField::userPaste(const std::string& text) {
    if (!canPerformAction("paste")) return false;
    if (!editing_ && !becomeFirstResponder()) return false;
    return text.empty() || replaceRange(insertionPoint_, 0, text);
}

// Secure text is never handed out.
std::optional<std::string> TextField::userCopy() const {
    if (secureTextEntry_ || !canPerformAction("copy")) return std::nullopt;
    return text_;
}

// Sampled before the base class processes the end of the touch.
void TextField::touchesEnded(const Touches& touches, const Event& event) {
    const bool inside = isTouchInside();
    Control::touchesEnded(touches, event);
    if (inside && isEnabled()) becomeFirstResponder();
}

namespace {

// Bordered styles keep their text off the border; a plain field draws from its left edge.
constexpr double kFieldTextInset = 7;
constexpr double kCaretWidth = 2;
const Color kFieldBorderGray = Color::rgb(204, 204, 204);

void drawFieldBorder(const TextField& field, cairo_t* cr, const Rect& box) {
    switch (field.borderStyle()) {
        case TextBorderStyle::None:
            return;
        case TextBorderStyle::RoundedRect:
            // The path is inset by 0.25 so the half-point stroke stays inside the bounds.
            roundedRectPath(cr, {0.25, 0.25, box.width - 0.5, box.height - 0.5}, 5);
            if (field.backgroundColor().isClear()) {
                setSourceColor(cr, Color::white());
                // Filling white only behind a clear background; the preserved path is then
                // stroked.
                cairo_fill_preserve(cr);
            }
            cairo_set_line_width(cr, 0.5);
            setSourceColor(cr, kFieldBorderGray);
            break;
        case TextBorderStyle::Line:
        case TextBorderStyle::Bezel:
            // The half-point offset puts the 1-point stroke on whole pixels inside the box.
            cairo_rectangle(cr, 0.5, 0.5, box.width - 1, box.height - 1);
            cairo_set_line_width(cr, 1);
            setSourceColor(cr, field.borderStyle() == TextBorderStyle::Line ? Color::black()
                                                                                : kFieldBorderGray);
            break;
    }
    cairo_stroke(cr);
}

}  // namespace

// Nothing when both the text and the placeholder are empty.
std::vector<std::string> TextField::shownTexts() const {
    const auto shown = text_.empty() ? placeholder_ : displayText();
    if (shown.empty()) return {};
    return {shown};
}

void TextField::drawContent(cairo_t* cr) const {
    Rect box = contentBox(*this);
    drawFieldBorder(*this, cr, box);
    if (borderStyle() != TextBorderStyle::None) {
        box = {kFieldTextInset, 0, std::max(0.0, box.width - 2 * kFieldTextInset), box.height};
    }

    text::Paragraph paragraph;
    Color color;
    if (text_.empty()) {
        paragraph.utf8 = placeholder_;
        paragraph.font = placeholderFont().textFont();
        color = placeholderColor_;
    } else {
        paragraph.utf8 = displayText();
        paragraph.font = font_.textFont();
        color = textColor_;
    }
    paragraph.alignment = alignment_;
    paragraph.numberOfLines = 1;
    paragraph.maxWidth = box.width;
    // Text wider than the box while editing is clipped and aligned left, with its end at the right
    // edge, so the typing end stays in view. For example, text 160 wide in a box 100 wide at x 7
    // starts at x -53.
    if (editing_ && !text_.empty()) {
        text::Paragraph unbounded = paragraph;
        unbounded.maxWidth = 0;
        const double width = text::measure(unbounded).width;
        if (width > box.width) {
            cairo_rectangle(cr, box.x, box.y, box.width, box.height);
            cairo_clip(cr);
            unbounded.alignment = text::Alignment::Left;
            box = {box.maxX() - width, box.y, width, box.height};
            paragraph = unbounded;
        }
    }
    // Taken after any overflow shift, so the caret uses the same box as the text.
    const Rect textBox = box;
    drawCentredText(cr, paragraph, box, color);
    if (!isCaretShown()) return;
    // The caret spans the line of the field's font, centred as the text is.
    const double lineHeight = text::lineHeight(font_.textFont());
    const double x = caretX(paragraph, textBox);
    cairo_rectangle(cr, x, textBox.y + (textBox.height - lineHeight) / 2, kCaretWidth, lineHeight);
    setSourceColor(cr, tintColor());
    cairo_fill(cr);
}

// Measures what stands before the caret, drawn as it is shown, and adds it to where alignment
// places the line's start.
double TextField::caretX(const text::Paragraph& shown, const Rect& box) const {
    text::Paragraph before = shown;
    before.maxWidth = 0;
    double offset = 0;
    if (!text_.empty()) {
        // What stands before the insertion point as drawn: one dot a character with secure entry.
        const std::string typed = ns::utf16Prefix(text_, insertionPoint_);
        before.utf8 = secureTextEntry_ ? std::string() : typed;
        if (secureTextEntry_) {
            for (char16_t unit : ns::toUtf16(typed)) {
                if (unit < 0xDC00 || unit > 0xDFFF) before.utf8 += "•";
            }
        }
        offset = before.utf8.empty() ? 0 : text::measure(before).width;
    }
    text::Paragraph whole = shown;
    whole.maxWidth = 0;
    // With empty text the width is 0, so a centred caret sits in the middle of the box.
    const double width = text_.empty() ? 0 : std::min(box.width, text::measure(whole).width);
    double start = box.x;
    if (shown.alignment == text::Alignment::Center) start = box.x + (box.width - width) / 2;
    if (shown.alignment == text::Alignment::Right) start = box.maxX() - width;
    // Keeps the whole caret inside the box, even when the box is narrower than the caret.
    return std::clamp(start + offset, box.x, std::max(box.x, box.maxX() - kCaretWidth));
}

}  // namespace ui
