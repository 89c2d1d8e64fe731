#pragma once

#include <functional>
#include <vector>

typedef struct _cairo cairo_t;

namespace ui {
class View;
}

namespace render {

// What a view draws of its own, beyond what every view has (background, corners, border,
// clipping, subviews). A drawer looks at the view's type and, when it knows the kind, draws into
// the view's own coordinates (origin at the view's top-left, size of its bounds) and returns
// true. New kinds of view bring their own drawer; nothing else in the renderer changes.
using ContentDrawer = std::function<bool(const ui::View& view, cairo_t* cr)>;

class ContentDrawers {
  public:
    // The drawers the renderer uses, the platform's own views already registered.
    static ContentDrawers& shared();

    // Later drawers are tried first, so a drawer for a subclass wins over its base's.
    void add(ContentDrawer drawer);

    // Runs the first drawer that knows the view; false when none does.
    bool draw(const ui::View& view, cairo_t* cr) const;

  private:
    ContentDrawers();

    std::vector<ContentDrawer> drawers_;
};

}  // namespace render
