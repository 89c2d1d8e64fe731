#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/AlertController.h"

namespace AlertExtend {

// An alert with up to two buttons, presented (animated) over `viewController` and returned.
// An empty button title leaves its button out; with both empty the alert says so in its title
// and has no button at all. With two buttons the confirm action is added first.
std::shared_ptr<ui::AlertController> showAlertView(
    const std::shared_ptr<ui::ViewController>& viewController,
    const std::optional<std::string>& title, const std::optional<std::string>& message,
    const std::string& cancelTitle, const std::string& confirmTitle, std::function<void()> cancel,
    std::function<void()> confirm);

}  // namespace AlertExtend
