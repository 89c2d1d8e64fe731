#pragma once

#include <memory>
#include <string>

#include "platform/ui/ImageView.h"

namespace ImageViewExtend {

// An image view on white, taking touches, showing the bundle image of that name (none when the
// bundle has no such image); no frame.
std::shared_ptr<ui::ImageView> setImageWithLocal(const std::string& name);

}  // namespace ImageViewExtend
