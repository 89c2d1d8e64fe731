#include "platform/ui/View.h"

#include <algorithm>
#include <typeinfo>

#include "platform/core/RunLoop.h"
#include "platform/core/TypeName.h"
#include "platform/ui/AnimationRecorder.h"
#include "platform/ui/Constraints.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/TouchDispatch.h"
#include "platform/ui/ViewController.h"

namespace ui {

namespace {

// From a view's own coordinates to its superview's, and back.
Point toSuperview(const View& view, Point point) {
    return {point.x - view.bounds().x + view.frame().x, point.y - view.bounds().y + view.frame().y};
}

Point fromSuperview(const View& view, Point point) {
    return {point.x - view.frame().x + view.bounds().x, point.y - view.frame().y + view.bounds().y};
}

const View* rootOf(const View* view) {
    for (auto parent = view->superview(); parent; parent = parent->superview())
        view = parent.get();
    return view;
}

// Into the space above the root (the screen's, for a window): every view on the way applies.
Point toScreen(const View* view, Point point) {
    for (; view; view = view->superview().get())
        point = toSuperview(*view, point);
    return point;
}

Point fromScreen(const View* view, Point point) {
    std::vector<const View*> chain;
    for (; view; view = view->superview().get())
        chain.push_back(view);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        point = fromSuperview(**it, point);
    return point;
}

}  // namespace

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
    layer_->view_ = nullptr;
    for (const auto& subview : subviews_) {
        subview->superview_ = nullptr;
        // A subview that something else keeps alive has left the window with us: it hears so,
        // as on removal, and ends what it does only on screen (a carousel's turning, say).
        if (subview.use_count() > 1) subview->notifyMovedToWindow();
    }
    for (const auto& recognizer : gestureRecognizers_) {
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
    if (accessibilityLabel_) return *accessibilityLabel_;
    std::string spoken;
    for (const auto& text : shownTexts())
        spoken += (spoken.empty() ? "" : " ") + text;
    return spoken;
}

std::shared_ptr<View> View::superview() const {
    return superview_ ? superview_->weak_from_this().lock() : nullptr;
}

void View::setFrame(const Rect& frame) {
    const bool resized = frame.size() != frame_.size();
    frame_ = frame;
    bounds_.width = frame.width;
    bounds_.height = frame.height;
    if (resized) setNeedsLayout();
}

void View::setBounds(const Rect& bounds) {
    const bool resized = bounds.size() != bounds_.size();
    // The size changes around the centre, as the frame follows the bounds.
    const Point center = frame_.center();
    bounds_ = bounds;
    frame_ = {center.x - bounds.width / 2, center.y - bounds.height / 2, bounds.width,
              bounds.height};
    if (resized) setNeedsLayout();
}

void View::setCenter(Point center) {
    frame_.x = center.x - frame_.width / 2;
    frame_.y = center.y - frame_.height / 2;
}

Color View::tintColor() const {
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
    if (!view || isDescendantOfView(view.get())) return;
    if (view->superview_ == this) {
        // Moving within the same superview only changes the order.
        auto it = std::find(subviews_.begin(), subviews_.end(), view);
        const size_t from = static_cast<size_t>(it - subviews_.begin());
        subviews_.erase(it);
        const size_t to = std::min(index > from ? index - 1 : index, subviews_.size());
        subviews_.insert(subviews_.begin() + to, view);
        return;
    }
    if (view->superview_) view->removeFromSuperview();
    const auto oldWindow = view->window();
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
    if (oldWindow) notifyMovedToWindow();
}

void View::bringSubviewToFront(const std::shared_ptr<View>& view) {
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
    if (tag_ == tag) return weak_from_this().lock();
    for (const auto& subview : subviews_) {
        if (auto found = subview->viewWithTag(tag)) return found;
    }
    return nullptr;
}

std::shared_ptr<Window> View::window() const {
    auto parent = superview();
    return parent ? parent->window() : nullptr;
}

void View::notifyMovedToWindow() {
    didMoveToWindow();
    const auto subviews = subviews_;
    for (const auto& subview : subviews)
        subview->notifyMovedToWindow();
}

// Layout

void View::layoutIfNeeded() {
    // A view that makes constraints on its subviews in its own layoutSubviews (after the base
    // solved the old ones) asks for layout again; a few rounds settle it.
    constexpr int kMaximumRounds = 4;
    for (int round = 0; needsLayout_ && round < kMaximumRounds; ++round) {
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
    const Size size = sizeThatFits(bounds_.size());
    setFrame({frame_.x, frame_.y, size.width, size.height});
}

Size View::intrinsicContentSize() const {
    return {-1, -1};
}

void View::invalidateIntrinsicContentSize() {
    if (auto parent = superview()) parent->setNeedsLayout();
}

void View::makeConstraints(const std::function<void(ConstraintMaker&)>& make) {
    ConstraintMaker maker;
    make(maker);
    if (!constraints_) constraints_ = std::make_unique<ConstraintSet>();
    bool changed = false;
    for (const Constraint& constraint : maker.made())
        changed = constraints_->set(constraint) || changed;
    // Remaking the same constraints on every layout pass must not ask for another pass.
    if (auto parent = superview(); parent && changed) parent->setNeedsLayout();
}

// Coordinates

Point View::convertPointToView(Point point, const View* view) const {
    const Point screen = toScreen(this, point);
    return fromScreen(view ? view : rootOf(this), screen);
}

Rect View::convertRectToView(const Rect& rect, const View* view) const {
    const Point origin = convertPointToView(rect.origin(), view);
    return {origin.x, origin.y, rect.width, rect.height};
}

Point View::convertPointFromView(Point point, const View* view) const {
    const View* from = view ? view : rootOf(this);
    return from->convertPointToView(point, this);
}

// Touches

std::shared_ptr<View> View::hitTest(Point point) {
    if (hidden_ || !userInteractionEnabled_ || alpha_ <= 0.01) return nullptr;
    if (!pointInside(point)) return nullptr;
    // Topmost first; a copy, since nothing here should see the list change under it.
    const auto subviews = subviews_;
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
        if (auto hit = (*it)->hitTest(fromSuperview(**it, point))) return hit;
    }
    return weak_from_this().lock();
}

bool View::pointInside(Point point) const {
    return bounds_.contains(point);
}

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    if (!recognizer) return;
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
    TouchRouter::shared().forget(*recognizer);
}

bool View::endEditing(bool force) {
    auto responder = findFirstResponder(weak_from_this().lock());
    if (!responder) return true;
    return force ? responder->resignFirstResponderForcibly() : responder->resignFirstResponder();
}

// Animations

void View::animateWithDuration(double duration, const std::function<void()>& animations,
                               std::function<void(bool)> completion) {
    AnimationRecorder::shared().record({"animate", "", "", duration});
    if (animations) animations();
    if (!completion) return;
    if (duration <= 0) {
        completion(true);
        return;
    }
    ns::RunLoop::main().performAfterDelay(
        duration, [completion = std::move(completion)] { completion(true); });
}

// Responder chain

std::shared_ptr<Responder> View::nextResponder() const {
    if (auto controller = viewController()) return controller;
    return superview();
}

std::string View::className() const {
    return ns::demangledTypeName(typeid(*this));
}

std::shared_ptr<View> findFirstResponder(const std::shared_ptr<View>& root) {
    if (!root) return nullptr;
    if (root->isFirstResponder()) return root;
    for (const auto& subview : root->subviews()) {
        if (auto found = findFirstResponder(subview)) return found;
    }
    return nullptr;
}

}  // namespace ui
