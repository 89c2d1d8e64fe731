#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace ui {

enum class ButtonType { Custom, System };

// A control showing a title and an image side by side, each chosen per state. A value not set
// for the current state falls back to the normal state's, as the platform does. The title and
// the image are shown by real subviews (`titleLabel()`, `imageView()`), laid out in
// `layoutSubviews`: image left of title, the pair vertically centred and placed horizontally by
// the content alignment. The background image of the current state fills the bounds and is
// drawn by the renderer, under the subviews.
class Button : public Control {
  public:
    explicit Button(ButtonType type = ButtonType::Custom);
    static std::shared_ptr<Button> buttonWithType(ButtonType type);

    ButtonType buttonType() const { return type_; }

    void setTitle(const std::string& title, ControlState state);
    // The state's own title, else the normal one; nullopt when neither is set.
    std::optional<std::string> titleForState(ControlState state) const;
    std::string currentTitle() const;

    // Without a colour of its own, a custom button's title is white and a system button's
    // takes the tint (RGB(0,122,255) by default).
    void setTitleColor(const Color& color, ControlState state);
    Color titleColorForState(ControlState state) const;
    Color currentTitleColor() const;

    void setImage(std::shared_ptr<Image> image, ControlState state);
    std::shared_ptr<Image> imageForState(ControlState state) const;
    std::shared_ptr<Image> currentImage() const;

    void setBackgroundImage(std::shared_ptr<Image> image, ControlState state);
    std::shared_ptr<Image> backgroundImageForState(ControlState state) const;
    std::shared_ptr<Image> currentBackgroundImage() const;

    // Real subviews: `titleLabel()->setFont(...)` changes what is shown. The label's text and
    // colour, and the image view's image, follow the state; set them through the button.
    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ImageView>& imageView() const { return imageView_; }

    // The current title; the title label is hidden from the screen reader, since the button
    // reads it as its own.
    std::vector<std::string> shownTexts() const override;
    // The current background image, filling the bounds; the title and the image are subviews.
    void drawContent(cairo_t* cr) const override;
    void layoutSubviews() override;
    // Image and title side by side.
    Size sizeThatFits(Size size) const override;
    Size intrinsicContentSize() const override;

  protected:
    void stateDidChange() override;
    void didMoveToSuperview() override;
    void tintColorDidChange() override;

  private:
    void showCurrentContent();
    Size titleSize() const;
    Size imageSize() const;

    ButtonType type_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;
    std::map<ControlState, std::string> titles_;
    std::map<ControlState, Color> titleColors_;
    std::map<ControlState, std::shared_ptr<Image>> images_;
    std::map<ControlState, std::shared_ptr<Image>> backgroundImages_;
};

}  // namespace ui
