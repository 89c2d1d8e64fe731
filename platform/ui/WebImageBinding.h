#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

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

    // Which load of the image cache each slot waits for. The table goes with the image cache
    // whose loads it names: a cache standing in for the shared one brings a table of its own
    // (see testing/ScopedImageCache.h).
    class Table {
      private:
        friend class WebImageBinding;
        struct Entry {
            std::weak_ptr<View> target;
            ImageCache::LoadId load = 0;
            uint64_t serial = 0;
            std::string url;
        };
        using Key = std::pair<const View*, int>;
        std::map<Key, Entry> entries_;
        uint64_t lastSerial_ = 0;
    };

  private:
    static Table& table();
};

}  // namespace ui
