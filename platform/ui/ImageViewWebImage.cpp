/*
 * Thin wrappers over WebImageBinding: all three calls use one fixed slot, so they bind, cancel and
 * query the same binding of a view.
 */
#include "platform/ui/ImageViewWebImage.h"

#include "platform/ui/WebImageBinding.h"

namespace ui::ImageViewWebImage {

namespace {
constexpr int kImageSlot = 0;
}

void setImageWithURL(const std::shared_ptr<ImageView>& imageView, const std::string& url,
                     std::shared_ptr<Image> placeholder, ImageCache::Completion completion) {
    // A null view binds nothing and its completion never runs.
    if (!imageView) return;
    // Held weakly so a pending load does not keep the view alive; an image arriving after the view
    // is gone is dropped.
    std::weak_ptr<ImageView> weakView = imageView;
    WebImageBinding::bind(
        imageView, kImageSlot, url, placeholder,
        [weakView](const std::shared_ptr<Image>& image) {
            if (auto view = weakView.lock()) view->setImage(image);
        },
        std::move(completion));
}

void cancelCurrentImageLoad(const std::shared_ptr<ImageView>& imageView) {
    if (imageView) WebImageBinding::cancel(imageView.get(), kImageSlot);
}

std::string loadingURL(const std::shared_ptr<ImageView>& imageView) {
    return imageView ? WebImageBinding::loadingURL(imageView.get(), kImageSlot) : "";
}

}  // namespace ui::ImageViewWebImage
