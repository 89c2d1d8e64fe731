#pragma once

#include "platform/ui/Geometry.h"

namespace automation {

// Puts the process-wide platform into the state a fresh launch finds, for the driver and the
// test environment alike: the main loop on the manual clock at 0 (every timer, delayed perform,
// posted task and background timer source forgotten), the application without delegate or
// windows, the screen `screen` points at 2 pixels per point in portrait, no animations
// recorded, user defaults read again from the current sandbox, the network reachable with no
// server host named, the image cache empty with no load under way, and the photo library in
// the sandbox's Pictures; audio devices are not allowed (video plays silently).
// The sandbox itself is the caller's choice.
void resetPlatform(ui::Size screen = {375, 667});

}  // namespace automation
