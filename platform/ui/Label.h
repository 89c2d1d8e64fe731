#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/text/TextLayout.h"
#include "platform/ui/Font.h"
#include "platform/ui/View.h"

namespace ui {

// Read-only text. One line by default, cut at the tail with "…" when it does not fit; touches
// pass through it unless interaction is turned on.
class Label : public View {
  public:
    Label();
    explicit Label(const Rect& frame);
    static std::shared_ptr<Label> initWithFrame(const Rect& frame);

    const std::string& text() const { return text_; }
    // Plain text: forgets the colour ranges.
    void setText(const std::string& text);
    // Attributed text: colours over ranges counted in UTF-16 units, over the base colour.
    const std::vector<text::ColorRun>& colorRanges() const { return colorRanges_; }
    void setColorRanges(std::vector<text::ColorRun> ranges);

    const Font& font() const { return font_; }
    void setFont(const Font& font);
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& color) { textColor_ = color; }
    const std::optional<Color>& highlightedTextColor() const { return highlightedTextColor_; }
    void setHighlightedTextColor(const Color& color) { highlightedTextColor_ = color; }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
    // What is drawn: the highlighted colour while highlighted, when there is one.
    Color currentTextColor() const;

    text::Alignment textAlignment() const { return alignment_; }
    void setTextAlignment(text::Alignment alignment) { alignment_ = alignment; }
    // 0: as many lines as the width needs.
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int lines);

    // The text as laid out in `width` (0: unbounded); the renderer draws it vertically centred
    // in the bounds, as the platform does.
    text::Paragraph paragraph(double width) const;

    std::vector<std::string> shownTexts() const override;
    void drawContent(cairo_t* cr) const override;
    Size sizeThatFits(Size size) const override;
    Size intrinsicContentSize() const override;

  private:
    std::string text_;
    std::vector<text::ColorRun> colorRanges_;
    Font font_ = Font::systemFont(17);
    Color textColor_ = Color::black();
    std::optional<Color> highlightedTextColor_;
    bool highlighted_ = false;
    text::Alignment alignment_ = text::Alignment::Left;
    int numberOfLines_ = 1;
};

}  // namespace ui
