#pragma once

#include "app/frame/FrameAccessors.h"
#include "platform/ui/Layer.h"

// Frame accessors on layers, in the superlayer's coordinates (a view's layer: its view's
// frame). A setter changes only what its name says and keeps the rest of the frame.
namespace LayerVTCategory {

// left, top, right, bottom, width, height, origin, size and their setters.
using namespace FrameAccessors;

}  // namespace LayerVTCategory
