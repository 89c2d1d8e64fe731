#pragma once

#include "platform/ui/View.h"

// Frame accessors on views, in the superview's coordinates. A setter changes only what its
// name says and keeps the rest of the frame.
namespace ViewVTCategory {

inline double left(const ui::View& view) { return view.frame().x; }
inline double top(const ui::View& view) { return view.frame().y; }
inline double right(const ui::View& view) { return view.frame().maxX(); }
inline double bottom(const ui::View& view) { return view.frame().maxY(); }
inline double width(const ui::View& view) { return view.frame().width; }
inline double height(const ui::View& view) { return view.frame().height; }
inline ui::Point origin(const ui::View& view) { return view.frame().origin(); }
inline ui::Size size(const ui::View& view) { return view.frame().size(); }
inline double centerX(const ui::View& view) { return view.center().x; }
inline double centerY(const ui::View& view) { return view.center().y; }
inline ui::Point leftTop(const ui::View& view) { return {left(view), top(view)}; }
inline ui::Point leftBottom(const ui::View& view) { return {left(view), bottom(view)}; }
inline ui::Point rightTop(const ui::View& view) { return {right(view), top(view)}; }
inline ui::Point rightBottom(const ui::View& view) { return {right(view), bottom(view)}; }

void setLeft(ui::View& view, double x);
void setTop(ui::View& view, double y);
// x = value − width
void setRight(ui::View& view, double right);
// y = value − height
void setBottom(ui::View& view, double bottom);
void setWidth(ui::View& view, double width);
void setHeight(ui::View& view, double height);
void setOrigin(ui::View& view, ui::Point origin);
void setSize(ui::View& view, ui::Size size);
void setCenterX(ui::View& view, double centerX);
void setCenterY(ui::View& view, double centerY);
void setLeftTop(ui::View& view, ui::Point point);
void setLeftBottom(ui::View& view, ui::Point point);
void setRightTop(ui::View& view, ui::Point point);
void setRightBottom(ui::View& view, ui::Point point);

}  // namespace ViewVTCategory
