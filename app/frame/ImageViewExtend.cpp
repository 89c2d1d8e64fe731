#include "app/frame/ImageViewExtend.h"

#include "platform/ui/Image.h"

namespace ImageViewExtend {

std::shared_ptr<ui::ImageView> setImageWithLocal(const std::string& name) {
    auto imageView = std::make_shared<ui::ImageView>();
    imageView->setBackgroundColor(ui::Color::white());
    imageView->setUserInteractionEnabled(true);
    imageView->setImage(ui::Image::named(name));
    return imageView;
}

}  // namespace ImageViewExtend
