/*
 * Cairo drawing helpers shared by the views: rounded outlines, colour sources, vertically centred
 * text, images placed by content mode, and a twelve-spoke busy spinner. Every function draws into
 * the caller's context. Those that change clip, transform or line settings wrap the change in
 * cairo_save and cairo_restore, so the caller's state comes back as it was. drawImage uses
 * imageRect to place the image before scaling its pixels into that rect. drawSpinner takes the
 * spoke that spinnerLeadSpoke works out from elapsed time.
 */
#include "platform/ui/Drawing.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Image.h"

namespace ui {

void roundedRectPath(cairo_t* cr, const Rect& rect, double radius) {
    // The radius is capped so opposite corners never overlap. A 100×30 rect with radius 20 gets
    // 15, which makes the short sides full semicircles. A zero or negative radius takes the plain
    // rectangle below.
    radius = std::min({radius, rect.width / 2, rect.height / 2});
    cairo_new_path(cr);
    if (radius <= 0) {
        cairo_rectangle(cr, rect.x, rect.y, rect.width, rect.height);
        return;
    }
    const double left = rect.x, top = rect.y, right = rect.maxX(), bottom = rect.maxY();
    // Four quarter arcs run clockwise (y grows down), starting at the top-right corner. Cairo
    // joins each arc to the one before with a straight line, which gives the sides, and close_path
    // draws the last side.
    cairo_arc(cr, right - radius, top + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, right - radius, bottom - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, left + radius, bottom - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, left + radius, top + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void setSourceColor(cairo_t* cr, const Color& color) {
    cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
}

void drawCentredText(cairo_t* cr, text::Paragraph paragraph, const Rect& box,
                     const Color& color) {
    if (paragraph.utf8.empty() || color.isClear()) return;
    // This is how many whole lines fit. It is at least one even when the box is shorter than a
    // line, and it is clamped so a huge box can't overflow int. A box 50 tall with 20-point lines
    // gives floor(2.5) = 2.
    const int fitting = static_cast<int>(std::clamp(
        std::floor(box.height / text::lineHeight(paragraph.font)), 1.0, 1e6));
    // Lines past the box are never seen: two more than fit are enough to tell that the text
    // overflows, and so lay out no more than the box can show.
    if (paragraph.numberOfLines == 0 || paragraph.numberOfLines > fitting + 2) {
        // Zero, and any count above fitting + 2, are both replaced. With 2 lines fitting, 4 lines
        // are laid out.
        paragraph.numberOfLines = fitting + 2;
    }
    text::Extent extent = text::measure(paragraph);
    if (extent.height > box.height) {
        // The paragraph is cut back and measured again only when the text really overflows. A
        // caller's own smaller line count is never raised.
        if (paragraph.numberOfLines > fitting) {
            paragraph.numberOfLines = fitting;
            extent = text::measure(paragraph);
        }
    }
    // After the cut, a single line can still be taller than the box. The offset then goes negative
    // and the line spills evenly above and below.
    const double y = box.y + (box.height - extent.height) / 2;
    text::draw(cr, paragraph, box.x, y, color.r, color.g, color.b, color.a);
}

Rect imageRect(Size size, const Rect& box, ContentMode mode) {
    // This is the scale per axis. A 200×100 image in a 100×100 box gives sx 0.5 and sy 1. Fit
    // takes 0.5, giving 100×50 at y + 25. Fill takes 1, giving 200×100 at x − 50.
    double sx = box.width / size.width, sy = box.height / size.height;
    switch (mode) {
        case ContentMode::ScaleToFill:
            return box;
        case ContentMode::ScaleAspectFit:
            sx = sy = std::min(sx, sy);
            break;
        case ContentMode::ScaleAspectFill:
            sx = sy = std::max(sx, sy);
            break;
        case ContentMode::Center:
            // Natural size, centred, even if that spills past the box.
            sx = sy = 1;
            break;
    }
    const double width = size.width * sx, height = size.height * sy;
    return {box.x + (box.width - width) / 2, box.y + (box.height - height) / 2, width, height};
}

void drawImage(cairo_t* cr, const Image& image, const Rect& box, ContentMode mode,
               const Color& tint) {
    const Size size = image.size();
    // Besides skipping empty work, this keeps imageRect from dividing by a zero width or height.
    if (!image.surface() || size.width <= 0 || size.height <= 0 || box.isEmpty()) return;
    const Rect rect = imageRect(size, box, mode);
    // As on the platform, an image larger than the view spills over its edges unless the view
    // clips to its bounds.
    cairo_save(cr);
    cairo_rectangle(cr, rect.x, rect.y, rect.width, rect.height);
    cairo_clip(cr);
    // The clip and the origin are both the placed rect, so the padded surface covers exactly that
    // rect.
    cairo_translate(cr, rect.x, rect.y);
    // From the image's pixels, which may be more than one to the point.
    cairo_scale(cr, rect.width / (size.width * image.scale()),
                rect.height / (size.height * image.scale()));
    // A template image uses only its alpha, as a mask; the colour comes from the tint.
    if (image.renderingMode() == Image::RenderingMode::AlwaysTemplate) {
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

namespace {
constexpr int kSpinnerSpokes = 12;
}

void drawSpinner(cairo_t* cr, Point centre, double radius, const Color& color, int leadSpoke) {
    if (radius <= 0) return;
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, radius * 0.18);
    for (int spoke = 0; spoke < kSpinnerSpokes; ++spoke) {
        // Spoke 0 points straight up (−π/2), and higher indices go clockwise because y grows
        // downward.
        const double angle = 2 * M_PI * spoke / kSpinnerSpokes - M_PI / 2;
        // This counts steps from the lead back to this spoke, wrapped into 0–11 even when the
        // difference is negative. Lead 2 and spoke 5 give (−3 % 12 + 12) % 12 = 9. Each step
        // behind dims the alpha by 7 %, so spoke 3, just clockwise of the lead, is 11 behind and
        // drawn at 23 %.
        const int behind = ((leadSpoke - spoke) % kSpinnerSpokes + kSpinnerSpokes) % kSpinnerSpokes;
        setSourceColor(cr, color.withAlpha(color.a * (1.0 - 0.07 * behind)));
        // Each spoke runs from half the radius out to 0.95 of it, so the round caps stay inside
        // the radius.
        cairo_move_to(cr, centre.x + std::cos(angle) * radius * 0.5,
                      centre.y + std::sin(angle) * radius * 0.5);
        cairo_line_to(cr, centre.x + std::cos(angle) * radius * 0.95,
                      centre.y + std::sin(angle) * radius * 0.95);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

int spinnerLeadSpoke(double seconds) {
    // Twelve steps a second: 1.25 s gives floor(15) % 12 = 3.
    return static_cast<int>(std::floor(seconds * kSpinnerSpokes)) % kSpinnerSpokes;
}

}  // namespace ui
