#include "platform/render/Renderer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/ui/Drawing.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace render {

using ui::roundedRectPath;
using ui::setSourceColor;

namespace {

// Views this transparent are not drawn at all, as they cannot be touched either.
constexpr double kInvisibleAlpha = 0.01;

void drawBorder(const ui::View& view, cairo_t* cr, const ui::Rect& box) {
    const ui::Layer& layer = view.layer();
    double width = std::min({layer.borderWidth(), box.width / 2, box.height / 2});
    if (width <= 0 || layer.borderColor().isClear()) return;
    // The border lies inside the bounds, over the content and the subviews.
    ui::Rect inset{width / 2, width / 2, box.width - width, box.height - width};
    roundedRectPath(cr, inset, std::max(0.0, layer.cornerRadius() - width / 2));
    setSourceColor(cr, layer.borderColor());
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

}  // namespace

void drawView(const ui::View& view, cairo_t* cr) {
    if (view.isHidden() || view.alpha() <= kInvisibleAlpha) return;
    const ui::Rect frame = view.frame();
    const ui::Rect bounds = view.bounds();
    const ui::Rect box{0, 0, bounds.width, bounds.height};
    const ui::Layer& layer = view.layer();

    cairo_save(cr);
    cairo_translate(cr, frame.x, frame.y);
    const bool translucent = view.alpha() < 1;
    if (translucent) {
        // A view without subviews cannot draw outside its bounds, so its group is kept small.
        if (view.subviews().empty() && !box.isEmpty()) {
            cairo_rectangle(cr, 0, 0, box.width, box.height);
            cairo_clip(cr);
        }
        cairo_push_group(cr);
    }

    if (!view.backgroundColor().isClear() && !box.isEmpty()) {
        roundedRectPath(cr, box, layer.cornerRadius());
        setSourceColor(cr, view.backgroundColor());
        cairo_fill(cr);
    }
    if (layer.masksToBounds()) {
        roundedRectPath(cr, box, layer.cornerRadius());
        cairo_clip(cr);
    }

    cairo_save(cr);
    view.drawContent(cr);
    cairo_restore(cr);

    if (!view.subviews().empty()) {
        cairo_save(cr);
        // The bounds origin scrolls the content.
        cairo_translate(cr, -bounds.x, -bounds.y);
        for (const auto& subview : view.subviews())
            drawView(*subview, cr);
        cairo_restore(cr);
    }

    drawBorder(view, cr, box);

    if (translucent) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, view.alpha());
    }
    cairo_restore(cr);
}

Bitmap renderView(ui::View& root, double scale) {
    root.layoutIfNeeded();
    const ui::Rect bounds = root.bounds();
    Bitmap bitmap;
    bitmap.scale = scale;
    bitmap.width = std::max(0, static_cast<int>(std::lround(bounds.width * scale)));
    bitmap.height = std::max(0, static_cast<int>(std::lround(bounds.height * scale)));
    if (bitmap.width == 0 || bitmap.height == 0) return bitmap;

    bitmap.argb.resize(static_cast<size_t>(bitmap.width) * bitmap.height);
    const int stride = bitmap.width * 4;
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(bitmap.argb.data()), CAIRO_FORMAT_ARGB32, bitmap.width,
        bitmap.height, stride);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_scale(cr, scale, scale);
    // The root is the screen: its frame's position does not move what it shows.
    cairo_translate(cr, -root.frame().x, -root.frame().y);
    drawView(root, cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    return bitmap;
}

Bitmap renderWindow(ui::Window& window, double scale) {
    return renderView(window, scale);
}

bool renderWindowToPng(ui::Window& window, const std::filesystem::path& png, double scale) {
    return renderWindow(window, scale).writePng(png);
}

}  // namespace render
