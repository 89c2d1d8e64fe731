/*
 * Plain value types for geometry in double-precision points: a point, a size, edge insets and a
 * rectangle, each with memberwise equality. Rect keeps an origin and a size, and derives from them
 * its edges, centre, emptiness, containment, offset and intersection.
 */
#pragma once

#include <algorithm>

namespace ui {

struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
};

struct EdgeInsets {
    double top = 0, left = 0, bottom = 0, right = 0;
    bool operator==(const EdgeInsets&) const = default;
};

// Frames are in the superview's coordinates, bounds in the view's own.
struct Rect {
    double x = 0, y = 0, width = 0, height = 0;

    Point origin() const { return {x, y}; }
    Size size() const { return {width, height}; }
    double minX() const { return x; }
    double midX() const { return x + width / 2; }
    double maxX() const { return x + width; }
    double minY() const { return y; }
    double midY() const { return y + height / 2; }
    double maxY() const { return y + height; }
    Point center() const { return {midX(), midY()}; }
    // A zero or negative width or height counts as empty.
    bool isEmpty() const { return width <= 0 || height <= 0; }
    // Half-open: the left and top edges are inside and the right and bottom edges are not, so two
    // side-by-side rects never both contain one point.
    bool contains(Point p) const { return p.x >= x && p.x < maxX() && p.y >= y && p.y < maxY(); }
    Rect offsetBy(double dx, double dy) const { return {x + dx, y + dy, width, height}; }
    Rect intersection(const Rect& o) const {
        double l = std::max(x, o.x), t = std::max(y, o.y);
        double r = std::min(maxX(), o.maxX()), b = std::min(maxY(), o.maxY());
        // Disjoint rects, and rects that only touch, give the all-zero rect. For example,
        // {0,0,10,10} and {10,0,5,5} share only an edge.
        if (r <= l || b <= t) return {};
        return {l, t, r - l, b - t};
    }
    bool operator==(const Rect&) const = default;
};

}  // namespace ui
