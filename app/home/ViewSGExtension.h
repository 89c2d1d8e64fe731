/*
 * Gives the title strip its own names for reading and setting a view's frame edges, centre and
 * size, each a one-line forward to the ViewVTCategory accessor of the same meaning. Nothing here
 * keeps state or checks values.
 */
#pragma once

#include "app/frame/ViewVTCategory.h"

// Frame accessors of the title strip, under the names it uses; the frame's own accessors do
// the work.
namespace ViewSGExtension {

// Readers take a const view and only return a value; setRight and setBottom further down forward
// to the same accessors, so their behaviour is exactly ViewVTCategory's.
inline double SG_x(const ui::View& view) { return ViewVTCategory::left(view); }
inline double SG_y(const ui::View& view) { return ViewVTCategory::top(view); }
inline double SG_width(const ui::View& view) { return ViewVTCategory::width(view); }
inline double SG_height(const ui::View& view) { return ViewVTCategory::height(view); }
inline double SG_centerX(const ui::View& view) { return ViewVTCategory::centerX(view); }
inline double SG_centerY(const ui::View& view) { return ViewVTCategory::centerY(view); }
inline ui::Size SG_size(const ui::View& view) { return ViewVTCategory::size(view); }
inline double SG_right(const ui::View& view) { return ViewVTCategory::right(view); }
inline double SG_bottom(const ui::View& view) { return ViewVTCategory::bottom(view); }

// Each setter forwards one value to its ViewVTCategory counterpart; TopTitleView uses the height,
// y, width and centre-x setters to place the indicator.
inline void setSG_x(ui::View& view, double x) { ViewVTCategory::setLeft(view, x); }
inline void setSG_y(ui::View& view, double y) { ViewVTCategory::setTop(view, y); }
inline void setSG_width(ui::View& view, double w) { ViewVTCategory::setWidth(view, w); }
inline void setSG_height(ui::View& view, double h) { ViewVTCategory::setHeight(view, h); }
inline void setSG_centerX(ui::View& view, double x) { ViewVTCategory::setCenterX(view, x); }
inline void setSG_centerY(ui::View& view, double y) { ViewVTCategory::setCenterY(view, y); }
inline void setSG_size(ui::View& view, ui::Size size) { ViewVTCategory::setSize(view, size); }
inline void setSG_right(ui::View& view, double r) { ViewVTCategory::setRight(view, r); }
inline void setSG_bottom(ui::View& view, double b) { ViewVTCategory::setBottom(view, b); }

}  // namespace ViewSGExtension
