/*
 * Lays out one TabBarButton per item in equal-width columns and turns a button's TouchUpInside
 * into a call to didSelectItem with that button's index. Each button builds its image view and
 * title label in its constructor, but adds them as subviews only once a shared_ptr owns it; this
 * happens through attachParts, which the accessors, refresh, layout and being added to a superview
 * all call. A change of selection reaches the button through stateDidChange, which calls refresh;
 * refresh then chooses the image and the title colour.
 */
#include "platform/ui/TabBar.h"

#include <algorithm>

namespace ui {

namespace {

constexpr double kTitleFontSize = 10;
constexpr double kTitleHeight = 12;
constexpr double kTitleBottomMargin = 3;
constexpr double kImageTopMargin = 5;

// Used only when the tab item appearance gives no colour for the state.
Color defaultTitleColor(ControlState state) {
    return state == ControlState::Selected ? Color::rgb(0, 122, 255) : Color::rgb(146, 146, 146);
}

}  // namespace

TabBarButton::TabBarButton()
    : imageView_(std::make_shared<ImageView>()), titleLabel_(std::make_shared<Label>()) {
    titleLabel_->setFont(Font::systemFont(kTitleFontSize));
    titleLabel_->setTextAlignment(text::Alignment::Center);
}

const std::shared_ptr<ImageView>& TabBarButton::imageView() {
    attachParts();
    return imageView_;
}

const std::shared_ptr<Label>& TabBarButton::titleLabel() {
    attachParts();
    return titleLabel_;
}

void TabBarButton::attachParts() {
    // weak_from_this is empty until a shared_ptr owns the button, so nothing is added during
    // construction; the flag makes sure the parts are added only once.
    if (partsAttached_ || weak_from_this().expired()) return;
    partsAttached_ = true;
    addSubview(imageView_);
    addSubview(titleLabel_);
}

void TabBarButton::setItem(const TabBarItem& item) {
    item_ = item;
    refresh();
}

void TabBarButton::refresh() {
    attachParts();
    const bool selected = isSelected();
    imageView_->setImage(selected && item_.selectedImage() ? item_.selectedImage() : item_.image());
    titleLabel_->setText(item_.title());
    const ControlState state = selected ? ControlState::Selected : ControlState::Normal;
    titleLabel_->setTextColor(
        TabBarItem::appearance().titleTextColor(state).value_or(defaultTitleColor(state)));
    setNeedsLayout();
}

void TabBarButton::layoutSubviews() {
    attachParts();
    Control::layoutSubviews();
    const Rect area = bounds();
    const Size image = imageView_->sizeThatFits({area.width, area.height});
    const bool titled = !item_.title().empty();
    // Example: an untitled tab 49 points high with a 30-point image puts the image's top at 9.5. A
    // titled tab puts it at 5, and the title takes the 12-point strip whose bottom sits 3 points
    // above the bottom edge, starting at y 34.
    const double imageTop =
        titled ? kImageTopMargin : std::max(0.0, (area.height - image.height) / 2);
    imageView_->setFrame({(area.width - image.width) / 2, imageTop, image.width, image.height});
    titleLabel_->setFrame(
        {0, area.height - kTitleBottomMargin - kTitleHeight, area.width, kTitleHeight});
}

TabBar::TabBar() {
    setBackgroundColor(Color::white());
}

void TabBar::setItems(const std::vector<TabBarItem>& items) {
    // With the same number of items the buttons are kept, so their targets and places in the view
    // tree stay, and only their contents change.
    if (items.size() != buttons_.size()) {
        for (const auto& button : buttons_) {
            button->removeFromSuperview();
        }
        buttons_.clear();
        for (size_t index = 0; index < items.size(); ++index) {
            auto button = std::make_shared<TabBarButton>();
            button->addTarget(weak_from_this(), &TabBar::buttonTapped, ControlEvent::TouchUpInside);
            addSubview(button);
            buttons_.push_back(button);
        }
    }
    for (size_t index = 0; index < items.size(); ++index) {
        // Both calls end in refresh, and setItem runs last, so the new item is shown in its new
        // state.
        buttons_[index]->setSelected(index == selectedIndex_);
        buttons_[index]->setItem(items[index]);
    }
    setNeedsLayout();
}

void TabBar::setSelectedIndex(size_t index) {
    selectedIndex_ = index;
    for (size_t i = 0; i < buttons_.size(); ++i) {
        // No range check is made; an index past the end leaves every button unselected.
        buttons_[i]->setSelected(i == index);
    }
}

void TabBar::layoutSubviews() {
    View::layoutSubviews();
    if (buttons_.empty()) return;
    const Rect area = bounds();
    // Example: a bar 375 points wide with 5 buttons gives each a column 75 points wide.
    const double width = area.width / static_cast<double>(buttons_.size());
    for (size_t index = 0; index < buttons_.size(); ++index) {
        buttons_[index]->setFrame({width * static_cast<double>(index), 0, width, area.height});
        // Refreshing on each layout picks up appearance colours that changed after the items were
        // set.
        buttons_[index]->refresh();
    }
}

void TabBar::buttonTapped(const std::shared_ptr<Control>& sender) {
    auto found = std::find(buttons_.begin(), buttons_.end(), sender);
    // A sender that is no longer among the buttons is ignored, as is a tap when no handler is set.
    if (found == buttons_.end() || !didSelectItem) return;
    // The handler may replace the items, and with them this button.
    auto handler = didSelectItem;
    handler(static_cast<size_t>(found - buttons_.begin()));
}

}  // namespace ui
