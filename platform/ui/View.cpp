/*
 * Keeps a tree of views, each with a frame in its superview's coordinates and bounds in its own,
 * owning its subviews through shared pointers and pointing back to its superview with a raw
 * pointer. Setters for geometry, alpha and background colour record the value drawn at that moment
 * when a Motion block is open, so the presentation getters blend from it to the model value until
 * the timing ends; layout drops what has finished. Inserting and removing subviews notifies the
 * moved view about its superview and window and asks the parent for layout, and layout repeats
 * layoutSubviews a few rounds before recursing into subviews. Hit testing walks subviews topmost
 * first through drawn geometry, and detached or destroyed views hand their gesture recognisers
 * back to the TouchRouter.
 */
#include "platform/ui/View.h"

#include <algorithm>
#include <typeinfo>

#include "platform/core/RunLoop.h"
#include "platform/core/TypeName.h"
#include "platform/ui/AnimationRecorder.h"
#include "platform/ui/Constraints.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Motion.h"
#include "platform/ui/TouchDispatch.h"
#include "platform/ui/ViewController.h"

namespace ui {

namespace {

// From a view's own coordinates to its superview's, and back.
Point toSuperview(const View& view, Point point) {
    // Example: frame origin (10,20) and bounds origin (0,5) take the point (3,7) to (3-0+10,
    // 7-5+20) = (13,22).
    return {point.x - view.bounds().x + view.frame().x, point.y - view.bounds().y + view.frame().y};
}

// Exact inverse of toSuperview: with the same view, (13,22) comes back as (3,7).
Point fromSuperview(const View& view, Point point) {
    return {point.x - view.frame().x + view.bounds().x, point.y - view.frame().y + view.bounds().y};
}

// The same with the geometry that is drawn: hit testing finds a view animated to a new place
// where the finger sees it. A transition's slide is left out, as a screen is final once it
// was pushed or presented.
Point fromSuperviewDrawn(const View& view, Point point) {
    const Rect frame = view.presentationFrame();
    const Rect bounds = view.presentationBounds();
    return {point.x - frame.x + bounds.x, point.y - frame.y + bounds.y};
}

// Share is not clamped here: 0 gives `from`, 1 gives `to`, and from 0 to 100 at 0.25 gives 25.
double mix(double from, double to, double share) {
    return from + (to - from) * share;
}

Rect mix(const Rect& from, const Rect& to, double share) {
    return {mix(from.x, to.x, share), mix(from.y, to.y, share), mix(from.width, to.width, share),
            mix(from.height, to.height, share)};
}

Point mix(Point from, Point to, double share) {
    return {mix(from.x, to.x, share), mix(from.y, to.y, share)};
}

// Every channel, alpha included, is blended on its own, straight and unpremultiplied.
Color mix(const Color& from, const Color& to, double share) {
    return {mix(from.r, to.r, share), mix(from.g, to.g, share), mix(from.b, to.b, share),
            mix(from.a, to.a, share)};
}

// One property drawn on its way from `from` to the model's value.
template <class T>
struct Animated {
    // The value drawn when the change was made; the target is always the current model value, so a
    // second change mid-way starts from wherever the first one was drawn.
    T from;
    MotionTiming timing;
};

template <class T>
T drawn(const std::optional<Animated<T>>& animated, const T& model) {
    // Example: from x 0 to model x 100 at progress 0.4 draws 40; from progress 1 on, the model
    // value itself is returned, with no rounding left over.
    if (!animated) return model;
    const double share = animated->timing.progress(Motion::now());
    return share >= 1 ? model : mix(animated->from, model, share);
}

// Walks up through superview(), which locks a weak reference, so a superview not owned by a shared
// pointer ends the walk there.
const View* rootOf(const View* view) {
    for (auto parent = view->superview(); parent; parent = parent->superview())
        view = parent.get();
    return view;
}

// Into the space above the root (the screen's, for a window): every view on the way applies.
Point toScreen(const View* view, Point point) {
    // Every view on the chain applies its own frame and bounds offset, the root's included.
    for (; view; view = view->superview().get())
        point = toSuperview(*view, point);
    return point;
}

// Collects the chain up to the root, then undoes the offsets from the root down, the reverse of
// toScreen's order.
Point fromScreen(const View* view, Point point) {
    std::vector<const View*> chain;
    for (; view; view = view->superview().get())
        chain.push_back(view);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        point = fromSuperview(**it, point);
    return point;
}

}  // namespace

// Created on the first animation and freed by forgetFinishedAnimations once nothing in it is left.
struct View::Animations {
    std::optional<Animated<Rect>> frame;
    std::optional<Animated<Rect>> bounds;
    std::optional<Animated<double>> alpha;
    std::optional<Animated<Color>> background;
    struct Transition {
        Point from, to;
        // Factors multiply the alpha in presentationOpacity; 1 leaves the opacity as it is.
        double fromFactor = 1, toFactor = 1;
        MotionTiming timing;
    };
    std::optional<Transition> transition;
    std::vector<DepartingView> departing;

    // Departing views are not counted here; hasRunningAnimations adds them.
    bool runningAt(double now) const {
        auto running = [now](const auto& animated) {
            return animated && animated->timing.isRunning(now);
        };
        return running(frame) || running(bounds) || running(alpha) || running(background) ||
               running(transition);
    }
};

View::View() {
    ns::assertMainThread("a view");
}

View::View(const Rect& frame) : frame_(frame), bounds_{0, 0, frame.width, frame.height} {
    ns::assertMainThread("a view");
}

// A view (and whatever it owns) goes on the main thread only; windows and controllers are
// views' owners, so this covers them too.
View::~View() {
    ns::assertMainThread("a view");
    // Clears the layer's back pointer so the layer never reaches a destroyed view.
    layer_->view_ = nullptr;
    for (const auto& subview : subviews_) {
        subview->superview_ = nullptr;
        // A subview that something else keeps alive has left the window with us: it hears so,
        // as on removal, and ends what it does only on screen (a carousel's turning, say).
        if (subview.use_count() > 1) subview->notifyMovedToWindow();
    }
    for (const auto& recognizer : gestureRecognizers_) {
        // Detaching first and then forgetting means the router no longer delivers the touches
        // under way to this recogniser.
        recognizer->setView(nullptr);
        TouchRouter::shared().forget(*recognizer);
    }
}

std::shared_ptr<View> View::initWithFrame(const Rect& frame) {
    return std::make_shared<View>(frame);
}

std::vector<std::string> View::shownTexts() const {
    return {};
}

void View::drawContent(cairo_t*) const {}

std::string View::accessibilityLabel() const {
    // An explicit label wins; otherwise the shown texts are joined by single spaces, so {"Save",
    // "Draft"} gives "Save Draft", and no texts give an empty string.
    if (accessibilityLabel_) return *accessibilityLabel_;
    std::string spoken;
    for (const auto& text : shownTexts())
        spoken += (spoken.empty() ? "" : " ") + text;
    return spoken;
}

std::shared_ptr<View> View::superview() const {
    // If the superview is not owned by a shared pointer, weak_from_this is empty and this gives
    // null.
    return superview_ ? superview_->weak_from_this().lock() : nullptr;
}

void View::setFrame(const Rect& frame) {
    // Captured before the model changes, so an animation starts from what was on screen.
    const auto drawnBefore = drawnGeometryIfAnimating();
    const bool resized = frame.size() != frame_.size();
    frame_ = frame;
    // Only the size is copied into the bounds; their origin stays. A pure move does not ask for
    // layout.
    bounds_.width = frame.width;
    bounds_.height = frame.height;
    if (resized) setNeedsLayout();
    animateGeometryFrom(drawnBefore);
}

void View::setBounds(const Rect& bounds) {
    const auto drawnBefore = drawnGeometryIfAnimating();
    const bool resized = bounds.size() != bounds_.size();
    // The size changes around the centre, as the frame follows the bounds.
    const Point center = frame_.center();
    bounds_ = bounds;
    frame_ = {center.x - bounds.width / 2, center.y - bounds.height / 2, bounds.width,
              bounds.height};
    if (resized) setNeedsLayout();
    animateGeometryFrom(drawnBefore);
}

void View::setCenter(Point center) {
    const auto drawnBefore = drawnGeometryIfAnimating();
    // The size is unchanged, so no layout is asked for.
    frame_.x = center.x - frame_.width / 2;
    frame_.y = center.y - frame_.height / 2;
    animateGeometryFrom(drawnBefore);
}

void View::setAlpha(double alpha) {
    // Animates only inside an open block and only for a real change, starting from the drawn alpha
    // so a running fade carries on from where it is; noteAnimationUntil tells Motion how long
    // drawing must go on.
    if (auto timing = Motion::shared().openTiming(); timing && alpha != alpha_) {
        animations().alpha = Animated<double>{presentationAlpha(), *timing};
        Motion::shared().noteAnimationUntil(timing->end());
    }
    alpha_ = alpha;
}

void View::setBackgroundColor(const Color& color) {
    // Compared with the layer's colour, which holds the model value.
    if (auto timing = Motion::shared().openTiming(); timing && color != backgroundColor()) {
        animations().background = Animated<Color>{presentationBackgroundColor(), *timing};
        Motion::shared().noteAnimationUntil(timing->end());
    }
    layer_->setBackgroundColor(color);
}

// Presentation

View::Animations& View::animations() {
    if (!animations_) animations_ = std::make_unique<Animations>();
    return *animations_;
}

std::optional<std::pair<Rect, Rect>> View::drawnGeometryIfAnimating() const {
    // Outside a block this gives nullopt, so animateGeometryFrom does nothing and the change is
    // immediate.
    if (!Motion::shared().openTiming()) return std::nullopt;
    return std::pair{presentationFrame(), presentationBounds()};
}

void View::animateGeometryFrom(const std::optional<std::pair<Rect, Rect>>& drawnBefore) {
    if (!drawnBefore) return;
    // Relies on the block still being open after the setter changed the model, as drawnBefore was
    // only taken while it was.
    const auto timing = Motion::shared().openTiming();
    const auto& [frame, bounds] = *drawnBefore;
    bool animated = false;
    // Only the rectangle that changed is animated: setCenter moves the frame alone and leaves the
    // bounds as they are.
    if (frame != frame_) {
        animations().frame = Animated<Rect>{frame, *timing};
        animated = true;
    }
    if (bounds != bounds_) {
        animations().bounds = Animated<Rect>{bounds, *timing};
        animated = true;
    }
    if (animated) Motion::shared().noteAnimationUntil(timing->end());
}

Rect View::presentationFrame() const {
    return animations_ ? drawn(animations_->frame, frame_) : frame_;
}

Rect View::presentationBounds() const {
    return animations_ ? drawn(animations_->bounds, bounds_) : bounds_;
}

double View::presentationAlpha() const {
    return animations_ ? drawn(animations_->alpha, alpha_) : alpha_;
}

Color View::presentationBackgroundColor() const {
    return animations_ ? drawn(animations_->background, layer_->backgroundColor())
                       : layer_->backgroundColor();
}

void View::addTransitionMotion(Point from, Point to, double fromFactor, double toFactor,
                               double duration) {
    // A zero or negative duration adds no motion at all.
    if (duration <= 0) return;
    const MotionTiming timing{Motion::now(), duration};
    animations().transition = Animations::Transition{from, to, fromFactor, toFactor, timing};
    Motion::shared().noteAnimationUntil(timing.end());
}

Point View::presentationOffset() const {
    if (!animations_ || !animations_->transition) return {};
    const auto& transition = *animations_->transition;
    const double now = Motion::now();
    // Once the timing has ended the offset is zero, even before layout forgets the transition.
    if (!transition.timing.isRunning(now)) return {};
    return mix(transition.from, transition.to, transition.timing.progress(now));
}

double View::presentationOpacity() const {
    const double alpha = presentationAlpha();
    if (!animations_ || !animations_->transition) return alpha;
    const auto& transition = *animations_->transition;
    const double now = Motion::now();
    if (!transition.timing.isRunning(now)) return alpha;
    // Example: alpha 0.8 with factors 0 to 1 at progress 0.5 draws 0.8 × 0.5 = 0.4.
    return alpha *
           mix(transition.fromFactor, transition.toFactor, transition.timing.progress(now));
}

void View::keepDrawingRemovedView(const std::shared_ptr<View>& view, size_t index,
                                  double seconds) {
    // Only for a view already out of the tree and a positive time; an earlier entry for the same
    // view is replaced, so its deadline starts over.
    if (!view || seconds <= 0 || view->superview_) return;
    auto& departing = animations().departing;
    std::erase_if(departing, [&](const auto& kept) { return kept.view == view; });
    const double until = Motion::now() + seconds;
    departing.push_back({view, index, until});
    Motion::shared().noteAnimationUntil(until);
}

std::vector<View::DepartingView> View::departingViews() const {
    std::vector<DepartingView> shown;
    if (!animations_ || animations_->departing.empty()) return shown;
    const double now = Motion::now();
    for (const auto& kept : animations_->departing) {
        // Expired entries are filtered out here but stay stored until forgetFinishedAnimations.
        if (now < kept.until) shown.push_back(kept);
    }
    return shown;
}

bool View::hasRunningAnimations() const {
    if (!animations_) return false;
    const double now = Motion::now();
    if (animations_->runningAt(now)) return true;
    return std::any_of(animations_->departing.begin(), animations_->departing.end(),
                       [now](const auto& kept) { return now < kept.until; });
}

void View::forgetFinishedAnimations() {
    const double now = Motion::now();
    // Requires animations_ to exist; layoutIfNeeded checks that before calling.
    auto& running = *animations_;
    auto forget = [now](auto& animated) {
        if (animated && !animated->timing.isRunning(now)) animated.reset();
    };
    forget(running.frame);
    forget(running.bounds);
    forget(running.alpha);
    forget(running.background);
    forget(running.transition);
    std::erase_if(running.departing, [now](const auto& kept) { return now >= kept.until; });
    if (!running.frame && !running.bounds && !running.alpha && !running.background &&
        !running.transition && running.departing.empty()) {
        // Freeing the struct lets the presentation getters return the model values directly.
        animations_.reset();
    }
}

Color View::tintColor() const {
    // The first explicit tint on the way up wins; without one, the fixed default colour is
    // returned.
    for (const View* view = this; view; view = view->superview_) {
        if (view->tintColor_) return *view->tintColor_;
    }
    return Color::rgb(0, 122, 255);
}

void View::setTintColor(const Color& color) {
    tintColor_ = color;
    // Only the views that inherit from here see a change.
    std::vector<View*> pending{this};
    while (!pending.empty()) {
        View* view = pending.back();
        pending.pop_back();
        view->tintColorDidChange();
        for (const auto& subview : view->subviews_) {
            // A subview with its own tint is skipped along with its whole subtree; the explicit
            // stack walks the tree without recursion.
            if (!subview->tintColor_) pending.push_back(subview.get());
        }
    }
}

// Hierarchy

void View::addSubview(const std::shared_ptr<View>& view) {
    insertSubview(view, subviews_.size());
}

void View::insertSubview(const std::shared_ptr<View>& view, size_t index) {
    ns::assertMainThread("a view");
    // Null is ignored, and so is a view that is this one or one of its ancestors, which would make
    // a cycle.
    if (!view || isDescendantOfView(view.get())) return;
    if (view->superview_ == this) {
        // Moving within the same superview only changes the order.
        auto it = std::find(subviews_.begin(), subviews_.end(), view);
        const size_t from = static_cast<size_t>(it - subviews_.begin());
        subviews_.erase(it);
        // The index counts positions before removal: moving b to 3 in [a,b,c,d] removes it,
        // inserts it at 2 and gives [a,c,b,d]; index 4 clamps to the end.
        const size_t to = std::min(index > from ? index - 1 : index, subviews_.size());
        subviews_.insert(subviews_.begin() + to, view);
        return;
    }
    // Leaving another superview first lets that one hear of the removal.
    if (view->superview_) view->removeFromSuperview();
    // Back in the model: no longer drawn as leaving.
    if (animations_) {
        std::erase_if(animations_->departing, [&](const auto& kept) { return kept.view == view; });
    }
    // Taken before insertion, so the window notification goes out only when the window really
    // changes.
    const auto oldWindow = view->window();
    // An index past the end appends.
    subviews_.insert(subviews_.begin() + std::min(index, subviews_.size()), view);
    view->superview_ = this;
    setNeedsLayout();
    view->didMoveToSuperview();
    didAddSubview(view);
    if (view->window() != oldWindow) view->notifyMovedToWindow();
}

void View::removeFromSuperview() {
    View* parent = superview_;
    if (!parent) return;
    // The superview may hold the last reference.
    auto self = weak_from_this().lock();
    const auto oldWindow = window();
    parent->willRemoveSubview(self);
    std::erase_if(parent->subviews_, [this](const auto& view) { return view.get() == this; });
    superview_ = nullptr;
    parent->setNeedsLayout();
    didMoveToSuperview();
    // After removal window() is null, so only a view that had a window hears of it.
    if (oldWindow) notifyMovedToWindow();
}

void View::bringSubviewToFront(const std::shared_ptr<View>& view) {
    // Only direct subviews; both go through insertSubview's reordering branch.
    if (view && view->superview_ == this) insertSubview(view, subviews_.size());
}

void View::sendSubviewToBack(const std::shared_ptr<View>& view) {
    if (view && view->superview_ == this) insertSubview(view, 0);
}

bool View::isDescendantOfView(const View* ancestor) const {
    if (!ancestor) return false;
    for (const View* view = this; view; view = view->superview_) {
        if (view == ancestor) return true;
    }
    return false;
}

std::shared_ptr<View> View::viewWithTag(int tag) {
    // Depth first, this view before its subviews; the first match wins.
    if (tag_ == tag) return weak_from_this().lock();
    for (const auto& subview : subviews_) {
        if (auto found = subview->viewWithTag(tag)) return found;
    }
    return nullptr;
}

std::shared_ptr<Window> View::window() const {
    auto parent = superview();
    // The answer comes from the root's window(); a view with no superview gives null here.
    return parent ? parent->window() : nullptr;
}

void View::notifyMovedToWindow() {
    didMoveToWindow();
    // A copy, since didMoveToWindow may change the subviews.
    const auto subviews = subviews_;
    for (const auto& subview : subviews)
        subview->notifyMovedToWindow();
}

// Layout

void View::layoutIfNeeded() {
    // Finished animations are dropped before layout, so presentation values fall back to the
    // model.
    if (animations_) forgetFinishedAnimations();
    // A view that makes constraints on its subviews in its own layoutSubviews (after the base
    // solved the old ones) asks for layout again; a few rounds settle it.
    constexpr int kMaximumRounds = 4;
    for (int round = 0; needsLayout_ && round < kMaximumRounds; ++round) {
        // Cleared before layoutSubviews, so a request made during it starts another round; after
        // the rounds run out the flag stays set for the next call.
        needsLayout_ = false;
        layoutSubviews();
    }
    // Laying out a subview may add or remove subviews.
    const auto subviews = subviews_;
    for (const auto& subview : subviews)
        subview->layoutIfNeeded();
}

void View::layoutSubviews() {
    solveConstraints(*this);
}

Size View::sizeThatFits(Size) const {
    return bounds_.size();
}

void View::sizeToFit() {
    // The base sizeThatFits gives the current size, so on a plain View this keeps the size; the
    // origin always stays.
    const Size size = sizeThatFits(bounds_.size());
    setFrame({frame_.x, frame_.y, size.width, size.height});
}

Size View::intrinsicContentSize() const {
    return {-1, -1};
}

void View::invalidateIntrinsicContentSize() {
    // The superview is asked, as makeConstraints does, since it solves the constraints that place
    // this view.
    if (auto parent = superview()) parent->setNeedsLayout();
}

void View::makeConstraints(const std::function<void(ConstraintMaker&)>& make) {
    ConstraintMaker maker;
    make(maker);
    if (!constraints_) constraints_ = std::make_unique<ConstraintSet>();
    bool changed = false;
    // `|| changed` comes second so set() still runs for every constraint after the first change.
    for (const Constraint& constraint : maker.made())
        changed = constraints_->set(constraint) || changed;
    // Remaking the same constraints on every layout pass must not ask for another pass.
    if (auto parent = superview(); parent && changed) parent->setNeedsLayout();
}

// Coordinates

Point View::convertPointToView(Point point, const View* view) const {
    // Goes through the common space above the root; a null target means the root.
    const Point screen = toScreen(this, point);
    return fromScreen(view ? view : rootOf(this), screen);
}

Rect View::convertRectToView(const Rect& rect, const View* view) const {
    const Point origin = convertPointToView(rect.origin(), view);
    // Only the origin is converted; the size is kept as it is.
    return {origin.x, origin.y, rect.width, rect.height};
}

Point View::convertPointFromView(Point point, const View* view) const {
    // The other view does the conversion towards this one.
    const View* from = view ? view : rootOf(this);
    return from->convertPointToView(point, this);
}

// Touches

std::shared_ptr<View> View::hitTest(Point point) {
    // Where it is drawn, but whether it takes touches at all is the model's: a view fading in
    // takes them from the start.
    if (hidden_ || !userInteractionEnabled_ || alpha_ <= 0.01) return nullptr;
    if (!pointInside(point)) return nullptr;
    // Topmost first; a copy, since nothing here should see the list change under it.
    const auto subviews = subviews_;
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
        // Each subview gets the point in its own drawn coordinates; the first hit wins, else this
        // view. Since pointInside checks drawn bounds, a subview outside its parent's bounds
        // cannot be hit.
        if (auto hit = (*it)->hitTest(fromSuperviewDrawn(**it, point))) return hit;
    }
    return weak_from_this().lock();
}

bool View::pointInside(Point point) const {
    return presentationBounds().contains(point);
}

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    if (!recognizer) return;
    // Taken from another view first; adding it again to this view changes nothing.
    if (auto previous = recognizer->view(); previous && previous.get() != this) {
        previous->removeGestureRecognizer(recognizer);
    }
    if (std::find(gestureRecognizers_.begin(), gestureRecognizers_.end(), recognizer) !=
        gestureRecognizers_.end()) {
        return;
    }
    gestureRecognizers_.push_back(recognizer);
    recognizer->setView(this);
}

void View::removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    auto it = std::find(gestureRecognizers_.begin(), gestureRecognizers_.end(), recognizer);
    if (it == gestureRecognizers_.end()) return;
    gestureRecognizers_.erase(it);
    recognizer->setView(nullptr);
    // Forgotten after detaching, which resets it and drops it from the touches under way.
    TouchRouter::shared().forget(*recognizer);
}

bool View::endEditing(bool force) {
    // Searches only this subtree; true when nothing there is first responder. `force` picks the
    // forcible resignation.
    auto responder = findFirstResponder(weak_from_this().lock());
    if (!responder) return true;
    return force ? responder->resignFirstResponderForcibly() : responder->resignFirstResponder();
}

// Animations

void View::animateWithDuration(double duration, const std::function<void()>& animations,
                               std::function<void(bool)> completion) {
    // Recorded even for a zero duration.
    AnimationRecorder::shared().record({"animate", "", "", duration});
    if (animations) {
        auto& motion = Motion::shared();
        // With a zero duration no block opens, so the setters change at once and the completion
        // runs straight away.
        if (duration > 0) motion.openBlock({Motion::now(), duration});
        animations();
        if (duration > 0) motion.closeBlock();
    }
    if (!completion) return;
    if (duration <= 0) {
        completion(true);
        return;
    }
    // Runs on the main run loop after the duration and is always passed true.
    ns::RunLoop::main().performAfterDelay(
        duration, [completion = std::move(completion)] { completion(true); });
}

// Responder chain

std::shared_ptr<Responder> View::nextResponder() const {
    // A view's controller comes before its superview in the chain.
    if (auto controller = viewController()) return controller;
    return superview();
}

std::string View::className() const {
    return ns::demangledTypeName(typeid(*this));
}

std::shared_ptr<View> findFirstResponder(const std::shared_ptr<View>& root) {
    if (!root) return nullptr;
    // Depth first, the root before its subviews; the first one found is returned.
    if (root->isFirstResponder()) return root;
    for (const auto& subview : root->subviews()) {
        if (auto found = findFirstResponder(subview)) return found;
    }
    return nullptr;
}

}  // namespace ui
