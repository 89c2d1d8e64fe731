#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

namespace ui {

enum class AlertActionStyle { Default = 0, Cancel = 1, Destructive = 2 };

// A button of an alert and what its tap runs after the alert has closed.
struct AlertAction {
    std::string title;
    AlertActionStyle style = AlertActionStyle::Default;
    std::function<void(const AlertAction&)> handler;

    static AlertAction actionWithTitle(std::string title, AlertActionStyle style,
                                       std::function<void(const AlertAction&)> handler) {
        return {std::move(title), style, std::move(handler)};
    }
};

// A message over the screen, with buttons for its actions or none. Presented, it lays over the
// whole window (it never makes its presenter disappear): a dimming view, black at 40 %, and a
// white card with rounded corners. An alert's card is 270 pt wide in the middle of the window:
// the title (bold 17) and the message (13), centred, then the buttons separated by hairlines,
// side by side when there are two (the cancel action on the left), else one under the other
// (the cancel action last); a cancel action's title is bold. An action sheet's card spans the
// window's width less 10 pt on each side at the bottom, its actions one under the other and the
// cancel action in a card of its own below. Everything is made of real views, so hit testing
// and the renderer need nothing special.
//
// A tap on an action's button closes the alert (its state is final at once) and then runs the
// action's handler, so a handler may present at once. A tap beside an action sheet, on the
// dimming view, does what its cancel action does; without a cancel action it does nothing.
class AlertController : public ViewController {
  public:
    enum class Style { ActionSheet = 0, Alert = 1 };

    AlertController(std::optional<std::string> title, std::optional<std::string> message,
                    Style style);
    static std::shared_ptr<AlertController> alertControllerWithTitle(
        std::optional<std::string> title, std::optional<std::string> message, Style style);

    // The title as given: absent and empty are told apart.
    const std::optional<std::string>& title() const { return alertTitle_; }
    const std::optional<std::string>& message() const { return message_; }
    Style preferredStyle() const { return style_; }

    void addAction(AlertAction action);
    const std::vector<AlertAction>& actions() const { return actions_; }

    // The card's parts, once the view is loaded.
    const std::shared_ptr<View>& dimmingView() const { return dimmingView_; }
    const std::shared_ptr<View>& cardView() const { return cardView_; }
    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<Label>& messageLabel() const { return messageLabel_; }
    // In the order of `actions()`.
    const std::vector<std::shared_ptr<Button>>& actionButtons() const { return actionButtons_; }

    void loadView() override;
    // Places the card in the view's current bounds.
    void layoutCard();

  protected:
    // An alert fades in and out; an action sheet's dimming fades while its cards slide up from
    // the bottom edge and back down.
    void addPresentationMotion(bool appearing, double duration) override;

  private:
    void buildCard();
    void actionButtonTapped(const std::shared_ptr<Control>& sender);
    void dimmingViewTapped();
    void runAction(size_t index);
    // The order in which the buttons are stacked or lined up.
    std::vector<size_t> displayOrder() const;
    // Title and message stacked in a column `width` wide between two paddings; returns the
    // bottom of the text block.
    double layoutTexts(double width, double padding);
    double layoutAlertCard(const Rect& bounds);
    void layoutActionSheet(const Rect& bounds);

    std::optional<std::string> alertTitle_;
    std::optional<std::string> message_;
    Style style_;
    std::vector<AlertAction> actions_;

    std::shared_ptr<View> dimmingView_;
    std::shared_ptr<View> cardView_;
    std::shared_ptr<View> cancelCardView_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Label> messageLabel_;
    std::vector<std::shared_ptr<Button>> actionButtons_;
    std::vector<std::shared_ptr<View>> hairlines_;
};

}  // namespace ui
