#pragma once

namespace render {

class ContentDrawers;

// Registers the drawers of the platform's own views: labels, image views, buttons, text fields,
// web views and page controls.
void addPlatformDrawers(ContentDrawers& drawers);

}  // namespace render
