#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/text/TextLayout.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"

namespace ns {
class Timer;
}

namespace ui {

class TextField;

// Posted (object: the field as std::shared_ptr<TextField>) after each change a user makes;
// never for `setText`.
inline const std::string TextFieldTextDidChangeNotification =
    "UITextFieldTextDidChangeNotification";

enum class TextBorderStyle { None, Line, Bezel, RoundedRect };
enum class KeyboardType {
    Default,
    ASCIICapable,
    NumbersAndPunctuation,
    URL,
    NumberPad,
    PhonePad,
    NamePhonePad,
    EmailAddress,
    DecimalPad,
};
enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };

// Every method is optional; the defaults allow everything. Ranges count UTF-16 units.
class TextFieldDelegate {
  public:
    virtual ~TextFieldDelegate() = default;

    virtual bool textFieldShouldBeginEditing(const std::shared_ptr<TextField>&) { return true; }
    virtual void textFieldDidBeginEditing(const std::shared_ptr<TextField>&) {}
    virtual bool textFieldShouldEndEditing(const std::shared_ptr<TextField>&) { return true; }
    virtual void textFieldDidEndEditing(const std::shared_ptr<TextField>&) {}
    virtual bool shouldChangeCharactersInRange(const std::shared_ptr<TextField>&,
                                               size_t /*location*/, size_t /*length*/,
                                               const std::string& /*replacement*/) {
        return true;
    }
    virtual bool textFieldShouldReturn(const std::shared_ptr<TextField>&) { return true; }
};

// One line of editable text with an insertion point (there is no selection): typing inserts
// there and deleting removes the character before it. The insertion point stands after the
// text when editing begins and when the text is set, and moves a character at a time
// (`userMoveInsertionPoint`), never into a surrogate pair.
//
// While the field is edited and in a window it draws the insertion point as a caret in its tint
// colour, shown and hidden in turn every `kCaretBlinkInterval` seconds of the main loop's clock
// (shown at once after each change or move).
//
// Editing begins with `becomeFirstResponder`: the delegate may refuse; the window's current
// first responder (searched in the field's tree) is asked to resign and may refuse too; then
// `textFieldDidBeginEditing` and the EditingDidBegin event. A field outside a window can edit
// as well, its topmost ancestor standing for the window. Resigning: `textFieldShouldEndEditing`,
// `textFieldDidEndEditing`, EditingDidEnd.
//
// A user's change (`userInsertText`, `userDeleteBackward`, `userPaste`) asks
// `shouldChangeCharactersInRange` for the range it replaces, applies the change, cuts what was
// inserted to the maximum length, then sends EditingChanged and posts the text-did-change
// notification.
// `setText` does neither, so a handler may change the text without being called again.
//
// The maximum length counts UTF-16 units; what a user types or pastes past it is cut, never
// inside a surrogate pair (a character that would straddle the limit goes whole). Text set by
// `setText` is kept as given until a user changes it.
class TextField : public Control {
  public:
    static constexpr double kCaretBlinkInterval = 0.5;

    TextField();
    explicit TextField(const Rect& frame);
    ~TextField() override;
    static std::shared_ptr<TextField> initWithFrame(const Rect& frame);

    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    // What is drawn for the text: one "•" per character with secure entry.
    std::string displayText() const;

    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(const std::string& placeholder) { placeholder_ = placeholder; }
    // The placeholder is drawn in its own font, by default the field's.
    Font placeholderFont() const { return placeholderFont_.value_or(font_); }
    void setPlaceholderFont(const Font& font) { placeholderFont_ = font; }
    const Color& placeholderColor() const { return placeholderColor_; }
    void setPlaceholderColor(const Color& color) { placeholderColor_ = color; }

    const Font& font() const { return font_; }
    void setFont(const Font& font) { font_ = font; }
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& color) { textColor_ = color; }
    text::Alignment textAlignment() const { return alignment_; }
    void setTextAlignment(text::Alignment alignment) { alignment_ = alignment; }
    TextBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(TextBorderStyle style) { borderStyle_ = style; }
    bool isSecureTextEntry() const { return secureTextEntry_; }
    void setSecureTextEntry(bool secure) { secureTextEntry_ = secure; }
    KeyboardType keyboardType() const { return keyboardType_; }
    void setKeyboardType(KeyboardType type) { keyboardType_ = type; }
    TextFieldViewMode clearButtonMode() const { return clearButtonMode_; }
    void setClearButtonMode(TextFieldViewMode mode) { clearButtonMode_ = mode; }
    // None by default.
    std::optional<size_t> maximumLength() const { return maximumLength_; }
    void setMaximumLength(std::optional<size_t> units) { maximumLength_ = units; }

    std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::weak_ptr<TextFieldDelegate>& delegate) { delegate_ = delegate; }

    bool isEditing() const { return editing_; }
    bool canBecomeFirstResponder() const override { return isEnabled(); }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool isFirstResponder() const override { return editing_; }

    // A person typing, deleting or pressing return on the keyboard. Typing into a field that
    // is not being edited begins editing first (as the tap that precedes it would); nothing
    // happens when editing cannot begin.
    void userInsertText(const std::string& text);
    // Removes the character before the insertion point, a surrogate pair whole; nothing at the
    // start.
    void userDeleteBackward();
    // The arrow keys: the insertion point moves `characters` to the right (negative: to the
    // left), stopping at either end. Whether it moved.
    bool userMoveInsertionPoint(int characters);
    // Where text goes in, in UTF-16 units from the start.
    size_t insertionPoint() const { return insertionPoint_; }
    // Whether the caret is drawn now: editing, in a window, in the shown half of its blink.
    bool isCaretShown() const;
    // Asks `textFieldShouldReturn`; when it agrees, sends EditingDidEndOnExit, and a field with
    // targets for that event ends editing.
    void userReturn();

    // The edit menu's actions ("cut", "copy", "paste", "select", "selectAll"); all allowed here.
    virtual bool canPerformAction(const std::string& action) const;
    // Pasting is typing the clipboard's text at once, when "paste" is allowed.
    bool userPaste(const std::string& text);
    // The text a copy would take: nothing when "copy" is refused or the entry is secure.
    std::optional<std::string> userCopy() const;

    // The text as drawn or, while empty, the placeholder.
    std::vector<std::string> shownTexts() const override;
    // The border of its style, then the text (or the placeholder) on one line, vertically
    // centred. A text too wide is cut with "…", except while editing, when its end stays in view.
    void drawContent(cairo_t* cr) const override;

    // A tap on the field begins editing.
    void touchesEnded(const Touches& touches, const Event& event) override;

    void didMoveToWindow() override;

  protected:
    bool resignFirstResponderForcibly() override;

  private:
    bool finishEditing(bool askDelegate);
    bool replaceRange(size_t location, size_t length, const std::string& replacement);
    // The caret shows from now and blinks while the field is edited in a window.
    void restartBlinking();
    void stopBlinking();
    // Where the caret stands in `box`, the text laid out as `drawContent` does.
    double caretX(const text::Paragraph& shown, const Rect& box) const;
    std::shared_ptr<TextField> self();

    std::string text_;
    std::string placeholder_;
    std::optional<Font> placeholderFont_;
    Color placeholderColor_ = Color::rgb(199, 199, 205);
    Font font_ = Font::systemFont(17);
    Color textColor_ = Color::black();
    text::Alignment alignment_ = text::Alignment::Left;
    TextBorderStyle borderStyle_ = TextBorderStyle::None;
    bool secureTextEntry_ = false;
    KeyboardType keyboardType_ = KeyboardType::Default;
    TextFieldViewMode clearButtonMode_ = TextFieldViewMode::Never;
    std::optional<size_t> maximumLength_;
    std::weak_ptr<TextFieldDelegate> delegate_;
    bool editing_ = false;
    size_t insertionPoint_ = 0;
    bool caretPhaseShown_ = false;
    std::shared_ptr<ns::Timer> blink_;
};

}  // namespace ui
