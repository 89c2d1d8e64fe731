/*
 * Answers what a window shows: which views a person can see, where they sit in window coordinates,
 * what text they show and how to quote them in reports. walkWindow lays the window out and drops
 * subviews buried under the topmost full-screen presentation. It then walks each tree back to
 * front, narrowing a clip rectangle at every clipping view; visibleViews, shownViews and
 * describeWindow all build on it.
 */
#include "platform/render/ScreenReader.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace render {

namespace {

// A hidden or transparent ancestor is handled by walkVisible returning before its subtree, not
// here.
bool isShown(const ui::View& view) {
    return !view.isHidden() && view.alpha() > 0.01;
}


// Only a controller's own root view counts, and only when it was presented with the full-screen
// style.
bool isFullScreenPresentation(const ui::View& view) {
    auto controller = view.viewController();
    return controller && controller->view().get() == &view &&
           controller->presentingViewController() &&
           controller->modalPresentationStyle() == ui::ModalPresentationStyle::FullScreen;
}

// The window's subviews from the top full-screen presentation up (see the header).
std::vector<std::shared_ptr<ui::View>> unoccludedWindowSubviews(const ui::Window& window) {
    const auto& subviews = window.subviews();
    size_t first = 0;
    // Searches from the front; with no shown full-screen presentation, first stays 0 and every
    // subview is kept. Example: subviews [home, sheet, fullScreen, toast] keep [fullScreen,
    // toast].
    for (size_t i = subviews.size(); i-- > 0;) {
        if (isShown(*subviews[i]) && isFullScreenPresentation(*subviews[i])) {
            first = i;
            break;
        }
    }
    return {subviews.begin() + static_cast<std::ptrdiff_t>(first), subviews.end()};
}

// Calls `visit(view, depth)` back to front for every visible view under `view` (itself
// included) whose frame in window coordinates meets `clip`; with `clipping` off, for every
// shown view wherever it lies.
template <class Visit>
void walkVisible(const std::shared_ptr<ui::View>& view, const ui::Rect& clip, int depth,
                 bool clipping, const Visit& visit) {
    if (!isShown(*view)) return;
    const auto frame = frameInWindow(*view);
    // A view outside the clip is not reported, yet its subviews are still walked unless it clips
    // them, since they can lie beyond its frame.
    if (!clipping || !frame.intersection(clip).isEmpty()) visit(view, depth);
    const auto childClip = view->clipsToBounds() ? frame.intersection(clip) : clip;
    if (clipping && childClip.isEmpty()) return;
    for (const auto& subview : view->subviews())
        walkVisible(subview, childClip, depth + 1, clipping, visit);
}

template <class Visit>
void walkWindow(ui::Window& window, const Visit& visit, bool clipping = true) {
    window.layoutIfNeeded();
    if (!isShown(window)) return;
    const ui::Rect clip{0, 0, window.bounds().width, window.bounds().height};
    for (const auto& subview : unoccludedWindowSubviews(window))
        walkVisible(subview, clip, 0, clipping, visit);
}

std::string number(double value) {
    std::ostringstream out;
    // Rounds to two decimals and turns tiny values such as -0.001 into 0, so reports never show
    // "-0". Example: 12.3456 prints "12.35".
    out << (std::abs(value) < 0.005 ? 0.0 : std::round(value * 100) / 100);
    return out.str();
}

std::string rectText(const ui::Rect& rect) {
    return "(" + number(rect.x) + "," + number(rect.y) + "," + number(rect.width) + "," +
           number(rect.height) + ")";
}

}  // namespace

std::string quoted(const std::string& text) {
    return "「" + text + "」";
}

std::vector<std::string> textsShownBy(const ui::View& view) {
    for (const ui::View* v = &view; v; v = v->superview().get()) {
        if (v->accessibilityElementsHidden()) return {};
    }
    return view.shownTexts();
}

ui::Rect frameInWindow(const ui::View& view) {
    return view.convertRectToView(view.bounds(), nullptr);
}

ui::Rect drawnRectInWindow(const ui::View& view) {
    // The animated frames and bounds on their way, as hit testing finds them.
    const ui::Rect bounds = view.presentationBounds();
    ui::Point origin = bounds.origin();
    std::shared_ptr<const ui::View> at = view.shared_from_this();
    while (auto parent = at->superview()) {
        const ui::Rect frame = at->presentationFrame();
        const ui::Rect shown = at->presentationBounds();
        origin = {origin.x - shown.x + frame.x, origin.y - shown.y + frame.y};
        at = parent;
    }
    return {origin.x, origin.y, bounds.width, bounds.height};
}

ui::Rect visibleRectInWindow(const ui::View& view) {
    auto visible = frameInWindow(view);
    for (auto ancestor = view.superview(); ancestor; ancestor = ancestor->superview()) {
        // Besides clipping ancestors, the topmost ancestor always cuts the rect to its own frame.
        if (ancestor->clipsToBounds() || !ancestor->superview()) {
            visible = visible.intersection(frameInWindow(*ancestor));
        }
    }
    return visible;
}

std::vector<std::shared_ptr<ui::View>> visibleViews(ui::Window& window) {
    std::vector<std::shared_ptr<ui::View>> views;
    walkWindow(window, [&](const std::shared_ptr<ui::View>& view, int) { views.push_back(view); });
    // The walk collects views back to front; reversing gives frontmost first.
    return {views.rbegin(), views.rend()};
}

std::vector<std::shared_ptr<ui::View>> shownViews(ui::Window& window) {
    std::vector<std::shared_ptr<ui::View>> views;
    walkWindow(
        window, [&](const std::shared_ptr<ui::View>& view, int) { views.push_back(view); }, false);
    return {views.rbegin(), views.rend()};
}

bool showsText(const ui::View& view, const std::string& text) {
    if (view.hasOwnAccessibilityLabel() && view.accessibilityLabel() == text) return true;
    const auto texts = textsShownBy(view);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

void sortInReadingOrder(std::vector<std::shared_ptr<ui::View>>& views) {
    // Comparisons are exact, so y 100 and 100.001 count as different rows. Ties keep their input
    // order.
    std::stable_sort(views.begin(), views.end(), [](const auto& a, const auto& b) {
        const auto first = frameInWindow(*a);
        const auto second = frameInWindow(*b);
        if (first.y != second.y) return first.y < second.y;
        return first.x < second.x;
    });
}

std::string describeFrame(const ui::View& view) {
    return view.className() + " at " + rectText(frameInWindow(view));
}

std::string describeView(const ui::View& view) {
    const auto texts = textsShownBy(view);
    return texts.empty() ? describeFrame(view) : quoted(texts.front());
}

std::string describeWindow(ui::Window& window) {
    std::string tree;
    walkWindow(window, [&](const std::shared_ptr<ui::View>& view, int depth) {
        // Direct subviews of the window are depth 0; each level adds two spaces.
        tree += std::string(static_cast<size_t>(depth) * 2, ' ') + view->className() + " " +
                rectText(frameInWindow(*view));
        for (const auto& text : textsShownBy(*view))
            tree += " " + quoted(text);
        tree += "\n";
    });
    return tree;
}

}  // namespace render
