#include "platform/ui/LayerRendering.h"

#include <cairo.h>

#include <algorithm>
#include <functional>

#include "platform/ui/Drawing.h"
#include "platform/ui/Layer.h"
#include "platform/ui/View.h"

namespace ui {

namespace {

// Views this transparent are not drawn at all, as they cannot be touched either.
constexpr double kInvisibleAlpha = 0.01;

void drawBorder(const Layer& layer, cairo_t* cr, const Rect& box) {
    double width = std::min({layer.borderWidth(), box.width / 2, box.height / 2});
    if (width <= 0 || layer.borderColor().isClear()) return;
    // The border lies inside the bounds, over the content, the subviews and the sublayers.
    Rect inset{width / 2, width / 2, box.width - width, box.height - width};
    roundedRectPath(cr, inset, std::max(0.0, layer.cornerRadius() - width / 2));
    setSourceColor(cr, layer.borderColor());
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// What every layer draws in its own coordinates, `cr` already moved there: the background,
// then, clipped when the layer masks, `content`, the sublayers (moved by the bounds origin
// like the content they belong to) and the border on top. The clip stays on `cr`.
// `bounds` and `background` are what is drawn of them now.
void drawBody(const Layer& layer, cairo_t* cr, const Rect& bounds, const Color& background,
              const std::function<void()>& content) {
    const Rect box{0, 0, bounds.width, bounds.height};
    if (!background.isClear() && !box.isEmpty()) {
        roundedRectPath(cr, box, layer.cornerRadius());
        setSourceColor(cr, background);
        cairo_fill(cr);
    }
    if (layer.masksToBounds()) {
        roundedRectPath(cr, box, layer.cornerRadius());
        cairo_clip(cr);
    }
    cairo_save(cr);
    content();
    cairo_restore(cr);
    if (!layer.sublayers().empty()) {
        cairo_save(cr);
        cairo_translate(cr, -bounds.x, -bounds.y);
        for (const auto& sublayer : layer.sublayers())
            drawLayer(*sublayer, cr);
        cairo_restore(cr);
    }
    drawBorder(layer, cr, box);
}

}  // namespace

void drawView(const View& view, cairo_t* cr) {
    if (view.isHidden()) return;
    // What is drawn now: the presentation values, moved by a transition under way.
    const double alpha = view.presentationOpacity();
    if (alpha <= kInvisibleAlpha) return;
    const Rect frame = view.presentationFrame();
    const Rect bounds = view.presentationBounds();
    const Point shift = view.presentationOffset();
    const auto departing = view.departingViews();

    cairo_save(cr);
    cairo_translate(cr, frame.x + shift.x, frame.y + shift.y);
    const bool translucent = alpha < 1;
    if (translucent) {
        // A view with nothing beside its own drawing cannot draw outside its bounds, so its
        // group is kept small.
        const bool staysInside = view.subviews().empty() && view.layer().sublayers().empty() &&
                                 departing.empty();
        if (staysInside && !bounds.isEmpty()) {
            cairo_rectangle(cr, 0, 0, bounds.width, bounds.height);
            cairo_clip(cr);
        }
        cairo_push_group(cr);
    }

    drawBody(view.layer(), cr, bounds, view.presentationBackgroundColor(), [&] {
        cairo_save(cr);
        view.drawContent(cr);
        cairo_restore(cr);
        const auto& subviews = view.subviews();
        if (subviews.empty() && departing.empty()) return;
        // The bounds origin scrolls the content.
        cairo_translate(cr, -bounds.x, -bounds.y);
        // Views leaving in a transition are drawn at their place in the order.
        for (size_t index = 0; index <= subviews.size(); ++index) {
            for (auto kept = departing.begin(); kept != departing.end(); ++kept) {
                if (std::min(kept->index, subviews.size()) == index) drawView(*kept->view, cr);
            }
            if (index < subviews.size()) drawView(*subviews[index], cr);
        }
    });

    if (translucent) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, alpha);
    }
    cairo_restore(cr);
}

void drawLayer(const Layer& layer, cairo_t* cr) {
    if (const View* view = layer.view()) {
        drawView(*view, cr);
        return;
    }
    const Rect frame = layer.frame();
    cairo_save(cr);
    cairo_translate(cr, frame.x, frame.y);
    drawBody(layer, cr, layer.bounds(), layer.backgroundColor(), [&] { layer.display(cr); });
    cairo_restore(cr);
}

}  // namespace ui
