#pragma once

#include <map>
#include <memory>

#include "platform/ui/Control.h"
#include "platform/ui/Image.h"

namespace ui {

// A horizontal slider: a thumb on a track, its value between a minimum and a maximum (0 and 1
// unless set). The value is always clamped to the range; changing the range clamps it again.
//
// A finger that goes down on the slider moves the thumb with it: while dragging, each move that
// changes the value sends ValueChanged (continuous sliders; a non-continuous one sends it once
// on release). Lifting the finger sends TouchUpInside when it lifts inside the slider's bounds,
// TouchUpOutside otherwise. Setting the value in code sends
// nothing.
//
// Track: the part left of the thumb shows the minimum track (image, else tint colour), the part
// right of it the maximum track (image, else light grey). The thumb is its image, else a white
// disc of 28 points.
class Slider : public Control {
  public:
    using Control::Control;

    double value() const { return value_; }
    // Animated or not, the value is final when the call returns (animations end at once).
    virtual void setValue(double value, bool animated = false);
    double minimumValue() const { return minimum_; }
    void setMinimumValue(double minimum);
    double maximumValue() const { return maximum_; }
    void setMaximumValue(double maximum);

    bool isContinuous() const { return continuous_; }
    void setContinuous(bool continuous) { continuous_ = continuous; }
    bool isTracking() const { return tracking_; }

    void setThumbImage(std::shared_ptr<Image> image, ControlState state);
    std::shared_ptr<Image> currentThumbImage() const;
    void setMinimumTrackImage(std::shared_ptr<Image> image, ControlState state);
    std::shared_ptr<Image> currentMinimumTrackImage() const;
    void setMaximumTrackImage(std::shared_ptr<Image> image, ControlState state);
    std::shared_ptr<Image> currentMaximumTrackImage() const;
    Color minimumTrackTintColor() const;
    void setMinimumTrackTintColor(const Color& color) { minimumTrackTint_ = color; }
    Color maximumTrackTintColor() const { return maximumTrackTint_; }
    void setMaximumTrackTintColor(const Color& color) { maximumTrackTint_ = color; }

    // In the slider's own coordinates.
    Rect trackRect() const;
    Rect thumbRect() const;
    // The value a finger at `x` (own coordinates) chooses.
    double valueForX(double x) const;

    // Dragging, in the slider's own coordinates: what the touch delivery calls.
    void beginTracking(Point point);
    void continueTracking(Point point);
    void endTracking(Point point);
    void cancelTracking();

    // A finger on the slider drags its thumb (see above); the first finger is followed.
    void touchesBegan(const Touches& touches, const Event& event) override;
    void touchesMoved(const Touches& touches, const Event& event) override;
    void touchesEnded(const Touches& touches, const Event& event) override;
    void touchesCancelled(const Touches& touches, const Event& event) override;

    void drawContent(cairo_t* cr) const override;

    static constexpr double kDefaultThumbSize = 28;
    static constexpr double kTrackHeight = 2;

  private:
    Size thumbSize() const;
    // The image for the current state; a state given no image shows the normal one.
    std::shared_ptr<Image> currentImage(
        const std::map<ControlState, std::shared_ptr<Image>>& images) const;
    void trackTo(Point point);

    double value_ = 0;
    double minimum_ = 0;
    double maximum_ = 1;
    bool continuous_ = true;
    bool tracking_ = false;
    // Where the finger grabbed the thumb, relative to the thumb's centre.
    double grabOffset_ = 0;
    std::shared_ptr<Touch> finger_;
    std::map<ControlState, std::shared_ptr<Image>> thumbImages_;
    std::map<ControlState, std::shared_ptr<Image>> minimumTrackImages_;
    std::map<ControlState, std::shared_ptr<Image>> maximumTrackImages_;
    std::optional<Color> minimumTrackTint_;
    Color maximumTrackTint_ = Color::rgb(182, 182, 182);
};

}  // namespace ui
