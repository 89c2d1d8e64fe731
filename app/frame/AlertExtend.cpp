/*
 * Builds and presents a two-button alert whose buttons run optional callbacks. Each button's title
 * decides whether it exists. `runs` wraps a plain callback into the platform's action form so that
 * an empty std::function is simply skipped when tapped.
 */
#include "app/frame/AlertExtend.h"

namespace AlertExtend {

namespace {

ui::AlertAction runs(const std::string& title, ui::AlertActionStyle style,
                     std::function<void()> callback) {
    // The callback is moved into the action's handler, so the alert owns it for as long as the
    // button lives.
    return ui::AlertAction::actionWithTitle(
        title, style, [callback = std::move(callback)](const ui::AlertAction&) {
            // An empty callback makes the button only close the alert.
            if (callback) callback();
        });
}

}  // namespace

std::shared_ptr<ui::AlertController> showAlertView(
    const std::shared_ptr<ui::ViewController>& viewController,
    const std::optional<std::string>& title, const std::optional<std::string>& message,
    const std::string& cancelTitle, const std::string& confirmTitle, std::function<void()> cancel,
    std::function<void()> confirm) {
    const bool hasCancel = !cancelTitle.empty();
    const bool hasConfirm = !confirmTitle.empty();
    // With neither title given, the caller's title is replaced by a fixed warning text so the
    // mistake shows on screen.
    auto alert = ui::AlertController::alertControllerWithTitle(
        hasCancel || hasConfirm ? title : std::optional<std::string>("这是Bug,请最少填一个选项"),
        message, ui::AlertController::Style::Alert);
    // The confirm action is added before cancel; a Cancel-style action may still be placed by the
    // platform's own rule.
    if (hasConfirm)
        alert->addAction(runs(confirmTitle, ui::AlertActionStyle::Default, std::move(confirm)));
    if (hasCancel)
        alert->addAction(runs(cancelTitle, ui::AlertActionStyle::Cancel, std::move(cancel)));
    // Without a view controller the alert is built and returned but never shown.
    if (viewController) viewController->presentViewController(alert, true);
    return alert;
}

}  // namespace AlertExtend
