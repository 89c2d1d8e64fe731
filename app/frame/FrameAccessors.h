/*
 * Generic frame getters and setters for any type that has frame() and setFrame(Rect), the pair the
 * Framed concept requires. Each getter reads one part of the current frame. Each setter goes
 * through changeFrame: it copies the frame, changes the copy and writes it back with a single
 * setFrame. LayerVTCategory brings these names to layers with a using-directive.
 */
#pragma once

#include <concepts>

#include "platform/ui/Geometry.h"

// The frame accessors that views and layers share. Each works on the frame, in the parent's
// coordinates; a setter changes only what its name says and keeps the rest of the frame.
namespace FrameAccessors {

// Views and layers both satisfy this, so one template serves both without a shared base class.
template <class T>
concept Framed = requires(const T& framed, T& changed, const ui::Rect& rect) {
    { framed.frame() } -> std::convertible_to<ui::Rect>;
    changed.setFrame(rect);
};

template <Framed T>
double left(const T& framed) {
    return framed.frame().x;
}
template <Framed T>
double top(const T& framed) {
    return framed.frame().y;
}
template <Framed T>
double right(const T& framed) {
    return framed.frame().maxX();
}
template <Framed T>
double bottom(const T& framed) {
    return framed.frame().maxY();
}
template <Framed T>
double width(const T& framed) {
    return framed.frame().width;
}
template <Framed T>
double height(const T& framed) {
    return framed.frame().height;
}
template <Framed T>
ui::Point origin(const T& framed) {
    return framed.frame().origin();
}
template <Framed T>
ui::Size size(const T& framed) {
    return framed.frame().size();
}

// The change is made on a copy and written back once, so an object never receives a half-changed
// frame, for example a moved x with the old y.
template <Framed T, class Change>
void changeFrame(T& framed, Change change) {
    ui::Rect frame = framed.frame();
    change(frame);
    framed.setFrame(frame);
}

template <Framed T>
void setLeft(T& framed, double x) {
    changeFrame(framed, [x](ui::Rect& f) { f.x = x; });
}
template <Framed T>
void setTop(T& framed, double y) {
    changeFrame(framed, [y](ui::Rect& f) { f.y = y; });
}
// x = value − width
template <Framed T>
void setRight(T& framed, double right) {
    // The width is kept and the frame moves. With x 10 and width 50, setRight(100) gives x 50.
    changeFrame(framed, [right](ui::Rect& f) { f.x = right - f.width; });
}
// y = value − height
template <Framed T>
void setBottom(T& framed, double bottom) {
    // With y 0 and height 40, setBottom(100) gives y 60; the height is kept.
    changeFrame(framed, [bottom](ui::Rect& f) { f.y = bottom - f.height; });
}
template <Framed T>
void setWidth(T& framed, double width) {
    // x stays, so the right edge moves. With x 10 and width 50, setWidth(80) moves the right edge
    // from 60 to 90.
    changeFrame(framed, [width](ui::Rect& f) { f.width = width; });
}
template <Framed T>
void setHeight(T& framed, double height) {
    changeFrame(framed, [height](ui::Rect& f) { f.height = height; });
}
template <Framed T>
void setOrigin(T& framed, ui::Point origin) {
    // Both coordinates are written in the same single setFrame.
    changeFrame(framed, [origin](ui::Rect& f) {
        f.x = origin.x;
        f.y = origin.y;
    });
}
template <Framed T>
void setSize(T& framed, ui::Size size) {
    changeFrame(framed, [size](ui::Rect& f) {
        f.width = size.width;
        f.height = size.height;
    });
}

}  // namespace FrameAccessors
