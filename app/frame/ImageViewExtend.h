#pragma once

#include <memory>
#include <string>

#include "platform/ui/ImageView.h"

namespace ImageViewExtend {

// An image view on white, taking touches, showing the bundle image of that name (none when the
// bundle has no such image); no frame.
std::shared_ptr<ui::ImageView> setImageWithLocal(const std::string& name);

// An image view on white, taking touches, that the image cache fills with the picture at
// `address`; until it comes, and when it never does, it shows nothing. No frame.
std::shared_ptr<ui::ImageView> setImageWithRemote(const std::string& address);

}  // namespace ImageViewExtend
