/*
 * Binds a remote image to one state of a button, either its image or its background image. Each
 * (kind, state) pair gets its own binding slot, and the loaded image is applied through the
 * matching Button setter. The cancel functions clear the same slot that the set functions use.
 */
#include "platform/ui/ButtonWebImage.h"

#include "platform/ui/WebImageBinding.h"

namespace ui::ButtonWebImage {

namespace {

using Setter = void (Button::*)(std::shared_ptr<Image>, ControlState);

// Each state's image and background image are slots of their own.
int imageSlot(ControlState state) {
    // Image slots start at 1 and background slots at 101. The two kinds stay apart for state
    // values below 100.
    return 1 + static_cast<int>(state);
}
int backgroundSlot(ControlState state) {
    return 101 + static_cast<int>(state);
}

// `set` is the Button member to call with the image, either setImage or setBackgroundImage. A null
// button binds nothing.
void bindState(const std::shared_ptr<Button>& button, int slot, Setter set, const std::string& url,
               ControlState state, const std::shared_ptr<Image>& placeholder,
               ImageCache::Completion completion) {
    if (!button) return;
    // The callback holds the button only weakly, so a pending load never keeps it alive. An image
    // that arrives after the button is gone is dropped.
    std::weak_ptr<Button> weakButton = button;
    WebImageBinding::bind(
        button, slot, url, placeholder,
        [weakButton, set, state](const std::shared_ptr<Image>& image) {
            if (auto target = weakButton.lock()) ((*target).*set)(image, state);
        },
        std::move(completion));
}

}  // namespace

void setImageWithURL(const std::shared_ptr<Button>& button, const std::string& url,
                     ControlState state, std::shared_ptr<Image> placeholder,
                     ImageCache::Completion completion) {
    bindState(button, imageSlot(state), &Button::setImage, url, state, placeholder,
              std::move(completion));
}

void setBackgroundImageWithURL(const std::shared_ptr<Button>& button, const std::string& url,
                               ControlState state, std::shared_ptr<Image> placeholder,
                               ImageCache::Completion completion) {
    bindState(button, backgroundSlot(state), &Button::setBackgroundImage, url, state, placeholder,
              std::move(completion));
}

void cancelImageLoad(const std::shared_ptr<Button>& button, ControlState state) {
    if (button) WebImageBinding::cancel(button.get(), imageSlot(state));
}

void cancelBackgroundImageLoad(const std::shared_ptr<Button>& button, ControlState state) {
    if (button) WebImageBinding::cancel(button.get(), backgroundSlot(state));
}

}  // namespace ui::ButtonWebImage
