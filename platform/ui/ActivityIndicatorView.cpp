/*
 * Draws a spinner whose lead spoke is worked out from the main run loop's clock at draw time
 * instead of being stepped by a timer. startAnimating records the start time and shows the view,
 * phase turns the time since then into a spoke index, and drawContent draws nothing unless
 * animating. The view is sized by its style and takes no touches.
 */
#include "platform/ui/ActivityIndicatorView.h"

#include <algorithm>

#include "platform/core/RunLoop.h"
#include "platform/ui/Drawing.h"

namespace ui {

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorStyle style) : style_(style) {
    const Size size = intrinsicContentSize();
    setFrame({0, 0, size.width, size.height});
    // Not yet animating and hidesWhenStopped_ starts true, so the spinner starts hidden.
    setHidden(true);
    setUserInteractionEnabled(false);
}

Color ActivityIndicatorView::color() const {
    if (color_) return *color_;
    return style_ == ActivityIndicatorStyle::Gray ? Color::gray(0.5) : Color::white();
}

void ActivityIndicatorView::startAnimating() {
    // A second start keeps the first start time, so the spokes do not jump back.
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
    // While animating the view stays shown; the new setting takes effect at the next stop.
    if (!animating_) setHidden(hides);
}

int ActivityIndicatorView::phase() const {
    if (!animating_) return 0;
    return spinnerLeadSpoke(ns::RunLoop::main().now() - startedAt_);
}

void ActivityIndicatorView::drawContent(cairo_t* cr) const {
    if (!animating_) return;
    const Rect box = contentBox(*this);
    // Half the shorter side as radius keeps the spinner inside a non-square box.
    drawSpinner(cr, box.center(), std::min(box.width, box.height) / 2, color(), phase());
}

Size ActivityIndicatorView::intrinsicContentSize() const {
    return style_ == ActivityIndicatorStyle::WhiteLarge ? Size{37, 37} : Size{20, 20};
}

}  // namespace ui
