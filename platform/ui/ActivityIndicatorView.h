#pragma once

#include "platform/ui/View.h"

namespace ui {

enum class ActivityIndicatorStyle { White, WhiteLarge, Gray };

// The spinner: twelve spokes around the centre of the bounds, drawn while it animates. A
// stopped spinner hides itself when `hidesWhenStopped` (the default) and shows again when it
// starts. Spokes turn one step every 1/12 s of the main loop's clock.
class ActivityIndicatorView : public View {
  public:
    explicit ActivityIndicatorView(ActivityIndicatorStyle style = ActivityIndicatorStyle::White);

    ActivityIndicatorStyle style() const { return style_; }
    Color color() const;
    void setColor(const Color& color) { color_ = color; }

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool hides);

    // Which spoke is brightest now (0…11), from the time it started.
    int phase() const;

    Size intrinsicContentSize() const override;
    void drawContent(cairo_t* cr) const override;

  private:
    ActivityIndicatorStyle style_;
    std::optional<Color> color_;
    bool animating_ = false;
    bool hidesWhenStopped_ = true;
    double startedAt_ = 0;
};

}  // namespace ui
