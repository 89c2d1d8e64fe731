#include "platform/render/PlatformDrawers.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/render/ContentDrawers.h"
#include "platform/render/Shapes.h"
#include "platform/text/TextLayout.h"
#include "platform/ui/Button.h"
#include "platform/ui/CarouselPageDots.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/TextField.h"
#include "platform/ui/WebView.h"

namespace render {

namespace {

// Draws `paragraph` centred vertically in `box`, as the platform's labels and fields place
// their text. Text taller than the box keeps the lines that fit (at least one), cut with "…".
void drawCentredText(cairo_t* cr, text::Paragraph paragraph, const ui::Rect& box,
                     const ui::Color& color) {
    if (paragraph.utf8.empty() || color.isClear()) return;
    text::Extent extent = text::measure(paragraph);
    if (extent.height > box.height) {
        const int fitting = std::max(
            1, static_cast<int>(std::floor(box.height / text::lineHeight(paragraph.font))));
        if (paragraph.numberOfLines == 0 || paragraph.numberOfLines > fitting) {
            paragraph.numberOfLines = fitting;
            extent = text::measure(paragraph);
        }
    }
    const double y = box.y + (box.height - extent.height) / 2;
    text::draw(cr, paragraph, box.x, y, color.r, color.g, color.b, color.a);
}

// Where an image of `size` goes in `box` for the content mode.
ui::Rect imageRect(ui::Size size, const ui::Rect& box, ui::ContentMode mode) {
    double sx = box.width / size.width, sy = box.height / size.height;
    switch (mode) {
        case ui::ContentMode::ScaleToFill:
            return box;
        case ui::ContentMode::ScaleAspectFit:
            sx = sy = std::min(sx, sy);
            break;
        case ui::ContentMode::ScaleAspectFill:
            sx = sy = std::max(sx, sy);
            break;
        case ui::ContentMode::Center:
            sx = sy = 1;
            break;
    }
    const double width = size.width * sx, height = size.height * sy;
    return {box.x + (box.width - width) / 2, box.y + (box.height - height) / 2, width, height};
}

// A template image is a shape: its alpha is filled with the tint colour.
void drawImage(cairo_t* cr, const ui::Image& image, const ui::Rect& box, ui::ContentMode mode,
               const ui::Color& tint) {
    const ui::Size size = image.size();
    if (!image.surface() || size.width <= 0 || size.height <= 0 || box.isEmpty()) return;
    const ui::Rect rect = imageRect(size, box, mode);
    // As on the platform, an image larger than the view spills over its edges unless the view
    // clips to its bounds.
    cairo_save(cr);
    cairo_rectangle(cr, rect.x, rect.y, rect.width, rect.height);
    cairo_clip(cr);
    cairo_translate(cr, rect.x, rect.y);
    // From the image's pixels, which may be more than one to the point.
    cairo_scale(cr, rect.width / (size.width * image.scale()),
                rect.height / (size.height * image.scale()));
    if (image.renderingMode() == ui::Image::RenderingMode::AlwaysTemplate) {
        setSourceColor(cr, tint);
        cairo_pattern_t* mask = cairo_pattern_create_for_surface(image.surface());
        cairo_pattern_set_extend(mask, CAIRO_EXTEND_PAD);
        cairo_mask(cr, mask);
        cairo_pattern_destroy(mask);
    } else {
        cairo_set_source_surface(cr, image.surface(), 0, 0);
        // Padding keeps the scaled edges from fading into the transparency around the image.
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
    }
    cairo_restore(cr);
}

ui::Rect ownBox(const ui::View& view) {
    const ui::Rect bounds = view.bounds();
    return {0, 0, bounds.width, bounds.height};
}

bool drawLabel(const ui::View& view, cairo_t* cr) {
    const auto* label = dynamic_cast<const ui::Label*>(&view);
    if (!label) return false;
    const ui::Rect box = ownBox(view);
    drawCentredText(cr, label->paragraph(box.width), box, label->currentTextColor());
    return true;
}

bool drawImageView(const ui::View& view, cairo_t* cr) {
    const auto* imageView = dynamic_cast<const ui::ImageView*>(&view);
    if (!imageView) return false;
    if (imageView->image()) {
        drawImage(cr, *imageView->image(), ownBox(view), view.contentMode(), view.tintColor());
    }
    return true;
}

// The title and image are subviews; only the background image is the button's own.
bool drawButton(const ui::View& view, cairo_t* cr) {
    const auto* button = dynamic_cast<const ui::Button*>(&view);
    if (!button) return false;
    if (auto background = button->currentBackgroundImage()) {
        drawImage(cr, *background, ownBox(view), ui::ContentMode::ScaleToFill, view.tintColor());
    }
    return true;
}

// Bordered styles keep their text off the border; a plain field draws from its left edge.
constexpr double kFieldTextInset = 7;
const ui::Color kFieldBorderGray = ui::Color::rgb(204, 204, 204);

void drawFieldBorder(const ui::TextField& field, cairo_t* cr, const ui::Rect& box) {
    switch (field.borderStyle()) {
        case ui::TextBorderStyle::None:
            return;
        case ui::TextBorderStyle::RoundedRect:
            roundedRectPath(cr, {0.25, 0.25, box.width - 0.5, box.height - 0.5}, 5);
            if (field.backgroundColor().isClear()) {
                setSourceColor(cr, ui::Color::white());
                cairo_fill_preserve(cr);
            }
            cairo_set_line_width(cr, 0.5);
            setSourceColor(cr, kFieldBorderGray);
            break;
        case ui::TextBorderStyle::Line:
        case ui::TextBorderStyle::Bezel:
            cairo_rectangle(cr, 0.5, 0.5, box.width - 1, box.height - 1);
            cairo_set_line_width(cr, 1);
            setSourceColor(cr, field.borderStyle() == ui::TextBorderStyle::Line ? ui::Color::black()
                                                                                : kFieldBorderGray);
            break;
    }
    cairo_stroke(cr);
}

// The text (bullets with secure entry) or, when empty, the placeholder; one line, vertically
// centred. A text too wide is cut with "…", except while editing, when its end stays in view.
bool drawTextField(const ui::View& view, cairo_t* cr) {
    const auto* field = dynamic_cast<const ui::TextField*>(&view);
    if (!field) return false;
    ui::Rect box = ownBox(view);
    drawFieldBorder(*field, cr, box);
    if (field->borderStyle() != ui::TextBorderStyle::None) {
        box = {kFieldTextInset, 0, std::max(0.0, box.width - 2 * kFieldTextInset), box.height};
    }

    text::Paragraph paragraph;
    ui::Color color;
    if (field->text().empty()) {
        paragraph.utf8 = field->placeholder();
        paragraph.font = field->placeholderFont().textFont();
        color = field->placeholderColor();
    } else {
        paragraph.utf8 = field->displayText();
        paragraph.font = field->font().textFont();
        color = field->textColor();
    }
    paragraph.alignment = field->textAlignment();
    paragraph.numberOfLines = 1;
    paragraph.maxWidth = box.width;
    if (field->isEditing() && !field->text().empty()) {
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
    drawCentredText(cr, paragraph, box, color);
    return true;
}

// The page's readable text, as a reader of the page would see it, clipped to the view.
constexpr double kWebPageMargin = 8;
constexpr double kWebPageFontSize = 14;

bool drawWebView(const ui::View& view, cairo_t* cr) {
    const auto* web = dynamic_cast<const ui::WebView*>(&view);
    if (!web) return false;
    const ui::Rect box = ownBox(view);
    text::Paragraph paragraph;
    paragraph.utf8 = web->documentText();
    paragraph.font.size = kWebPageFontSize;
    paragraph.maxWidth = std::max(1.0, box.width - 2 * kWebPageMargin);
    paragraph.numberOfLines = 0;
    if (paragraph.utf8.empty()) return true;
    cairo_rectangle(cr, box.x, box.y, box.width, box.height);
    cairo_clip(cr);
    // The page scrolls with the view's bounds origin, as a scroll view's content does.
    const ui::Rect bounds = view.bounds();
    text::draw(cr, paragraph, kWebPageMargin - bounds.x, kWebPageMargin - bounds.y, 0, 0, 0, 1);
    return true;
}

bool drawPageControl(const ui::View& view, cairo_t* cr) {
    const auto* pages = dynamic_cast<const ui::PageControl*>(&view);
    if (!pages) return false;
    if (!pages->showsDots()) return true;
    const ui::Rect box = ownBox(view);
    const double diameter = ui::PageControl::dotDiameter();
    const double spacing = ui::PageControl::dotSpacing();
    const double rowWidth = (pages->numberOfPages() - 1) * spacing + diameter;
    const double firstCentreX = box.midX() - rowWidth / 2 + diameter / 2;
    for (int page = 0; page < pages->numberOfPages(); ++page) {
        cairo_new_path(cr);
        cairo_arc(cr, firstCentreX + page * spacing, box.midY(), diameter / 2, 0, 2 * M_PI);
        setSourceColor(cr, page == pages->currentPage() ? pages->currentPageIndicatorTintColor()
                                                        : pages->pageIndicatorTintColor());
        cairo_fill(cr);
    }
    return true;
}

bool drawCarouselDots(const ui::View& view, cairo_t* cr) {
    const auto* dots = dynamic_cast<const ui::CarouselPageDots*>(&view);
    if (!dots) return false;
    for (int page = 0; page < dots->numberOfPages(); ++page) {
        const ui::Rect dot = dots->dotRect(page);
        cairo_new_path(cr);
        cairo_save(cr);
        cairo_translate(cr, dot.midX(), dot.midY());
        cairo_scale(cr, dot.width / 2, dot.height / 2);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        setSourceColor(cr, page == dots->currentPage() ? dots->currentDotColor() : dots->dotColor());
        cairo_fill(cr);
    }
    return true;
}

}  // namespace

void addPlatformDrawers(ContentDrawers& drawers) {
    drawers.add(drawLabel);
    drawers.add(drawImageView);
    drawers.add(drawButton);
    drawers.add(drawTextField);
    drawers.add(drawWebView);
    drawers.add(drawPageControl);
    drawers.add(drawCarouselDots);
}

}  // namespace render
