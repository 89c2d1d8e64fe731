/*
 * Two factories of image views that share one base from plainImageView: white, taking touches,
 * with no frame. One sets a bundle image by name; the other hands the view to the image cache to
 * load a remote address.
 */
#include "app/frame/ImageViewExtend.h"

#include "platform/ui/Image.h"
#include "platform/ui/ImageViewWebImage.h"

namespace ImageViewExtend {

namespace {

std::shared_ptr<ui::ImageView> plainImageView() {
    auto imageView = std::make_shared<ui::ImageView>();
    imageView->setBackgroundColor(ui::Color::white());
    // Taps on the view, and on any subviews added to it, reach their targets only with interaction
    // enabled.
    imageView->setUserInteractionEnabled(true);
    return imageView;
}

}  // namespace

std::shared_ptr<ui::ImageView> setImageWithLocal(const std::string& name) {
    auto imageView = plainImageView();
    imageView->setImage(ui::Image::named(name));
    return imageView;
}

std::shared_ptr<ui::ImageView> setImageWithRemote(const std::string& address) {
    auto imageView = plainImageView();
    // The bundle has no image of the empty name: the placeholder shows nothing.
    ui::ImageViewWebImage::setImageWithURL(imageView, address, ui::Image::named(""));
    return imageView;
}

}  // namespace ImageViewExtend
