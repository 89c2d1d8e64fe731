/*
 * Keeps one image view per receiver in a process-wide table and fades it in or out. watermark()
 * makes the view once; show and hide look it up through watermark(). Hide passes no name, so it
 * can only find a view and never makes one.
 */
#include "app/frame/ViewVTWatermark.h"

#include "app/frame/ViewAttachments.h"
#include "app/frame/ViewVTCategory.h"
#include "platform/ui/Image.h"

namespace ViewVTWatermark {

namespace {

ViewAttachment<ui::ImageView>& watermarks() {
    static ViewAttachment<ui::ImageView> attachment;
    return attachment;
}

}  // namespace

std::shared_ptr<ui::ImageView> watermark(const std::shared_ptr<ui::View>& receiver,
                                         const std::optional<std::string>& imageName) {
    // An attached view returns before the name is read, so a different name later has no effect.
    if (auto attached = watermarks().get(receiver)) return attached;
    // With nothing attached, a nullopt or empty name gives null; hideWatermark counts on this.
    if (!imageName || imageName->empty()) return nullptr;
    auto image = ui::Image::named(*imageName);
    auto imageView = std::make_shared<ui::ImageView>(image);
    // If the image is not found, the view is still made and attached, but with zero size.
    ViewVTCategory::setSize(*imageView, image ? image->size() : ui::Size{});
    imageView->setCenter(
        {ViewVTCategory::width(*receiver) * 0.5, ViewVTCategory::height(*receiver) * 0.5});
    watermarks().set(receiver, imageView);
    return imageView;
}

void showWatermark(const std::shared_ptr<ui::View>& receiver,
                   const std::optional<std::string>& imageName, bool animated,
                   ui::GestureRecognizer::Block action) {
    auto imageView = watermark(receiver, imageName);
    // A view that already has a parent counts as shown, and the call does nothing.
    if (!imageView || imageView->superview()) return;
    // Each show with an action adds another tap recognizer to the view.
    if (action) {
        imageView->setUserInteractionEnabled(true);
        imageView->addGestureRecognizer(
            std::make_shared<ui::TapGestureRecognizer>(std::move(action)));
    }
    receiver->addSubview(imageView);
    // Alpha is set to 0 first, so the animation fades the view in from invisible.
    imageView->setAlpha(0);
    ui::View::animateWithDuration(animated ? 0.25 : 3.0, [&] { imageView->setAlpha(1); });
}

void showDefaultWatermark(const std::shared_ptr<ui::View>& receiver, bool animated,
                          ui::GestureRecognizer::Block action) {
    showWatermark(receiver, std::string("nonedata"), animated, std::move(action));
}

void hideWatermark(const std::shared_ptr<ui::View>& receiver, bool animated) {
    auto imageView = watermark(receiver, std::nullopt);
    if (!imageView || !imageView->superview()) return;
    // When not animated the duration is 0, so alpha drops at once and the completion then removes
    // the view.
    ui::View::animateWithDuration(animated ? 0.25 : 0, [&] { imageView->setAlpha(0); },
                                  [imageView](bool) {
                                      imageView->removeFromSuperview();
                                      // Only the first recognizer is removed; after a single show
                                      // with an action, that is the tap recognizer it added.
                                      if (!imageView->gestureRecognizers().empty()) {
                                          // A copy: the list lets go of it during the call.
                                          auto first = imageView->gestureRecognizers().front();
                                          imageView->removeGestureRecognizer(first);
                                      }
                                  });
}

}  // namespace ViewVTWatermark
