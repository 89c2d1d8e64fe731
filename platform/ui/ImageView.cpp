/*
 * Every constructor ends in the frame constructor, which turns touch handling off; the image
 * constructor first sizes the frame to the image at origin 0, 0. The image's size is both the
 * fitting and the intrinsic size, so setImage compares sizes before and after the swap.
 */
#include "platform/ui/ImageView.h"

#include "platform/ui/Drawing.h"

namespace ui {

ImageView::ImageView() : ImageView(Rect{}) {}

ImageView::ImageView(const Rect& frame) : View(frame) {
    setUserInteractionEnabled(false);
}

ImageView::ImageView(std::shared_ptr<Image> image)
    : ImageView(image ? Rect{0, 0, image->size().width, image->size().height} : Rect{}) {
    image_ = std::move(image);
}

std::shared_ptr<ImageView> ImageView::initWithFrame(const Rect& frame) {
    return std::make_shared<ImageView>(frame);
}

std::shared_ptr<ImageView> ImageView::initWithImage(std::shared_ptr<Image> image) {
    return std::make_shared<ImageView>(std::move(image));
}

void ImageView::setImage(std::shared_ptr<Image> image) {
    if (image_ == image) return;
    Size before = intrinsicContentSize();
    image_ = std::move(image);
    // Swapping a 40×40 image for another 40×40 one leaves layout alone.
    if (intrinsicContentSize() != before) invalidateIntrinsicContentSize();
}

Size ImageView::sizeThatFits(Size) const {
    return image_ ? image_->size() : Size{};
}

Size ImageView::intrinsicContentSize() const {
    return image_ ? image_->size() : View::intrinsicContentSize();
}

void ImageView::drawContent(cairo_t* cr) const {
    if (image_) drawImage(cr, *image_, contentBox(*this), contentMode(), tintColor());
}

}  // namespace ui
