#pragma once

#include <memory>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Layer.h"

// A layer that draws lines along some of its sides: each side chosen in the style is one
// segment, set in from the edges by the insets, all stroked at once in one colour and width.
// A change that leaves a value as it was asks for no redraw, except the colour, which always
// does.
class VTBorderLayer : public ui::Layer {
  public:
    // The bits of the style.
    enum Side : unsigned { Top = 1, Left = 2, Bottom = 4, Right = 8 };

    // A new border layer: clear, style 0 (nothing drawn), black lines 1 point wide, no insets,
    // contents scale of the main screen.
    static std::shared_ptr<VTBorderLayer> layer();

    unsigned customBorderStyle() const { return customBorderStyle_; }
    void setCustomBorderStyle(unsigned style);
    const ui::Color& customBorderColor() const { return customBorderColor_; }
    void setCustomBorderColor(const ui::Color& color);
    double customBorderWidth() const { return customBorderWidth_; }
    void setCustomBorderWidth(double width);
    // Distance of each line from its edge: top, left, bottom, right.
    const ui::EdgeInsets& borderInsets() const { return borderInsets_; }
    void setBorderInsets(const ui::EdgeInsets& insets);

    // With w, h the layer's size and t, l, b, r the insets: top (l, t)–(w − r, t), left
    // (l, t)–(l, h − b), bottom (l, h − b)–(w − r, h − b), right (w − r, t)–(w − r, h − b).
    void drawInContext(cairo_t* cr) const override;

  private:
    unsigned customBorderStyle_ = 0;
    ui::Color customBorderColor_ = ui::Color::black();
    double customBorderWidth_ = 1.0;
    ui::EdgeInsets borderInsets_;
};
