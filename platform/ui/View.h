#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Responder.h"

typedef struct _cairo cairo_t;

namespace ui {

class ConstraintSet;
class ConstraintMaker;
class GestureRecognizer;
class ViewController;
class Window;

// What a view does with the touches that reach it (see `View::touchHandling`).
enum class TouchHandling {
    // Passes them up the responder chain: plain views, labels, images.
    PassesOn,
    // Acts on them: an enabled control.
    Handles,
    // Keeps them and does nothing: a disabled control.
    Swallows,
};

// How a view's content (an image) fills its bounds.
enum class ContentMode { ScaleToFill, ScaleAspectFit, ScaleAspectFill, Center };

// The base of every visible element. A view owns its subviews (in z-order, last on top) and
// knows its superview without owning it. Frames are in the superview's coordinates; the bounds
// origin shifts the content (a scroll view's offset is its bounds origin).
//
// Layout is deterministic: `setNeedsLayout` marks a view, and `layoutIfNeeded` runs
// `layoutSubviews` on marked views top-down. The application lays out every window after each
// pass of the main loop, and the renderer and the driver lay out before they look. The base
// `layoutSubviews` solves the constraints that were made on the subviews.
class View : public Responder, public std::enable_shared_from_this<View> {
  public:
    View();
    explicit View(const Rect& frame);
    ~View() override;

    // The plain initialiser with a frame; subclasses give their own `initWithFrame`.
    static std::shared_ptr<View> initWithFrame(const Rect& frame);

    // What a view of this kind is. Every kind describes itself here, in its own class, so a new
    // kind of view is one file: the screen reader, the driver, the renderer and the touch
    // dispatch only ask these.
    //
    // The texts the view itself shows (not its subviews'), in reading order: what the screen
    // reader reads and the driver finds the view by. None for a plain view.
    virtual std::vector<std::string> shownTexts() const;
    // Draws what the view shows beyond what every view has (background, corners, border,
    // clipping and subviews, which the renderer draws): into its own box, origin at its
    // top-left corner (not moved by the bounds origin), size of its bounds. Nothing for a
    // plain view.
    virtual void drawContent(cairo_t* cr) const;
    // Whether touches that reach the view stop here. A view that overrides the touch handlers
    // to act on them answers Handles; the default passes them on.
    virtual TouchHandling touchHandling() const { return TouchHandling::PassesOn; }
    // Asked, for a touch on this view or inside it, before a recogniser of an ancestor begins:
    // false keeps the touch here and the recogniser fails. A button keeps its tap from an
    // ancestor's single tap this way.
    virtual bool allowsGestureRecognizerOfAncestor(const GestureRecognizer&) const { return true; }

    // Accessibility: an identifier for scripts and tests that users never see ("#login" finds
    // it), and the label a screen reader speaks, by default the shown texts joined by spaces.
    const std::string& accessibilityIdentifier() const { return accessibilityIdentifier_; }
    void setAccessibilityIdentifier(std::string identifier) {
        accessibilityIdentifier_ = std::move(identifier);
    }
    std::string accessibilityLabel() const;
    void setAccessibilityLabel(std::string label) { accessibilityLabel_ = std::move(label); }
    bool hasOwnAccessibilityLabel() const { return accessibilityLabel_.has_value(); }
    // The view and its subviews are hidden from the screen reader (they are still drawn and
    // touched): a button hides its title label, whose text it reads as its own.
    bool accessibilityElementsHidden() const { return accessibilityElementsHidden_; }
    void setAccessibilityElementsHidden(bool hidden) { accessibilityElementsHidden_ = hidden; }

    // Geometry
    const Rect& frame() const { return frame_; }
    virtual void setFrame(const Rect& frame);
    Rect bounds() const { return bounds_; }
    virtual void setBounds(const Rect& bounds);
    Point center() const { return frame_.center(); }
    void setCenter(Point center);

    // Look
    const Color& backgroundColor() const { return layer_->backgroundColor(); }
    void setBackgroundColor(const Color& color);
    double alpha() const { return alpha_; }
    void setAlpha(double alpha);
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden) { hidden_ = hidden; }
    bool clipsToBounds() const { return layer_->masksToBounds(); }
    void setClipsToBounds(bool clips) { layer_->setMasksToBounds(clips); }
    // The view's own layer, made with it (see Layer.h).
    Layer& layer() { return *layer_; }
    const Layer& layer() const { return *layer_; }
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode mode) { contentMode_ = mode; }
    // The tint is inherited: a view without its own takes its superview's, and the root the
    // platform's blue RGB(0,122,255).
    Color tintColor() const;
    void setTintColor(const Color& color);

    // Interaction
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // Hierarchy
    // Subviews may be added in a subclass's constructor; the superview is known from the moment
    // the constructed view is owned by a shared_ptr.
    std::shared_ptr<View> superview() const;
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    void addSubview(const std::shared_ptr<View>& view);
    void insertSubview(const std::shared_ptr<View>& view, size_t index);
    void removeFromSuperview();
    void bringSubviewToFront(const std::shared_ptr<View>& view);
    void sendSubviewToBack(const std::shared_ptr<View>& view);
    bool isDescendantOfView(const View* ancestor) const;
    std::shared_ptr<View> viewWithTag(int tag);
    // The window this view is in, if any (the root of its superview chain).
    virtual std::shared_ptr<Window> window() const;

    // The controller whose view this is (set when a controller loads its view).
    std::shared_ptr<ViewController> viewController() const { return viewController_.lock(); }
    void setViewController(const std::weak_ptr<ViewController>& controller) {
        viewController_ = controller;
    }

    // Layout
    void setNeedsLayout() { needsLayout_ = true; }
    bool needsLayout() const { return needsLayout_; }
    void layoutIfNeeded();
    virtual void layoutSubviews();
    // The base answers the current size.
    virtual Size sizeThatFits(Size size) const;
    void sizeToFit();
    // The size the content asks for when constraints leave the size open; -1 on an axis
    // without one (the base). Labels, images and buttons have one.
    virtual Size intrinsicContentSize() const;
    // The content's own size changed: the superview solves this view's constraints again.
    void invalidateIntrinsicContentSize();

    // Constraints made with the layout helper (see Constraints.h). Making a constraint on an
    // attribute that already has one replaces it, so screens may remake them on every pass.
    void makeConstraints(const std::function<void(ConstraintMaker&)>& make);
    ConstraintSet* constraints() const { return constraints_.get(); }

    // Coordinates: `nullptr` means the window's coordinates.
    Point convertPointToView(Point point, const View* view) const;
    Rect convertRectToView(const Rect& rect, const View* view) const;
    Point convertPointFromView(Point point, const View* view) const;

    // Touches: the deepest visible, interaction-enabled view under `point` (own coordinates)
    // that lies inside all its ancestors' bounds, or nullptr.
    virtual std::shared_ptr<View> hitTest(Point point);
    virtual bool pointInside(Point point) const;

    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const {
        return gestureRecognizers_;
    }

    // Ends editing in this view and its subviews: the first responder among them resigns.
    bool endEditing(bool force);

    // Timed animations: the final values are set at once, so a getter reads them right after
    // the call; `completion(true)` runs after `duration` on the main loop's clock (at once for
    // 0). What is drawn moves: every frame, bounds (so a scroll view's content offset), centre,
    // alpha and background colour changed inside `animations` is drawn going from what was
    // drawn before to the new value over `duration` on the default ease-in-out curve (see the
    // presentation values below). Every call is recorded.
    static void animateWithDuration(double duration, const std::function<void()>& animations,
                                    std::function<void(bool)> completion = nullptr);

    // Presentation values: what is drawn now, on the main loop's clock. The renderer, hit
    // testing and snapshots use them; without an animation in flight they are the model's.
    Rect presentationFrame() const;
    Rect presentationBounds() const;
    double presentationAlpha() const;
    Color presentationBackgroundColor() const;
    // A move that is only drawn, as the platform's transitions make: the view is drawn shifted
    // by an offset going from `from` to `to` and its alpha multiplied by a factor going from
    // `fromFactor` to `toFactor` over `duration` on the default curve. It replaces the one
    // before; once over it leaves no trace.
    void addTransitionMotion(Point from, Point to, double fromFactor, double toFactor,
                             double duration);
    // The transition's shift and the alpha drawn (the presentation alpha times its factor).
    Point presentationOffset() const;
    double presentationOpacity() const;
    // A subview taken out (a screen that a transition removes) that is still drawn for
    // `seconds`, at its last frame and at draw position `index` among the subviews (0: below
    // all, their count: above all). It is only drawn: neither touched nor found. A view added
    // back here is no longer drawn as departing.
    struct DepartingView {
        std::shared_ptr<View> view;
        size_t index = 0;
        double until = 0;
    };
    void keepDrawingRemovedView(const std::shared_ptr<View>& view, size_t index, double seconds);
    // Those still to be drawn now.
    std::vector<DepartingView> departingViews() const;
    // Whether anything of this view (not its subviews) is still drawn moving.
    bool hasRunningAnimations() const;

    // Responder chain: the controller of this view, else the superview.
    std::shared_ptr<Responder> nextResponder() const override;

    // The dynamic class's name, namespaces included ("ui::Button", "LoginView"), for tree
    // descriptions.
    std::string className() const;

  protected:
    // `endEditing(true)`: resign even where the delegate would keep the focus.
    virtual bool resignFirstResponderForcibly() { return resignFirstResponder(); }

    // Hooks for subclasses.
    virtual void didMoveToSuperview() {}
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(const std::shared_ptr<View>&) {}
    // The tint this view shows changed (its own, or the inherited one).
    virtual void tintColorDidChange() {}
    virtual void willRemoveSubview(const std::shared_ptr<View>&) {}

  private:
    struct Animations;
    void notifyMovedToWindow();
    Animations& animations();
    // After a geometry change: animates from what was drawn when a block is open.
    void animateGeometryFrom(const std::optional<std::pair<Rect, Rect>>& drawn);
    std::optional<std::pair<Rect, Rect>> drawnGeometryIfAnimating() const;
    // Forgets animations that are over (called from layout, which runs after every pass).
    void forgetFinishedAnimations();

    Rect frame_;
    Rect bounds_;
    double alpha_ = 1;
    bool hidden_ = false;
    bool userInteractionEnabled_ = true;
    bool needsLayout_ = true;
    int tag_ = 0;
    std::string accessibilityIdentifier_;
    std::optional<std::string> accessibilityLabel_;
    bool accessibilityElementsHidden_ = false;
    // Shared so that sublayers can find it as their superlayer; it forgets the view when the
    // view goes.
    std::shared_ptr<Layer> layer_{new Layer(this)};
    ContentMode contentMode_ = ContentMode::ScaleToFill;
    std::optional<Color> tintColor_;
    // Not owning: the superview owns this view and clears the pointer when it goes.
    View* superview_ = nullptr;
    std::vector<std::shared_ptr<View>> subviews_;
    std::weak_ptr<ViewController> viewController_;
    std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers_;
    std::unique_ptr<ConstraintSet> constraints_;
    // Only while something is drawn moving.
    std::unique_ptr<Animations> animations_;
};

// The first responder in the tree under `root` (depth-first, `root` included), or nullptr.
std::shared_ptr<View> findFirstResponder(const std::shared_ptr<View>& root);

}  // namespace ui
