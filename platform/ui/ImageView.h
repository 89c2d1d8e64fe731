#pragma once

#include <memory>

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace ui {

// Shows an image filling its bounds as its content mode says. Touches pass through it unless
// interaction is turned on.
class ImageView : public View {
  public:
    ImageView();
    explicit ImageView(const Rect& frame);
    explicit ImageView(std::shared_ptr<Image> image);
    static std::shared_ptr<ImageView> initWithFrame(const Rect& frame);
    static std::shared_ptr<ImageView> initWithImage(std::shared_ptr<Image> image);

    const std::shared_ptr<Image>& image() const { return image_; }
    void setImage(std::shared_ptr<Image> image);

    void drawContent(cairo_t* cr) const override;
    // The image's size; zero without an image.
    Size sizeThatFits(Size size) const override;
    // The image's size; none without an image.
    Size intrinsicContentSize() const override;

  private:
    std::shared_ptr<Image> image_;
};

}  // namespace ui
