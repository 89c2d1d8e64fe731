/*
 * Holds what the pull-to-refresh header and the load-more footer share: a state label whose text
 * follows a per-state title table, an indicator drawn as an arrow or a spinner, attachment to a
 * scroll view as both subview and scroll observer, and deferred running of the refreshing action.
 * Subclasses change state through setState, which bumps a generation counter;
 * executeRefreshingCallback posts the action to the main loop tagged with that count, so a run
 * scheduled for an older state is dropped. The ScrollViewRefresh functions find an installed
 * control by its type among the scroll view's subviews and detach any earlier one before attaching
 * a new one.
 */
#include "platform/ui/RefreshControl.h"

#include <cairo.h>

#include <algorithm>

#include "platform/core/RunLoop.h"
#include "platform/text/TextLayout.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/RefreshFooter.h"
#include "platform/ui/RefreshHeader.h"

namespace ui {

namespace {

const Color kTextGrey = Color::rgb(128, 128, 128);

// Returns the first subview whose dynamic type is Component or derives from it, so a second
// control of the same type would not be found.
template <class Component>
std::shared_ptr<Component> installed(const ScrollView& scrollView) {
    for (const auto& subview : scrollView.subviews()) {
        if (auto component = std::dynamic_pointer_cast<Component>(subview)) return component;
    }
    return nullptr;
}

template <class Component>
void install(const std::shared_ptr<ScrollView>& scrollView,
             const std::shared_ptr<Component>& component) {
    if (!scrollView) return;
    auto previous = installed<Component>(*scrollView);
    // Installing the control that is already there, or nullptr when none is installed, does
    // nothing.
    if (previous == component) return;
    // The old control is detached first, so it stops observing and leaves the subviews before the
    // new one comes in.
    if (previous) previous->attachTo(nullptr);
    if (component) component->attachTo(scrollView);
}

}  // namespace

void RefreshIndicator::drawContent(cairo_t* cr) const {
    const Rect box = contentBox(*this);
    // The picture is square, sized by the shorter side of the box.
    const double size = std::min(box.width, box.height);
    if (mode_ == Mode::None || size <= 0) return;
    const Point centre = box.center();
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    if (mode_ == Mode::Spinning) {
        // The leading spoke comes from the main loop's current time, so the wheel turns only as it
        // is redrawn at later times.
        drawSpinner(cr, centre, size / 2, color_, spinnerLeadSpoke(ns::RunLoop::main().now()));
    } else {
        // A shaft with its head at the bottom (pull down) or at the top (let go).
        const double direction = mode_ == Mode::ArrowDown ? 1 : -1;
        // A direction of +1 puts the tip below the centre, -1 above; the shaft runs 0.45 × size on
        // either side of the centre and each barb goes 0.25 × size back from the tip.
        const double tip = centre.y + direction * size * 0.45;
        setSourceColor(cr, color_);
        cairo_set_line_width(cr, size * 0.08);
        cairo_move_to(cr, centre.x, centre.y - direction * size * 0.45);
        cairo_line_to(cr, centre.x, tip);
        cairo_move_to(cr, centre.x - size * 0.25, tip - direction * size * 0.25);
        cairo_line_to(cr, centre.x, tip);
        cairo_line_to(cr, centre.x + size * 0.25, tip - direction * size * 0.25);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

RefreshComponent::RefreshComponent()
    : stateLabel_(std::make_shared<Label>()), indicator_(std::make_shared<RefreshIndicator>()) {
    stateLabel_->setFont(Font::systemFont(15));
    stateLabel_->setTextColor(kTextGrey);
    stateLabel_->setTextAlignment(text::Alignment::Center);
    addSubview(stateLabel_);
    indicator_->setUserInteractionEnabled(false);
    addSubview(indicator_);
}

RefreshComponent::~RefreshComponent() = default;

bool RefreshComponent::isRefreshing() const {
    // WillRefresh counts, so a second begin while waiting to be on screen is treated as already
    // refreshing.
    return state_ == RefreshState::Refreshing || state_ == RefreshState::WillRefresh;
}

std::shared_ptr<ScrollView> RefreshComponent::scrollView() const {
    return scrollView_.lock();
}

void RefreshComponent::setTitle(const std::string& title, RefreshState state) {
    titles_[state] = title;
    if (state == state_) showTitle();
}

std::string RefreshComponent::titleForState(RefreshState state) const {
    auto found = titles_.find(state);
    return found == titles_.end() ? "" : found->second;
}

void RefreshComponent::showTitle() {
    // WillRefresh has no title of its own and shows the Refreshing one.
    stateLabel_->setText(titleForState(state_ == RefreshState::WillRefresh
                                           ? RefreshState::Refreshing
                                           : state_));
    setNeedsLayout();
}

void RefreshComponent::setState(RefreshState state) {
    // Setting the same state again neither bumps generation_ nor re-sets the title, so a pending
    // callback stays valid.
    if (state == state_) return;
    state_ = state;
    ++generation_;
    showTitle();
}

void RefreshComponent::attachTo(const std::shared_ptr<ScrollView>& scrollView) {
    // Leaving the previous scroll view first keeps the control from observing two scroll views at
    // once.
    if (auto previous = scrollView_.lock()) {
        previous->removeScrollObserver(this);
        removeFromSuperview();
    }
    scrollView_ = scrollView;
    if (!scrollView) return;
    // shared_from_this needs the control to be owned by a shared_ptr already.
    auto me = std::static_pointer_cast<RefreshComponent>(shared_from_this());
    scrollView->addScrollObserver(std::weak_ptr<ScrollViewObserver>(me));
    scrollView->addSubview(me);
    // Taken at install time, after any other control on this scroll view has changed the inset.
    originalInset_ = scrollView->contentInset();
    setNeedsLayout();
    place();
}

void RefreshComponent::layoutSubviews() {
    place();
    View::layoutSubviews();
}

void RefreshComponent::placeIndicator(double width, double height, double textWidth, double gap) {
    // With width 320, text 100 wide and gap 10, x = 160 - 50 - 10 - 20 = 80, so the indicator ends
    // 10 points left of the text, centred vertically.
    indicator_->setFrame({width / 2 - textWidth / 2 - gap - kIndicatorSize,
                          (height - kIndicatorSize) / 2, kIndicatorSize, kIndicatorSize});
}

double RefreshComponent::shownTextWidth(const Label& label) {
    if (label.text().empty() || label.isHidden()) return 0;
    // Only the first paragraph is measured.
    return text::measure(label.paragraph(0)).width;
}

void RefreshComponent::executeRefreshingCallback() {
    std::weak_ptr<View> weak = weak_from_this();
    // The generation is captured at post time; any state change before the loop runs the block
    // makes the counts differ.
    ns::RunLoop::main().post([weak, generation = generation_] {
        auto self = std::static_pointer_cast<RefreshComponent>(weak.lock());
        // Ended (or restarted) before the loop came round: this refresh is over.
        if (!self || self->generation_ != generation || self->state_ != RefreshState::Refreshing) {
            return;
        }
        self->runRefreshingAction();
    });
}

void RefreshComponent::runRefreshingAction() {
    // A copy: the action may replace the block.
    if (auto action = refreshingAction_) action();
}

namespace ScrollViewRefresh {

void setHeader(const std::shared_ptr<ScrollView>& scrollView,
               const std::shared_ptr<RefreshHeader>& header) {
    install(scrollView, header);
}

std::shared_ptr<RefreshHeader> header(const ScrollView& scrollView) {
    return installed<RefreshHeader>(scrollView);
}

void setFooter(const std::shared_ptr<ScrollView>& scrollView,
               const std::shared_ptr<RefreshFooter>& footer) {
    install(scrollView, footer);
}

std::shared_ptr<RefreshFooter> footer(const ScrollView& scrollView) {
    return installed<RefreshFooter>(scrollView);
}

}  // namespace ScrollViewRefresh

}  // namespace ui
