#pragma once

#include <memory>
#include <string>

#include "platform/ui/Geometry.h"

namespace ui {

class View;

struct TapResult {
    // The view hit testing found under the point.
    std::shared_ptr<View> hitView;
    // What handled the tap: a control, or the view whose tap recogniser fired; null if nothing.
    std::shared_ptr<View> receiver;
    // Why nothing happened: "no view under the point", "disabled control", "no receiver".
    std::string refusal;
};

// A finger tapping `root` (usually a window) at a point in its coordinates. The tree is laid out
// first. Hit testing finds the deepest visible, interaction-enabled view under the point inside
// all its ancestors; views with interaction off let the touch through to what lies beneath.
// The first control on the way up from it (a button, a text field) takes the touch: it gets
// touchesBegan and touchesEnded, unless it is disabled, when it swallows the touch. Without a
// control, the nearest view with an enabled tap recogniser fires them all. Nothing else
// happens: in particular a field being edited keeps the focus when the tap lands elsewhere.
TapResult tap(const std::shared_ptr<View>& root, Point pointInRoot);

}  // namespace ui
