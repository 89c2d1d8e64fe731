/*
 * Shows a message box with no buttons and removes it later from the main loop. `setViewController`
 * shortens an overlong message before layout. `dismiss` schedules `dismissMessage`, which closes
 * the box.
 */
#include "app/frame/AlertRegMessage.h"

#include "platform/core/RunLoop.h"
#include "platform/foundation/Utf16.h"

namespace AlertRegMessage {

std::shared_ptr<ui::AlertController> setViewController(
    const std::shared_ptr<ui::ViewController>& viewController,
    const std::optional<std::string>& message) {
    std::optional<std::string> shown = message;
    // The byte count is checked first because UTF-8 never has fewer bytes than UTF-16 units: a
    // text of at most 1000 bytes needs no measuring. For example, 1200 bytes of three-byte
    // characters are 400 units and stay whole.
    if (shown && shown->size() > kMaxMessageUnits && ns::utf16Length(*shown) > kMaxMessageUnits) {
        shown = ns::utf16Prefix(*shown, kMaxMessageUnits) + "…";
    }
    auto box = ui::AlertController::alertControllerWithTitle(std::string(), shown,
                                                             ui::AlertController::Style::Alert);
    if (viewController) viewController->presentViewController(box, true);
    return box;
}

std::shared_ptr<ui::AlertController> dismiss(const std::shared_ptr<ui::AlertController>& box,
                                             double delay) {
    // The lambda copies the shared pointer, so the box outlives the caller until the removal runs.
    ns::RunLoop::main().performAfterDelay(delay, [box] { dismissMessage(box); });
    return box;
}

void dismissMessage(const std::shared_ptr<ui::AlertController>& box) {
    // An empty box is ignored.
    if (box) box->dismissViewController(true);
}

}  // namespace AlertRegMessage
