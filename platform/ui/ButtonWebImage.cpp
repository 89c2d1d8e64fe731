#include "platform/ui/ButtonWebImage.h"

#include "platform/ui/WebImageBinding.h"

namespace ui::ButtonWebImage {

namespace {

// Each state's image and background image are slots of their own.
int imageSlot(ControlState state) {
    return 1 + static_cast<int>(state);
}
int backgroundSlot(ControlState state) {
    return 101 + static_cast<int>(state);
}

}  // namespace

void setImageWithURL(const std::shared_ptr<Button>& button, const std::string& url,
                     ControlState state, std::shared_ptr<Image> placeholder,
                     ImageCache::Completion completion) {
    if (!button) return;
    std::weak_ptr<Button> weakButton = button;
    WebImageBinding::bind(
        button, imageSlot(state), url, placeholder,
        [weakButton, state](const std::shared_ptr<Image>& image) {
            if (auto target = weakButton.lock()) target->setImage(image, state);
        },
        std::move(completion));
}

void setBackgroundImageWithURL(const std::shared_ptr<Button>& button, const std::string& url,
                               ControlState state, std::shared_ptr<Image> placeholder,
                               ImageCache::Completion completion) {
    if (!button) return;
    std::weak_ptr<Button> weakButton = button;
    WebImageBinding::bind(
        button, backgroundSlot(state), url, placeholder,
        [weakButton, state](const std::shared_ptr<Image>& image) {
            if (auto target = weakButton.lock()) target->setBackgroundImage(image, state);
        },
        std::move(completion));
}

void cancelImageLoad(const std::shared_ptr<Button>& button, ControlState state) {
    if (button) WebImageBinding::cancel(button.get(), imageSlot(state));
}

void cancelBackgroundImageLoad(const std::shared_ptr<Button>& button, ControlState state) {
    if (button) WebImageBinding::cancel(button.get(), backgroundSlot(state));
}

}  // namespace ui::ButtonWebImage
