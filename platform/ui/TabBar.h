#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/View.h"

namespace ui {

// One tab in a tab bar: the item's image above its title. Selected, it shows the selected image
// (the plain one when it has none); the title takes the tab items' appearance colour for its
// state.
class TabBarButton : public Control {
  public:
    TabBarButton();

    const TabBarItem& item() const { return item_; }
    void setItem(const TabBarItem& item);

    const std::shared_ptr<ImageView>& imageView();
    const std::shared_ptr<Label>& titleLabel();

    // Shows the item and the appearance's colours again.
    void refresh();
    void layoutSubviews() override;

  protected:
    void stateDidChange() override { refresh(); }
    void didMoveToSuperview() override { attachParts(); }

  private:
    // The parts become subviews once the button is owned; a constructor cannot add them.
    void attachParts();

    bool partsAttached_ = false;
    TabBarItem item_;
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<Label> titleLabel_;
};

// The bar of tabs at the bottom of a tab bar controller, 49 pt high, white unless given another
// background. Its buttons are real subviews, so a tap reaches them through hit testing.
class TabBar : public View {
  public:
    static constexpr double kHeight = 49;

    TabBar();

    // Rebuilds the buttons when the number of items changes, else updates them in place.
    void setItems(const std::vector<TabBarItem>& items);
    const std::vector<std::shared_ptr<TabBarButton>>& buttons() const { return buttons_; }

    size_t selectedIndex() const { return selectedIndex_; }
    void setSelectedIndex(size_t index);

    // A tap on the button at that index.
    std::function<void(size_t)> didSelectItem;

    void layoutSubviews() override;

  private:
    void buttonTapped(const std::shared_ptr<Control>& sender);

    std::vector<std::shared_ptr<TabBarButton>> buttons_;
    size_t selectedIndex_ = 0;
};

}  // namespace ui
