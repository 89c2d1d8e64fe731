#pragma once

#include "platform/core/testing/ScopedStandIn.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/WebImageBinding.h"

namespace ui::testing {

// An image cache of its own, empty, with its own bindings of views to loads, for as long as it
// lives. When it goes, its loads and downloads are cancelled and decodes still running write
// nothing (see ImageCache).
class ScopedImageCache {
  public:
    ScopedImageCache()
        : bindings_(std::make_unique<WebImageBinding::Table>()),
          cache_(std::make_unique<ImageCache>()) {}

    ImageCache& cache() const { return cache_.get(); }

  private:
    ns::testing::ScopedStandIn<WebImageBinding::Table> bindings_;
    ns::testing::ScopedStandIn<ImageCache> cache_;
};

}  // namespace ui::testing
