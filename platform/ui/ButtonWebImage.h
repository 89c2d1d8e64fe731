#pragma once

#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageCache.h"

namespace ui {

// Buttons that show an image by address in one of their states, through
// `ImageCache::shared()`, with the rules of ImageViewWebImage: each state of a button is a
// target of its own, so a newer binding of the same state supersedes the older one.
namespace ButtonWebImage {

// The image for `state` (Button::setImage).
void setImageWithURL(const std::shared_ptr<Button>& button, const std::string& url,
                     ControlState state, std::shared_ptr<Image> placeholder = nullptr,
                     ImageCache::Completion completion = nullptr);
// The background image for `state` (Button::setBackgroundImage).
void setBackgroundImageWithURL(const std::shared_ptr<Button>& button, const std::string& url,
                               ControlState state, std::shared_ptr<Image> placeholder = nullptr,
                               ImageCache::Completion completion = nullptr);
void cancelImageLoad(const std::shared_ptr<Button>& button, ControlState state);
void cancelBackgroundImageLoad(const std::shared_ptr<Button>& button, ControlState state);

}  // namespace ButtonWebImage

}  // namespace ui
