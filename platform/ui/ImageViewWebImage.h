#pragma once

#include <memory>
#include <string>

#include "platform/ui/Image.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageView.h"

namespace ui {

// Image views that show an image by address through `ImageCache::shared()`.
//
// Binding an address shows the placeholder at once (without one, the old image is cleared at
// once), then the image when it arrives; an image already in memory shows before the call
// returns. A failed load leaves the placeholder. A newer binding of the same view supersedes the
// older one: a late image of an earlier address never lands. `completion`, when given, runs once
// the binding's load is answered (not when it was superseded or cancelled).
namespace ImageViewWebImage {

void setImageWithURL(const std::shared_ptr<ImageView>& imageView, const std::string& url,
                     std::shared_ptr<Image> placeholder = nullptr,
                     ImageCache::Completion completion = nullptr);
// The view keeps what it shows; its unfinished load will not land.
void cancelCurrentImageLoad(const std::shared_ptr<ImageView>& imageView);
// The address of the view's unfinished load, "" when none.
std::string loadingURL(const std::shared_ptr<ImageView>& imageView);

}  // namespace ImageViewWebImage

}  // namespace ui
