#pragma once

#include "app/frame/FrameAccessors.h"
#include "platform/ui/View.h"

// Frame accessors on views, in the superview's coordinates. A setter changes only what its
// name says and keeps the rest of the frame.
namespace ViewVTCategory {

// left, top, right, bottom, width, height, origin, size and their setters.
using namespace FrameAccessors;

inline double centerX(const ui::View& view) {
    return view.center().x;
}
inline double centerY(const ui::View& view) {
    return view.center().y;
}
inline ui::Point leftTop(const ui::View& view) {
    return {left(view), top(view)};
}
inline ui::Point leftBottom(const ui::View& view) {
    return {left(view), bottom(view)};
}
inline ui::Point rightTop(const ui::View& view) {
    return {right(view), top(view)};
}
inline ui::Point rightBottom(const ui::View& view) {
    return {right(view), bottom(view)};
}

void setCenterX(ui::View& view, double centerX);
void setCenterY(ui::View& view, double centerY);
void setLeftTop(ui::View& view, ui::Point point);
void setLeftBottom(ui::View& view, ui::Point point);
void setRightTop(ui::View& view, ui::Point point);
void setRightBottom(ui::View& view, ui::Point point);

}  // namespace ViewVTCategory
