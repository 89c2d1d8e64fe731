#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"

// A bundle image centred on a view, faded in and out. The first image view made for a view
// stays attached to it: later shows bring it back, whatever name they pass.
namespace ViewVTWatermark {

// The attached image view; else, for a non-empty name, a new one showing that bundle image at
// its own size, centred on the receiver, and attached.
std::shared_ptr<ui::ImageView> watermark(const std::shared_ptr<ui::View>& receiver,
                                         const std::optional<std::string>& imageName);
// Fades the watermark in on top of the receiver (0.25 s animated, else 3.0 s); with an action,
// the watermark takes taps. Nothing when it is already shown.
void showWatermark(const std::shared_ptr<ui::View>& receiver,
                   const std::optional<std::string>& imageName, bool animated,
                   ui::GestureRecognizer::Block action);
// `showWatermark` with the bundle image "nonedata".
void showDefaultWatermark(const std::shared_ptr<ui::View>& receiver, bool animated,
                          ui::GestureRecognizer::Block action);
// Fades it out (0.25 s animated, else at once) and takes it off the receiver.
void hideWatermark(const std::shared_ptr<ui::View>& receiver, bool animated);

}  // namespace ViewVTWatermark
