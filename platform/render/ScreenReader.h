#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Geometry.h"

namespace ui {
class View;
class Window;
}  // namespace ui

namespace render {

// Reads a window as a person sees it.
//
// A view is visible when it is in the window's tree, neither it nor an ancestor is hidden or
// transparent (alpha at most 0.01), and some of it lies inside the window after every clipping
// ancestor. The view of a full-screen presentation hides the window's subviews beneath it, as
// the platform removes what such a presentation covers.

// The texts a view itself shows (not its subviews'), as the view describes them
// (`ui::View::shownTexts`); none for a view hidden from the screen reader or inside one (a
// button's title label, whose text the button reads as its own).
std::vector<std::string> textsShownBy(const ui::View& view);

// Every visible view, frontmost first: later siblings and deeper views before earlier and
// shallower ones, as hit testing meets them. Lays the window out first.
std::vector<std::shared_ptr<ui::View>> visibleViews(ui::Window& window);

// Every view that would be visible if scrolled into view: as `visibleViews`, but also those
// outside the window or clipped away by a scrolling ancestor. Frontmost first.
std::vector<std::shared_ptr<ui::View>> shownViews(ui::Window& window);

// A view matches `text` when it shows it or has it as its own accessibility label.
bool showsText(const ui::View& view, const std::string& text);

// Sorts views in reading order: top to bottom by their frame in the window, then left to
// right.
void sortInReadingOrder(std::vector<std::shared_ptr<ui::View>>& views);

// The part of `view` on screen, in window coordinates; empty when none is.
ui::Rect visibleRectInWindow(const ui::View& view);

// The view's frame in window coordinates.
ui::Rect frameInWindow(const ui::View& view);
// Where the view is drawn now in window coordinates: the same, but with the frames and bounds
// that animations are moving (see ui::View's presentation values).
ui::Rect drawnRectInWindow(const ui::View& view);

// "ui::View at (0,0,375,667)": the class and the frame in window coordinates.
std::string describeFrame(const ui::View& view);

// "「登录」": a text as the driver's reports quote it.
std::string quoted(const std::string& text);

// "「登录」" for a view that shows a text, else `describeFrame`.
std::string describeView(const ui::View& view);

// An indented tree of the visible views, back to front, two spaces per level: class name,
// frame in window coordinates, and what the view shows in 「」. Lays the window out first.
std::string describeWindow(ui::Window& window);

}  // namespace render
