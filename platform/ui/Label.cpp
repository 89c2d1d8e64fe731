/*
 * A label builds one text::Paragraph from its text, font, alignment, line count and colour ranges,
 * and both measuring and drawing use it, so size and drawing agree. Only changes that alter the
 * measured size (text, font, line count) invalidate the intrinsic size; colour, highlight and
 * alignment changes do not.
 */
#include "platform/ui/Label.h"

#include <cmath>

#include "platform/ui/Drawing.h"

namespace ui {

Label::Label() : Label(Rect{}) {}

Label::Label(const Rect& frame) : View(frame) {
    setUserInteractionEnabled(false);
}

std::shared_ptr<Label> Label::initWithFrame(const Rect& frame) {
    return std::make_shared<Label>(frame);
}

void Label::setText(const std::string& text) {
    // Cleared before the equality check: setting the same text again still drops the colour
    // ranges.
    colorRanges_.clear();
    if (text_ == text) return;
    text_ = text;
    invalidateIntrinsicContentSize();
}

void Label::setColorRanges(std::vector<text::ColorRun> ranges) {
    colorRanges_ = std::move(ranges);
}

void Label::setFont(const Font& font) {
    if (font_ == font) return;
    font_ = font;
    invalidateIntrinsicContentSize();
}

Color Label::currentTextColor() const {
    if (highlighted_ && highlightedTextColor_) return *highlightedTextColor_;
    return textColor_;
}

void Label::setNumberOfLines(int lines) {
    // Negative counts become 0, which means as many lines as needed.
    numberOfLines_ = lines < 0 ? 0 : lines;
    invalidateIntrinsicContentSize();
}

text::Paragraph Label::paragraph(double width) const {
    text::Paragraph paragraph;
    paragraph.utf8 = text_;
    paragraph.font = font_.textFont();
    paragraph.alignment = alignment_;
    paragraph.maxWidth = width;
    paragraph.numberOfLines = numberOfLines_;
    paragraph.colorRuns = colorRanges_;
    return paragraph;
}

Size Label::sizeThatFits(Size size) const {
    if (text_.empty()) return {};
    // Widths of 0 or below are passed as 0, which the paragraph treats as unbounded.
    text::Extent extent = text::measure(paragraph(size.width > 0 ? size.width : 0));
    // Whole points, as the platform rounds a label's fitting size up.
    return {std::ceil(extent.width), std::ceil(extent.height)};
}

Size Label::intrinsicContentSize() const {
    // No width bound, so this is the text's natural extent.
    return sizeThatFits({});
}

std::vector<std::string> Label::shownTexts() const {
    // Empty text shows nothing rather than one empty string.
    if (text_.empty()) return {};
    return {text_};
}

void Label::drawContent(cairo_t* cr) const {
    const Rect box = contentBox(*this);
    // Laid out at the content box width, in the highlighted colour when that applies.
    drawCentredText(cr, paragraph(box.width), box, currentTextColor());
}

}  // namespace ui
