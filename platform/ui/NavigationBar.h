#pragma once

#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace ui {

// The bar at the top of a navigation stack: a status area, then the bar with the top item's
// title in the middle and a back chevron on the left while there is something to go back to.
// The stack gives the back button its action.
class NavigationBar : public View {
  public:
    static constexpr double kStatusAreaHeight = 20;
    static constexpr double kBarHeight = 44;
    static constexpr double kHeight = kStatusAreaHeight + kBarHeight;

    NavigationBar();

    const std::string& title() const { return titleLabel_->text(); }
    void setTitle(const std::string& title);
    bool isBackButtonHidden() const { return backButton_->isHidden(); }
    void setBackButtonHidden(bool hidden) { backButton_->setHidden(hidden); }

    const std::shared_ptr<Label>& titleLabel();
    const std::shared_ptr<Button>& backButton();

    void layoutSubviews() override;

    // The contents about to change (a push or a pop) cross-fade over `duration`: what shows now
    // fades out while what comes next fades in. Only drawn; the bar's model is the new one.
    void crossFadeContents(double duration);

  protected:
    void didMoveToSuperview() override { attachParts(); }

  private:
    // The parts become subviews once the bar is owned; a constructor cannot add them.
    void attachParts();

    bool partsAttached_ = false;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Button> backButton_;
};

}  // namespace ui
