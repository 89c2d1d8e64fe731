#include "platform/ui/ActivityIndicatorView.h"

#include <cmath>

#include "platform/core/RunLoop.h"
#include "platform/ui/Drawing.h"

namespace ui {

namespace {
constexpr int kSpokes = 12;
}

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorStyle style) : style_(style) {
    const Size size = intrinsicContentSize();
    setFrame({0, 0, size.width, size.height});
    setHidden(true);
    setUserInteractionEnabled(false);
}

Color ActivityIndicatorView::color() const {
    if (color_) return *color_;
    return style_ == ActivityIndicatorStyle::Gray ? Color::gray(0.5) : Color::white();
}

void ActivityIndicatorView::startAnimating() {
    if (animating_) return;
    animating_ = true;
    startedAt_ = ns::RunLoop::main().now();
    setHidden(false);
}

void ActivityIndicatorView::stopAnimating() {
    animating_ = false;
    if (hidesWhenStopped_) setHidden(true);
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides) {
    hidesWhenStopped_ = hides;
    if (!animating_) setHidden(hides);
}

int ActivityIndicatorView::phase() const {
    if (!animating_) return 0;
    const double elapsed = ns::RunLoop::main().now() - startedAt_;
    return static_cast<int>(std::floor(elapsed * kSpokes)) % kSpokes;
}

void ActivityIndicatorView::drawContent(cairo_t* cr) const {
    if (!animating_) return;
    const Rect box = contentBox(*this);
    const double radius = std::min(box.width, box.height) / 2;
    if (radius <= 0) return;
    const Color spoke = color();
    const int brightest = phase();
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, radius * 0.18);
    for (int i = 0; i < kSpokes; ++i) {
        const double angle = 2 * M_PI * i / kSpokes - M_PI / 2;
        // The spokes fade behind the brightest one, as if it turned clockwise.
        const int behind = (brightest - i + kSpokes) % kSpokes;
        setSourceColor(cr, spoke.withAlpha(spoke.a * (1.0 - behind * 0.07)));
        cairo_move_to(cr, box.midX() + std::cos(angle) * radius * 0.5,
                      box.midY() + std::sin(angle) * radius * 0.5);
        cairo_line_to(cr, box.midX() + std::cos(angle) * radius * 0.95,
                      box.midY() + std::sin(angle) * radius * 0.95);
        cairo_stroke(cr);
    }
}

Size ActivityIndicatorView::intrinsicContentSize() const {
    return style_ == ActivityIndicatorStyle::WhiteLarge ? Size{37, 37} : Size{20, 20};
}

}  // namespace ui
