/*
 * Presents an alert or an action sheet over a dimmed full-screen view. Actions are collected in
 * actions_; buildCard rebuilds every label, button and hairline from them when the view loads and
 * after each addAction, keeping actionButtons_ index for index with actions_. layoutCard places
 * them again whenever the root view lays out, with displayOrder giving the on-screen order. A tap
 * on a button, or on the dimming view of a sheet, runs the matching action by dismissing and then
 * calling its handler.
 */
#include "platform/ui/AlertController.h"

#include <algorithm>

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/LayoutRelayView.h"
#include "platform/ui/Screen.h"

namespace ui {

namespace {

// In points; with kTextInset on each side the alert's labels get 238 of the 270.
constexpr double kAlertWidth = 270;
constexpr double kAlertCornerRadius = 13;
constexpr double kAlertPadding = 20;
constexpr double kTextInset = 16;
constexpr double kTitleMessageGap = 4;
constexpr double kAlertButtonHeight = 44;
constexpr double kAlertFontSize = 17;
constexpr double kSheetMargin = 10;
constexpr double kSheetGap = 8;
constexpr double kSheetPadding = 14;
constexpr double kSheetButtonHeight = 57;
constexpr double kSheetFontSize = 20;
// Passed as the height to sizeThatFits so wrapped labels report their full height.
constexpr double kUnboundedHeight = 100000;

const Color kActionColor = Color::rgb(0, 122, 255);
const Color kDestructiveColor = Color::rgb(255, 59, 48);
const Color kHairlineColor = Color::rgb(219, 219, 223);
const Color kSheetTextColor = Color::rgb(143, 143, 143);

// A nullopt and an empty string both mean no label is made.
bool hasText(const std::optional<std::string>& text) {
    return text && !text->empty();
}

// One device pixel: 0.5 points at scale 2; scales below 1 are treated as 1, giving a one-point
// line.
double hairlineWidth() {
    return 1 / std::max(1.0, Screen::main().scale());
}

std::shared_ptr<View> makeCard() {
    auto card = std::make_shared<View>();
    card->setBackgroundColor(Color::white());
    card->layer().setCornerRadius(kAlertCornerRadius);
    card->setClipsToBounds(true);
    return card;
}

std::shared_ptr<Label> makeTextLabel(const std::string& text, const Font& font,
                                     const Color& color) {
    auto label = std::make_shared<Label>();
    label->setText(text);
    label->setFont(font);
    label->setTextColor(color);
    label->setTextAlignment(text::Alignment::Center);
    label->setNumberOfLines(0);
    return label;
}

}  // namespace

AlertController::AlertController(std::optional<std::string> title,
                                 std::optional<std::string> message, Style style)
    : alertTitle_(std::move(title)), message_(std::move(message)), style_(style) {
    setTitle(alertTitle_.value_or(""));
    setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
}

std::shared_ptr<AlertController> AlertController::alertControllerWithTitle(
    std::optional<std::string> title, std::optional<std::string> message, Style style) {
    return std::make_shared<AlertController>(std::move(title), std::move(message), style);
}

void AlertController::addAction(AlertAction action) {
    actions_.push_back(std::move(action));
    // Before loadView there is no view to build into; loadView builds the card itself.
    if (isViewLoaded()) buildCard();
}

void AlertController::loadView() {
    // shared_from_this needs the controller to be owned by a shared_ptr, as
    // alertControllerWithTitle makes it. The weak capture keeps the root view's callback from
    // holding the controller alive.
    auto self = std::static_pointer_cast<AlertController>(shared_from_this());
    // The card stays placed when the window changes size.
    std::weak_ptr<AlertController> weakOwner = self;
    setView(std::make_shared<LayoutRelayView>(Screen::main().bounds(), [weakOwner] {
        if (auto owner = weakOwner.lock()) owner->layoutCard();
    }));
    dimmingView_ = std::make_shared<View>();
    dimmingView_->setBackgroundColor(Color::black().withAlpha(0.4));
    if (style_ == Style::ActionSheet) {
        // A tap beside a sheet is its cancel action, as on a phone.
        std::weak_ptr<ViewController> weakSelf = weak_from_this();
        // Only sheets get the tap; taps on an alert's dimming view do nothing.
        dimmingView_->addGestureRecognizer(std::make_shared<TapGestureRecognizer>(
            [weakSelf](const std::shared_ptr<GestureRecognizer>&) {
                if (auto self = weakSelf.lock()) {
                    std::static_pointer_cast<AlertController>(self)->dimmingViewTapped();
                }
            }));
    }
    view()->addSubview(dimmingView_);
    buildCard();
}

void AlertController::buildCard() {
    // Old cards leave the view before new ones are made, so a rebuild never leaves stale buttons
    // on screen.
    if (cardView_) cardView_->removeFromSuperview();
    if (cancelCardView_) cancelCardView_->removeFromSuperview();
    cardView_ = makeCard();
    cancelCardView_.reset();
    actionButtons_.clear();
    hairlines_.clear();

    const bool sheet = style_ == Style::ActionSheet;
    const Color textColor = sheet ? kSheetTextColor : Color::black();
    const double titleSize = sheet ? 13 : 17;
    titleLabel_ = hasText(alertTitle_)
                      ? makeTextLabel(*alertTitle_, Font::boldSystemFont(titleSize), textColor)
                      : nullptr;
    messageLabel_ =
        hasText(message_) ? makeTextLabel(*message_, Font::systemFont(13), textColor) : nullptr;
    if (titleLabel_) cardView_->addSubview(titleLabel_);
    if (messageLabel_) cardView_->addSubview(messageLabel_);

    const double fontSize = sheet ? kSheetFontSize : kAlertFontSize;
    for (const auto& action : actions_) {
        auto button = Button::buttonWithType(ButtonType::Custom);
        button->setTitle(action.title, ControlState::Normal);
        button->setTitleColor(
            action.style == AlertActionStyle::Destructive ? kDestructiveColor : kActionColor,
            ControlState::Normal);
        button->titleLabel()->setFont(action.style == AlertActionStyle::Cancel
                                          ? Font::boldSystemFont(fontSize)
                                          : Font::systemFont(fontSize));
        // Held weakly, so buttons do not keep the controller alive.
        button->addTarget(weak_from_this(), &AlertController::actionButtonTapped,
                          ControlEvent::TouchUpInside);
        // In a sheet every cancel action shares one separate card; in an alert cancel buttons stay
        // on the main card.
        const bool ownCard = sheet && action.style == AlertActionStyle::Cancel;
        if (ownCard && !cancelCardView_) cancelCardView_ = makeCard();
        (ownCard ? cancelCardView_ : cardView_)->addSubview(button);
        actionButtons_.push_back(button);
    }
    // One hairline per button of the main card: above it, or between the two of a row.
    size_t lines = 0;
    // Hairlines match the buttons of the main card one for one, which the layout methods rely on
    // when they index hairlines_.
    for (const auto& button : actionButtons_) {
        if (button->superview() == cardView_) ++lines;
    }
    for (size_t i = 0; i < lines; ++i) {
        auto line = std::make_shared<View>();
        line->setBackgroundColor(kHairlineColor);
        cardView_->addSubview(line);
        hairlines_.push_back(line);
    }

    view()->addSubview(cardView_);
    if (cancelCardView_) view()->addSubview(cancelCardView_);
    layoutCard();
}

// Example: an alert [OK, Cancel] gives [1, 0], cancel on the left; any other case puts non-cancel
// actions first, so a sheet [Cancel, Delete, Share] gives [1, 2, 0]. Each pass keeps the actions'
// own order.
std::vector<size_t> AlertController::displayOrder() const {
    std::vector<size_t> order;
    auto isCancel = [&](size_t index) { return actions_[index].style == AlertActionStyle::Cancel; };
    const bool cancelFirst = style_ == Style::Alert && actions_.size() == 2;
    for (int pass = 0; pass < 2; ++pass) {
        const bool wantCancel = (pass == 0) == cancelFirst;
        for (size_t index = 0; index < actions_.size(); ++index) {
            if (isCancel(index) == wantCancel) order.push_back(index);
        }
    }
    return order;
}

void AlertController::layoutCard() {
    // The root view may lay out before loadView has built the card.
    if (!isViewLoaded() || !cardView_) return;
    const Rect bounds = view()->bounds();
    dimmingView_->setFrame({0, 0, bounds.width, bounds.height});
    if (style_ == Style::Alert) {
        const double height = layoutAlertCard(bounds);
        cardView_->setFrame(
            {(bounds.width - kAlertWidth) / 2, (bounds.height - height) / 2, kAlertWidth, height});
    } else {
        layoutActionSheet(bounds);
    }
}

// Returns the height below the texts including the bottom padding: a 22-point title and an
// 18-point message with padding 20 give 20 + 22 + 4 + 18 + 20 = 84.
double AlertController::layoutTexts(double width, double padding) {
    double y = padding;
    if (titleLabel_) {
        const double height = titleLabel_->sizeThatFits({width, kUnboundedHeight}).height;
        titleLabel_->setFrame({kTextInset, y, width, height});
        y += height;
    }
    if (messageLabel_) {
        if (titleLabel_) y += kTitleMessageGap;
        const double height = messageLabel_->sizeThatFits({width, kUnboundedHeight}).height;
        messageLabel_->setFrame({kTextInset, y, width, height});
        y += height;
    }
    return y + padding;
}

double AlertController::layoutAlertCard(const Rect&) {
    const double inner = kAlertWidth - 2 * kTextInset;
    double y = 0;
    // An alert with neither texts nor actions still gets the two paddings (40 points) instead of a
    // zero-height card; one with only actions starts its buttons at the top.
    if (titleLabel_ || messageLabel_ || actions_.empty()) y = layoutTexts(inner, kAlertPadding);
    const double hairline = hairlineWidth();
    const auto order = displayOrder();
    size_t line = 0;
    // Two actions sit side by side, each 135 wide, with a horizontal hairline above and a vertical
    // one between; the two hairlines exist because an alert keeps both buttons on the main card.
    if (order.size() == 2) {
        hairlines_[line++]->setFrame({0, y, kAlertWidth, hairline});
        hairlines_[line++]->setFrame(
            {kAlertWidth / 2 - hairline / 2, y, hairline, kAlertButtonHeight});
        for (size_t slot = 0; slot < 2; ++slot) {
            actionButtons_[order[slot]]->setFrame(
                {slot * kAlertWidth / 2, y, kAlertWidth / 2, kAlertButtonHeight});
        }
        return y + kAlertButtonHeight;
    }
    // Otherwise buttons stack, each under its own hairline, adding 44 points per action.
    for (size_t index : order) {
        hairlines_[line++]->setFrame({0, y, kAlertWidth, hairline});
        actionButtons_[index]->setFrame({0, y, kAlertWidth, kAlertButtonHeight});
        y += kAlertButtonHeight;
    }
    return y;
}

void AlertController::layoutActionSheet(const Rect& bounds) {
    const double width = std::max(0.0, bounds.width - 2 * kSheetMargin);
    const double inner = std::max(0.0, width - 2 * kTextInset);
    const double hairline = hairlineWidth();
    double y = 0;
    if (titleLabel_ || messageLabel_) y = layoutTexts(inner, kSheetPadding);
    size_t line = 0;
    double cancelHeight = 0;
    for (size_t index : displayOrder()) {
        const auto& button = actionButtons_[index];
        // Cancel buttons stack from the top of their own card.
        if (button->superview() == cancelCardView_) {
            button->setFrame({0, cancelHeight, width, kSheetButtonHeight});
            cancelHeight += kSheetButtonHeight;
            continue;
        }
        // The top button gets no hairline when nothing is above it, but the index still advances
        // so later hairlines stay with their buttons.
        if (y > 0) hairlines_[line]->setFrame({0, y, width, hairline});
        ++line;
        button->setFrame({0, y, width, kSheetButtonHeight});
        y += kSheetButtonHeight;
    }
    // Cards stack up from the bottom: with height 800 and one cancel, the cancel card starts at
    // 733, and a main card of two buttons (114) ends 8 above it, at 611.
    double bottom = bounds.height - kSheetMargin;
    if (cancelCardView_) {
        cancelCardView_->setFrame({kSheetMargin, bottom - cancelHeight, width, cancelHeight});
        bottom -= cancelHeight + kSheetGap;
    }
    cardView_->setFrame({kSheetMargin, bottom - y, width, y});
    // A sheet with only cancel actions and no texts shows no empty main card.
    cardView_->setHidden(y <= 0);
}

void AlertController::actionButtonTapped(const std::shared_ptr<Control>& sender) {
    // The button's index in actionButtons_ is its action's index in actions_, because buildCard
    // adds them in the same order.
    auto found = std::find(actionButtons_.begin(), actionButtons_.end(), sender);
    if (found == actionButtons_.end()) return;
    runAction(static_cast<size_t>(found - actionButtons_.begin()));
}

void AlertController::addPresentationMotion(bool appearing, double duration) {
    // Nothing is animated before the view exists.
    if (!isViewLoaded()) return;
    const double from = appearing ? 0 : 1;
    // An alert moves only its whole view between the two values; a sheet changes its dimming view
    // that way and slides its cards from one view height below into place, or back when
    // disappearing.
    if (style_ == Style::Alert) {
        view()->addTransitionMotion({}, {}, from, 1 - from, duration);
        return;
    }
    dimmingView_->addTransitionMotion({}, {}, from, 1 - from, duration);
    const Point below{0, view()->bounds().height};
    for (const auto& card : {cardView_, cancelCardView_}) {
        if (card) {
            card->addTransitionMotion(appearing ? below : Point{}, appearing ? Point{} : below, 1,
                                      1, duration);
        }
    }
}

void AlertController::dimmingViewTapped() {
    // With several cancel actions, the first one runs.
    auto cancel = std::find_if(actions_.begin(), actions_.end(), [](const AlertAction& action) {
        return action.style == AlertActionStyle::Cancel;
    });
    if (cancel != actions_.end()) runAction(static_cast<size_t>(cancel - actions_.begin()));
}

void AlertController::runAction(size_t index) {
    // A copy: the handler may outlive this controller's hold on its actions.
    const AlertAction action = actions_[index];
    // Kept alive by the button's dispatch while it closes; the handler may present anew.
    dismissViewController(true);
    if (action.handler) action.handler(action);
}

}  // namespace ui
