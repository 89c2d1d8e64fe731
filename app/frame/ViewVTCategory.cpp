/*
 * Centre and corner setters, each made of single-axis setters, so only the named coordinates move.
 */
#include "app/frame/ViewVTCategory.h"

namespace ViewVTCategory {

void setCenterX(ui::View& view, double centerX) {
    // Only x changes: a centre of (10, 20) with centerX 50 becomes (50, 20).
    view.setCenter({centerX, view.center().y});
}
void setCenterY(ui::View& view, double centerY) {
    view.setCenter({view.center().x, centerY});
}
void setLeftTop(ui::View& view, ui::Point point) {
    // The left edge is set first, then the top edge; the two setters touch different axes.
    setLeft(view, point.x);
    setTop(view, point.y);
}
void setLeftBottom(ui::View& view, ui::Point point) {
    setLeft(view, point.x);
    setBottom(view, point.y);
}
void setRightTop(ui::View& view, ui::Point point) {
    setRight(view, point.x);
    setTop(view, point.y);
}
void setRightBottom(ui::View& view, ui::Point point) {
    setRight(view, point.x);
    setBottom(view, point.y);
}

}  // namespace ViewVTCategory
