/*
 * Keeps the value inside the range, maps between it and the thumb's place on the track, and draws
 * both. One finger is followed: the touch callbacks read its place in the slider's coordinates and
 * pass it to beginTracking, continueTracking and endTracking or cancelTracking, which move the
 * value through valueForX and send the control events. thumbRect and valueForX use the same span
 * (the width less the thumb), so a finger on the thumb's centre chooses the value the thumb
 * already shows. Drawing splits the track at the thumb's centre.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Drawing.h"

namespace ui {

// The animated flag is ignored. NaN becomes the minimum, and clamping to max(minimum, maximum)
// keeps std::clamp's bounds in order even if the maximum were below the minimum.
void Slider::setValue(double value, bool) {
    if (std::isnan(value)) value = minimum_;
    value_ = std::clamp(value, minimum_, std::max(minimum_, maximum_));
}

void Slider::setMinimumValue(double minimum) {
    minimum_ = minimum;
    // Raising the maximum along with the minimum keeps the range non-empty, and setValue then
    // clamps the value into it.
    if (maximum_ < minimum_) maximum_ = minimum_;
    setValue(value_);
}

void Slider::setMaximumValue(double maximum) {
    // A duration that is not known yet (NaN) leaves the range as it is.
    if (std::isnan(maximum)) return;
    maximum_ = maximum;
    if (minimum_ > maximum_) minimum_ = maximum_;
    setValue(value_);
}

std::shared_ptr<Image> Slider::currentImage(
    const std::map<ControlState, std::shared_ptr<Image>>& images) const {
    // value_or(nullptr) covers both a state with no entry and one whose image is null, so either
    // case falls back to the Normal image, and then to null.
    if (auto image = valueForState(images, state()).value_or(nullptr)) return image;
    return valueForState(images, ControlState::Normal).value_or(nullptr);
}

void Slider::setThumbImage(std::shared_ptr<Image> image, ControlState state) {
    thumbImages_[state] = std::move(image);
}
std::shared_ptr<Image> Slider::currentThumbImage() const {
    return currentImage(thumbImages_);
}
void Slider::setMinimumTrackImage(std::shared_ptr<Image> image, ControlState state) {
    minimumTrackImages_[state] = std::move(image);
}
std::shared_ptr<Image> Slider::currentMinimumTrackImage() const {
    return currentImage(minimumTrackImages_);
}
void Slider::setMaximumTrackImage(std::shared_ptr<Image> image, ControlState state) {
    maximumTrackImages_[state] = std::move(image);
}
std::shared_ptr<Image> Slider::currentMaximumTrackImage() const {
    return currentImage(maximumTrackImages_);
}

Color Slider::minimumTrackTintColor() const {
    // Follows the view's tint colour until a colour is set.
    return minimumTrackTint_ ? *minimumTrackTint_ : tintColor();
}

Size Slider::thumbSize() const {
    if (auto image = currentThumbImage()) return image->size();
    return {kDefaultThumbSize, kDefaultThumbSize};
}

Rect Slider::trackRect() const {
    const Rect b = bounds();
    return {0, (b.height - kTrackHeight) / 2, b.width, kTrackHeight};
}

Rect Slider::thumbRect() const {
    const Rect b = bounds();
    const Size thumb = thumbSize();
    // Worked example: a bounds width of 228 with a 28-point thumb gives a span of 200, so for the
    // range 0 to 1 a value of 0.25 puts the thumb at x 50. An empty range puts the thumb at the
    // left end.
    const double span = std::max(0.0, b.width - thumb.width);
    const double range = maximum_ - minimum_;
    const double fraction = range > 0 ? (value_ - minimum_) / range : 0;
    return {span * fraction, (b.height - thumb.height) / 2, thumb.width, thumb.height};
}

double Slider::valueForX(double x) const {
    const double thumbWidth = thumbSize().width;
    const double span = bounds().width - thumbWidth;
    if (span <= 0) return minimum_;
    // This is the inverse of thumbRect: x is taken at the thumb's centre. With the same numbers, x
    // 64 gives (64 − 14) / 200 = 0.25. Positions past either end clamp to the ends of the range.
    const double fraction = std::clamp((x - thumbWidth / 2) / span, 0.0, 1.0);
    return minimum_ + fraction * (maximum_ - minimum_);
}

void Slider::beginTracking(Point point) {
    if (!isEnabled()) return;
    tracking_ = true;
    setHighlighted(true);
    const Rect thumb = thumbRect();
    // A finger on the thumb keeps its grip; one on the track makes the thumb jump under it.
    grabOffset_ = thumb.contains(point) ? point.x - thumb.midX() : 0;
    sendActionsForControlEvents(ControlEvent::TouchDown);
    trackTo(point);
}

void Slider::trackTo(Point point) {
    const double before = value_;
    setValue(valueForX(point.x - grabOffset_));
    // Only an actual change of the value sends ValueChanged, so moves that clamp at an end send
    // nothing.
    if (continuous_ && value_ != before) sendActionsForControlEvents(ControlEvent::ValueChanged);
}

void Slider::continueTracking(Point point) {
    if (!tracking_) return;
    trackTo(point);
}

void Slider::endTracking(Point point) {
    if (!tracking_) return;
    tracking_ = false;
    setHighlighted(false);
    // A non-continuous slider sends ValueChanged on release even when the value did not move, and
    // it does so before the touch-up event.
    if (!continuous_) sendActionsForControlEvents(ControlEvent::ValueChanged);
    sendActionsForControlEvents(pointInside(point) ? ControlEvent::TouchUpInside
                                                   : ControlEvent::TouchUpOutside);
}

void Slider::cancelTracking() {
    if (!tracking_) return;
    tracking_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(ControlEvent::TouchCancel);
}

void Slider::touchesBegan(const Touches& touches, const Event&) {
    // A second finger that goes down while one is followed is ignored, as are touches on a
    // disabled slider.
    if (finger_ || touches.empty() || !isEnabled()) return;
    finger_ = touches.front();
    beginTracking(finger_->locationInView(this));
}

void Slider::touchesMoved(const Touches& touches, const Event&) {
    if (!finger_ || !contains(touches, finger_)) return;
    continueTracking(finger_->locationInView(this));
}

void Slider::touchesEnded(const Touches& touches, const Event&) {
    if (!finger_ || !contains(touches, finger_)) return;
    // The place is read before finger_ is released, so the slider is free for a new finger before
    // endTracking runs the actions.
    const Point lifted = finger_->locationInView(this);
    finger_.reset();
    endTracking(lifted);
}

void Slider::touchesCancelled(const Touches& touches, const Event&) {
    if (!finger_ || !contains(touches, finger_)) return;
    finger_.reset();
    cancelTracking();
}

void Slider::drawContent(cairo_t* cr) const {
    const Rect track = trackRect();
    const Rect thumb = thumbRect();
    // The two parts meet under the thumb's centre, and a part with no area is skipped.
    const Rect minimumPart{track.x, track.y, thumb.midX() - track.x, track.height};
    const Rect maximumPart{thumb.midX(), track.y, track.maxX() - thumb.midX(), track.height};
    auto drawPart = [&](const std::shared_ptr<Image>& image, const Color& tint, const Rect& part) {
        if (part.isEmpty()) return;
        if (image) {
            drawImage(cr, *image, part, ContentMode::ScaleToFill, tint);
        } else {
            // A corner radius of half the height gives rounded ends.
            roundedRectPath(cr, part, part.height / 2);
            setSourceColor(cr, tint);
            cairo_fill(cr);
        }
    };
    drawPart(currentMinimumTrackImage(), minimumTrackTintColor(), minimumPart);
    drawPart(currentMaximumTrackImage(), maximumTrackTint_, maximumPart);
    if (auto image = currentThumbImage()) {
        drawImage(cr, *image, thumb, ContentMode::ScaleToFill, tintColor());
    } else {
        cairo_arc(cr, thumb.midX(), thumb.midY(), thumb.width / 2, 0, 2 * M_PI);
        setSourceColor(cr, Color::white());
        // The fill is preserved so that the same circle can be stroked as a 0.5-point outline.
        cairo_fill_preserve(cr);
        setSourceColor(cr, Color::gray(0, 0.15));
        cairo_set_line_width(cr, 0.5);
        cairo_stroke(cr);
    }
}

}  // namespace ui
