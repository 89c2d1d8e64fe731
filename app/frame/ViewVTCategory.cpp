#include "app/frame/ViewVTCategory.h"

namespace ViewVTCategory {

namespace {

template <class Change>
void changeFrame(ui::View& view, Change change) {
    ui::Rect frame = view.frame();
    change(frame);
    view.setFrame(frame);
}

}  // namespace

void setLeft(ui::View& view, double x) {
    changeFrame(view, [x](ui::Rect& f) { f.x = x; });
}
void setTop(ui::View& view, double y) {
    changeFrame(view, [y](ui::Rect& f) { f.y = y; });
}
void setRight(ui::View& view, double right) {
    changeFrame(view, [right](ui::Rect& f) { f.x = right - f.width; });
}
void setBottom(ui::View& view, double bottom) {
    changeFrame(view, [bottom](ui::Rect& f) { f.y = bottom - f.height; });
}
void setWidth(ui::View& view, double width) {
    changeFrame(view, [width](ui::Rect& f) { f.width = width; });
}
void setHeight(ui::View& view, double height) {
    changeFrame(view, [height](ui::Rect& f) { f.height = height; });
}
void setOrigin(ui::View& view, ui::Point origin) {
    changeFrame(view, [origin](ui::Rect& f) {
        f.x = origin.x;
        f.y = origin.y;
    });
}
void setSize(ui::View& view, ui::Size size) {
    changeFrame(view, [size](ui::Rect& f) {
        f.width = size.width;
        f.height = size.height;
    });
}
void setCenterX(ui::View& view, double centerX) {
    view.setCenter({centerX, view.center().y});
}
void setCenterY(ui::View& view, double centerY) {
    view.setCenter({view.center().x, centerY});
}
void setLeftTop(ui::View& view, ui::Point point) {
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
