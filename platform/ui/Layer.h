#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/AnimationRecorder.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

typedef struct _cairo cairo_t;

namespace ui {

class View;

// A transition added to a layer ("cube" from "fromRight" over 0.5 s, "fade", ...). Its content
// change is shown at once; the transition is kept so that tests can see what was asked.
struct Transition {
    std::string type;
    std::string subtype;
    double duration = 0;
    bool operator==(const Transition&) const = default;
};

// What is drawn of a view, or of a box of its own: background, corners, border, clipping, the
// animations added to it, and layers of its own above it.
//
// Every view has one layer, made with it and living as long as it (`View::layer`); its frame,
// bounds and background are the view's, and what it shows is the view's content and
// subviews. A free layer (`Layer::layer()` or a subclass's own) has a frame of its own and
// shows what `drawInContext` draws.
//
// Sublayers are free layers added with `addSublayer`, in z-order (last on top), with frames in
// the superlayer's coordinates (a view's bounds origin scrolls them with its content). They are
// drawn above the layer's own content: for a view's layer, above the view's content and all
// its subviews, and below its border, which is drawn last; they are clipped with the content
// when the layer masks to its bounds. A superlayer owns its sublayers.
//
// Drawing is done afresh each time the layer is rendered, at the scale of what it is rendered
// into. `setNeedsDisplay` records that the layer asked for a redraw; drawing it clears that.
// Everything runs on the main loop.
class Layer : public std::enable_shared_from_this<Layer> {
  public:
    // A free layer: empty frame, clear background, contents scale 1.
    static std::shared_ptr<Layer> layer();

    Layer();
    virtual ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    // The view whose layer this is, or nullptr for a free layer.
    View* view() const { return view_; }

    // Geometry, in the superlayer's coordinates (for a view's layer: the view's frame).
    Rect frame() const;
    void setFrame(const Rect& frame);
    // Own coordinates: origin 0, 0 for a free layer (a view's bounds for a view's layer).
    Rect bounds() const;

    const Color& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const Color& color) { backgroundColor_ = color; }
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius) { cornerRadius_ = radius; }
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double width) { borderWidth_ = width; }
    const Color& borderColor() const { return borderColor_; }
    void setBorderColor(const Color& color) { borderColor_ = color; }
    bool masksToBounds() const { return masksToBounds_; }
    void setMasksToBounds(bool masks) { masksToBounds_ = masks; }
    // Device pixels per point the content is meant for; the drawing itself follows the scale
    // of what the layer is rendered into.
    double contentsScale() const { return contentsScale_; }
    void setContentsScale(double scale) { contentsScale_ = scale; }

    // Hierarchy. Adding puts the layer on top, taking it from its former superlayer first.
    // A view's layer, the layer itself and its own superlayers cannot become sublayers: such an
    // add does nothing.
    void addSublayer(const std::shared_ptr<Layer>& sublayer);
    void removeFromSuperlayer();
    std::shared_ptr<Layer> superlayer() const;
    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }

    // Redraws. Only a free layer draws content of its own; a view's layer asks its view.
    void setNeedsDisplay() { needsDisplay_ = true; }
    bool needsDisplay() const { return needsDisplay_; }
    // The layer's own content, in its own coordinates (origin at its top-left corner, size of
    // its bounds). Nothing for a plain layer.
    virtual void drawInContext(cairo_t* cr) const;
    // Draws the content (`drawInContext`) and records that the asked-for redraw was done.
    void display(cairo_t* cr) const;

    // Draws the layer with all it shows (background, content, sublayers, border; for a view's
    // layer the view's content and subviews too) into `cr`, whose user space is the layer's
    // own coordinates.
    void renderInContext(cairo_t* cr) const;

    void addAnimation(const Transition& transition, const std::string& key) {
        animations_.emplace_back(key, transition);
        AnimationRecorder::shared().record(
            {"transition", transition.type, transition.subtype, transition.duration});
    }
    const std::vector<std::pair<std::string, Transition>>& animations() const {
        return animations_;
    }
    void removeAllAnimations() { animations_.clear(); }

  private:
    friend class View;
    // A view's layer; the view tells it when it goes.
    explicit Layer(View* view) : view_(view) {}

    View* view_ = nullptr;
    Rect frame_;
    Color backgroundColor_;
    double cornerRadius_ = 0;
    double borderWidth_ = 0;
    Color borderColor_ = Color::black();
    bool masksToBounds_ = false;
    double contentsScale_ = 1;
    mutable bool needsDisplay_ = false;
    // Not owning: the superlayer owns this layer and clears the pointer when it goes.
    Layer* superlayer_ = nullptr;
    std::vector<std::shared_ptr<Layer>> sublayers_;
    std::vector<std::pair<std::string, Transition>> animations_;
};

}  // namespace ui
