/*
 * Builds a button from an image view and a title label, both subviews, filled from per-state
 * tables of titles, title colours, images and background images. Title, colour and image setters,
 * state changes, a new superview and a tint change all go through showCurrentContent, which
 * refreshes both subviews, asks for layout and invalidates the intrinsic size only when it
 * changed. The background image is painted in drawContent.
 */
#include "platform/ui/Button.h"

#include <algorithm>

#include "platform/ui/Drawing.h"

namespace ui {

Button::Button(ButtonType type)
    : type_(type),
      titleLabel_(std::make_shared<Label>()),
      imageView_(std::make_shared<ImageView>()) {
    titleLabel_->setFont(Font::systemFont(15));
    // The initial colour follows the construction-time state: a system button's tint, else white.
    titleLabel_->setTextColor(currentTitleColor());
    titleLabel_->setAccessibilityElementsHidden(true);
    // The image view goes in first, so the title label lies above it.
    addSubview(imageView_);
    addSubview(titleLabel_);
}

std::shared_ptr<Button> Button::buttonWithType(ButtonType type) {
    return std::make_shared<Button>(type);
}

void Button::setTitle(const std::string& title, ControlState state) {
    titles_[state] = title;
    showCurrentContent();
}

std::optional<std::string> Button::titleForState(ControlState state) const {
    return valueForState(titles_, state);
}

std::string Button::currentTitle() const {
    return titleForState(state()).value_or("");
}

void Button::setTitleColor(const Color& color, ControlState state) {
    titleColors_[state] = color;
    showCurrentContent();
}

Color Button::titleColorForState(ControlState state) const {
    if (auto color = valueForState(titleColors_, state)) return *color;
    // With no colour for the state, a system button takes its tint colour and every other type
    // white.
    return type_ == ButtonType::System ? tintColor() : Color::white();
}

Color Button::currentTitleColor() const {
    return titleColorForState(state());
}

void Button::setImage(std::shared_ptr<Image> image, ControlState state) {
    images_[state] = std::move(image);
    showCurrentContent();
}

std::shared_ptr<Image> Button::imageForState(ControlState state) const {
    return valueForState(images_, state).value_or(nullptr);
}

std::shared_ptr<Image> Button::currentImage() const {
    return imageForState(state());
}

void Button::setBackgroundImage(std::shared_ptr<Image> image, ControlState state) {
    backgroundImages_[state] = std::move(image);
}

std::shared_ptr<Image> Button::backgroundImageForState(ControlState state) const {
    return valueForState(backgroundImages_, state).value_or(nullptr);
}

std::shared_ptr<Image> Button::currentBackgroundImage() const {
    return backgroundImageForState(state());
}

void Button::stateDidChange() {
    showCurrentContent();
}

// A system button's title takes the inherited tint, which the new superview may change.
void Button::didMoveToSuperview() {
    showCurrentContent();
}

void Button::tintColorDidChange() {
    showCurrentContent();
}

void Button::showCurrentContent() {
    const Size before = intrinsicContentSize();
    titleLabel_->setText(currentTitle());
    titleLabel_->setTextColor(currentTitleColor());
    imageView_->setImage(currentImage());
    setNeedsLayout();
    // Only a new size concerns the superview, which may be setting titles in its own layout.
    if (intrinsicContentSize() != before) invalidateIntrinsicContentSize();
}

Size Button::titleSize() const {
    // An empty title measures zero, so an image-only button gets no title space.
    return titleLabel_->text().empty() ? Size{} : titleLabel_->sizeThatFits({});
}

Size Button::imageSize() const {
    return imageView_->sizeThatFits({});
}

void Button::layoutSubviews() {
    Control::layoutSubviews();
    const Rect box = bounds();
    // The image keeps its size as far as the bounds allow; the title takes what is left and is
    // cut at its tail.
    Size image = imageSize();
    double imageWidth = std::min(image.width, box.width);
    double imageHeight = std::min(image.height, box.height);
    Size title = titleSize();
    // For example, in 100 by 44 with a 24 by 24 image and a 90 by 18 title, the title gets 76;
    // centred, the content starts at 0.
    double titleWidth = std::max(0.0, std::min(title.width, box.width - imageWidth));
    double titleHeight = std::min(title.height, box.height);
    double contentWidth = imageWidth + titleWidth;
    double left = 0;
    switch (contentHorizontalAlignment()) {
        case ContentHorizontalAlignment::Left:
            left = 0;
            break;
        case ContentHorizontalAlignment::Center:
            left = (box.width - contentWidth) / 2;
            break;
        case ContentHorizontalAlignment::Right:
            left = box.width - contentWidth;
            break;
    }
    // Both are centred vertically; with a 40-wide title the centred content (64) starts at 18, the
    // image at y 10 and the title at x 42.
    imageView_->setFrame(
        {box.x + left, box.y + (box.height - imageHeight) / 2, imageWidth, imageHeight});
    titleLabel_->setFrame({box.x + left + imageWidth, box.y + (box.height - titleHeight) / 2,
                           titleWidth, titleHeight});
}

// The proposed size is ignored: widths add and the taller part sets the height, so a 24 by 24
// image and a 40 by 18 title give 64 by 24.
Size Button::sizeThatFits(Size) const {
    Size image = imageSize();
    Size title = titleSize();
    return {image.width + title.width, std::max(image.height, title.height)};
}

Size Button::intrinsicContentSize() const {
    return sizeThatFits({});
}

std::vector<std::string> Button::shownTexts() const {
    auto title = currentTitle();
    // An empty title reports no text at all.
    if (title.empty()) return {};
    return {title};
}

void Button::drawContent(cairo_t* cr) const {
    // Only the background is drawn here, stretched over the content box with the tint; the image
    // and title draw as subviews.
    if (auto background = currentBackgroundImage()) {
        drawImage(cr, *background, contentBox(*this), ContentMode::ScaleToFill, tintColor());
    }
}

}  // namespace ui
