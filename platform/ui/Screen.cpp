/*
 * Hands out the main screen, preferring the one `ns::StandIn<Screen>` currently provides.
 */
#include "platform/ui/Screen.h"

#include "platform/core/StandIn.h"

namespace ui {

Screen& Screen::main() {
    if (auto* standIn = ns::StandIn<Screen>::current()) return *standIn;
    // Built on first use, then shared by every later call.
    static Screen screen;
    return screen;
}

}  // namespace ui
