#include "app/frame/AlertRegMessage.h"

#include "platform/core/RunLoop.h"

namespace AlertRegMessage {

std::shared_ptr<ui::AlertController> setViewController(
    const std::shared_ptr<ui::ViewController>& viewController,
    const std::optional<std::string>& message) {
    auto box = ui::AlertController::alertControllerWithTitle(std::string(), message,
                                                             ui::AlertController::Style::Alert);
    if (viewController) viewController->presentViewController(box, true);
    return box;
}

std::shared_ptr<ui::AlertController> disMiss(const std::shared_ptr<ui::AlertController>& box,
                                             double delay) {
    ns::RunLoop::main().performAfterDelay(delay, [box] { Dissmiss(box); });
    return box;
}

void Dissmiss(const std::shared_ptr<ui::AlertController>& box) {
    if (box) box->dismissViewController(true);
}

}  // namespace AlertRegMessage
