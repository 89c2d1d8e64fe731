#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Image.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/View.h"

namespace ui {

// Remembers, per view and slot (an image view's image, a button state's image or background),
// which load through `ImageCache::shared()` the slot waits for, so that a newer binding
// supersedes an older one. Main loop only.
class WebImageBinding {
  public:
    using Apply = std::function<void(const std::shared_ptr<Image>&)>;

    // Cancels the slot's unfinished load, applies `placeholder` (null clears) and starts loading
    // `url`; `apply` then gets the image when it arrives while the view lives and the binding
    // has not been superseded. `completion` runs after it, also on failure. The load goes when
    // the view goes (see ImageCache::loadImage).
    static void bind(const std::shared_ptr<View>& target, int slot, const std::string& url,
                     const std::shared_ptr<Image>& placeholder, Apply apply,
                     ImageCache::Completion completion);
    static void cancel(const View* target, int slot);
    // "" when the slot waits for nothing.
    static std::string loadingURL(const View* target, int slot);
};

}  // namespace ui
