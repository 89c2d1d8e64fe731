/*
 * Builds the navigation bar: a grey background, a bold centred title label and a chevron back
 * button that starts hidden. The label and button become subviews only through `attachParts`,
 * which each accessor, `setTitle`, `layoutSubviews` and `crossFadeContents` call before touching
 * them. `crossFadeContents` copies what is shown now into plain labels that fade out while the
 * real parts fade in.
 */
#include "platform/ui/NavigationBar.h"

#include <algorithm>

namespace ui {

namespace {

// For example, a bar 320 wide gets a title inset of 52 on each side and a title 216 wide.
constexpr double kBackButtonWidth = 44;
// Room kept free for the back button on both sides, so the title stays centred.
constexpr double kTitleInset = kBackButtonWidth + 8;

}  // namespace

NavigationBar::NavigationBar()
    : titleLabel_(std::make_shared<Label>()),
      backButton_(Button::buttonWithType(ButtonType::System)) {
    setBackgroundColor(Color::rgb(247, 247, 247));
    titleLabel_->setFont(Font::boldSystemFont(17));
    titleLabel_->setTextAlignment(text::Alignment::Center);
    backButton_->setTitle("‹", ControlState::Normal);
    backButton_->titleLabel()->setFont(Font::systemFont(34));
    backButton_->setHidden(true);
}

const std::shared_ptr<Label>& NavigationBar::titleLabel() {
    attachParts();
    return titleLabel_;
}

const std::shared_ptr<Button>& NavigationBar::backButton() {
    attachParts();
    return backButton_;
}

void NavigationBar::attachParts() {
    // An expired weak pointer means no shared_ptr owns the bar yet, as in the constructor, so
    // adding subviews waits; the flag makes it happen once.
    if (partsAttached_ || weak_from_this().expired()) return;
    partsAttached_ = true;
    addSubview(titleLabel_);
    addSubview(backButton_);
}

void NavigationBar::setTitle(const std::string& title) {
    attachParts();
    titleLabel_->setText(title);
}

void NavigationBar::crossFadeContents(double duration) {
    attachParts();
    // What the bar shows now, left behind to fade: the title and, while shown, the chevron.
    auto outgoing = std::make_shared<View>(bounds());
    // The copies take the text, font and colour as they are now, since the real label goes on to
    // show the new title.
    auto oldTitle = std::make_shared<Label>(titleLabel_->frame());
    oldTitle->setText(titleLabel_->text());
    oldTitle->setFont(titleLabel_->font());
    oldTitle->setTextColor(titleLabel_->textColor());
    oldTitle->setTextAlignment(text::Alignment::Center);
    outgoing->addSubview(oldTitle);
    if (!backButton_->isHidden()) {
        auto oldBack = std::make_shared<Label>(backButton_->frame());
        oldBack->setText(backButton_->titleLabel()->text());
        oldBack->setFont(backButton_->titleLabel()->font());
        oldBack->setTextColor(backButton_->tintColor());
        oldBack->setTextAlignment(text::Alignment::Center);
        outgoing->addSubview(oldBack);
    }
    outgoing->addTransitionMotion({}, {}, 1, 0, duration);
    // The outgoing view is never added as a subview; it is kept drawn only for the fade.
    keepDrawingRemovedView(outgoing, subviews().size(), duration);
    titleLabel_->addTransitionMotion({}, {}, 0, 1, duration);
    backButton_->addTransitionMotion({}, {}, 0, 1, duration);
}

void NavigationBar::layoutSubviews() {
    attachParts();
    View::layoutSubviews();
    double width = bounds().width;
    titleLabel_->setFrame(
        {kTitleInset, kStatusAreaHeight, std::max(0.0, width - 2 * kTitleInset), kBarHeight});
    backButton_->setFrame({0, kStatusAreaHeight, kBackButtonWidth, kBarHeight});
}

}  // namespace ui
