#pragma once

// Checks of what a picture of the screen shows, for the tests that leave pictures for a person
// to look at: each picture is also checked by the test that takes it.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "platform/automation/AppDriver.h"
#include "platform/core/RunLoop.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Motion.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace test {

// Lets what moves on screen (a transition, an animation, gliding content) come to rest on the
// driver's clock, so that a picture taken next shows the screen as it stays.
inline void letScreenRest(automation::AppDriver& driver) {
    driver.letContentRest();
    const double left = ui::Motion::shared().animationsEnd() - ns::RunLoop::main().now();
    if (left > 0) driver.advance(left);
}

// How many device pixels of the window's picture (2 a point) `view` draws: the picture with it
// and the picture without it differ there. A view that is covered, clipped away, transparent or
// empty draws none.
inline size_t pixelsDrawnBy(ui::Window& window, ui::View& view) {
    const auto with = render::renderWindow(window, 2);
    const bool wasHidden = view.isHidden();
    view.setHidden(true);
    const auto without = render::renderWindow(window, 2);
    view.setHidden(wasHidden);
    if (with.width != without.width || with.height != without.height) return 0;
    const auto frame = view.convertRectToView(view.bounds(), nullptr);
    const int left = std::max(0, static_cast<int>(std::floor(frame.minX() * 2)));
    const int top = std::max(0, static_cast<int>(std::floor(frame.minY() * 2)));
    const int right = std::min(with.width, static_cast<int>(std::ceil(frame.maxX() * 2)));
    const int bottom = std::min(with.height, static_cast<int>(std::ceil(frame.maxY() * 2)));
    size_t drawn = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            drawn += with.argb[static_cast<size_t>(y) * with.width + x] !=
                     without.argb[static_cast<size_t>(y) * without.width + x];
    return drawn;
}

// "" when the visible view that shows `query` (as `AppDriver::findVisible` reads it) draws at
// least `atLeast` pixels of the screen's picture; otherwise what is wrong.
inline std::string drawnOnScreen(const automation::AppDriver& driver, const std::string& query,
                                 size_t atLeast = 20) {
    const auto view = driver.findVisible(query);
    if (!view) return "no visible view shows 「" + query + "」";
    const size_t drawn = pixelsDrawnBy(*driver.window(), *view);
    if (drawn < atLeast)
        return "「" + query + "」 draws " + std::to_string(drawn) + " pixels of the picture";
    return "";
}

}  // namespace test
