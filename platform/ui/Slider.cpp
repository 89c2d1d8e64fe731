#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace ui {

void Slider::setValue(double value, bool) {
    if (std::isnan(value)) value = minimum_;
    value_ = std::clamp(value, minimum_, std::max(minimum_, maximum_));
}

void Slider::setMinimumValue(double minimum) {
    minimum_ = minimum;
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

std::shared_ptr<Image> Slider::lookUp(const std::map<ControlState, std::shared_ptr<Image>>& m,
                                      ControlState state) {
    if (auto it = m.find(state); it != m.end() && it->second) return it->second;
    if (auto it = m.find(ControlState::Normal); it != m.end()) return it->second;
    return nullptr;
}

void Slider::setThumbImage(std::shared_ptr<Image> image, ControlState state) {
    thumbImages_[state] = std::move(image);
}
std::shared_ptr<Image> Slider::thumbImageForState(ControlState state) const {
    return lookUp(thumbImages_, state);
}
std::shared_ptr<Image> Slider::currentThumbImage() const {
    return lookUp(thumbImages_, state());
}
void Slider::setMinimumTrackImage(std::shared_ptr<Image> image, ControlState state) {
    minimumTrackImages_[state] = std::move(image);
}
std::shared_ptr<Image> Slider::currentMinimumTrackImage() const {
    return lookUp(minimumTrackImages_, state());
}
void Slider::setMaximumTrackImage(std::shared_ptr<Image> image, ControlState state) {
    maximumTrackImages_[state] = std::move(image);
}
std::shared_ptr<Image> Slider::currentMaximumTrackImage() const {
    return lookUp(maximumTrackImages_, state());
}

Color Slider::minimumTrackTintColor() const {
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
    const double span = std::max(0.0, b.width - thumb.width);
    const double range = maximum_ - minimum_;
    const double fraction = range > 0 ? (value_ - minimum_) / range : 0;
    return {span * fraction, (b.height - thumb.height) / 2, thumb.width, thumb.height};
}

double Slider::valueForX(double x) const {
    const double thumbWidth = thumbSize().width;
    const double span = bounds().width - thumbWidth;
    if (span <= 0) return minimum_;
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
    if (!continuous_) sendActionsForControlEvents(ControlEvent::ValueChanged);
    sendActionsForControlEvents(pointInside(point) ? ControlEvent::TouchUpInside
                                                   : ControlEvent::TouchUpOutside);
}

void Slider::cancelTracking() {
    tracking_ = false;
    setHighlighted(false);
}

}  // namespace ui
