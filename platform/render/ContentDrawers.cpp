/*
 * Keeps one process-wide list of content drawers, seeded with the platform's own on first use, and
 * asks them newest first until one claims the view.
 */
#include "platform/render/ContentDrawers.h"

#include "platform/render/PlatformDrawers.h"

namespace render {

ContentDrawers& ContentDrawers::shared() {
    static ContentDrawers drawers;
    return drawers;
}

ContentDrawers::ContentDrawers() {
    addPlatformDrawers(*this);
}

void ContentDrawers::add(ContentDrawer drawer) {
    drawers_.push_back(std::move(drawer));
}

bool ContentDrawers::draw(const ui::View& view, cairo_t* cr) const {
    for (auto it = drawers_.rbegin(); it != drawers_.rend(); ++it) {
        if ((*it)(view, cr)) return true;
    }
    return false;
}

}  // namespace render
