#pragma once

#include "platform/ui/View.h"

namespace ui {

// A thin bar that fills from the left with the progress, 0…1 (clamped; NaN counts as 0). The
// bar is 2 points high, vertically at the top of the bounds, as the platform draws it.
class ProgressView : public View {
  public:
    using View::View;

    double progress() const { return progress_; }
    // Animated or not, the value is final when the call returns.
    void setProgress(double progress, bool animated = false);

    Color progressTintColor() const;
    void setProgressTintColor(const Color& color) { progressTint_ = color; }
    Color trackTintColor() const { return trackTint_; }
    void setTrackTintColor(const Color& color) { trackTint_ = color; }

    static constexpr double kBarHeight = 2;

    void drawContent(cairo_t* cr) const override;

  private:
    double progress_ = 0;
    std::optional<Color> progressTint_;
    Color trackTint_ = Color::rgb(182, 182, 182);
};

}  // namespace ui
