#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/AlertController.h"

// The app's one way of telling the user something: a box with the message, an empty title and
// no buttons, which only a delayed removal closes. Callers show it over themselves and at once
// ask for its removal 1.5 s later:
//
//     AlertRegMessage::dismiss(AlertRegMessage::setViewController(self, message), 1.5);
//
// A screen that already shows a box refuses a second one (the platform's rule), so a message
// that arrives while another is up is not shown.
namespace AlertRegMessage {

// A box lays out at most this many UTF-16 units of its message, then "…": a message far longer
// than a screen only costs time to measure. The caller's text itself is left as it is.
constexpr size_t kMaxMessageUnits = 1000;

// Presents the box (animated) over `viewController` and returns it. An absent message gives a
// box without text.
std::shared_ptr<ui::AlertController> setViewController(
    const std::shared_ptr<ui::ViewController>& viewController,
    const std::optional<std::string>& message);

// Schedules `dismissMessage` after `delay` seconds on the main loop; the pending removal keeps the
// box alive until it has run. Returns the box.
std::shared_ptr<ui::AlertController> dismiss(const std::shared_ptr<ui::AlertController>& box,
                                             double delay);

// Closes the box, animated, wherever it is shown; nothing when it is not shown.
void dismissMessage(const std::shared_ptr<ui::AlertController>& box);

}  // namespace AlertRegMessage
