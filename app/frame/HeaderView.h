#pragma once

#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

// The app's own title bar, laid where the platform's navigation bar would be: theme blue, a
// centred white title, a back button with the back icon on the left and a spare button on the
// right. The title is fixed when the bar is made; the screen gives the buttons their actions.
class HeaderView : public ui::View {
  public:
    static std::shared_ptr<HeaderView> initViewWithFrame(const ui::Rect& frame,
                                                         const std::string& title);

    const std::shared_ptr<ui::Button>& leftButton() const { return leftButton_; }
    const std::shared_ptr<ui::Button>& rightBtn() const { return rightBtn_; }
    const std::shared_ptr<ui::ImageView>& backImage() const { return backImage_; }

    // Takes the back icon away; the left button stays in place and still takes touches.
    void leftBtnHidden();
    void leftBtnHidden(std::shared_ptr<ui::Image> image);
    void rightBtnHidden(std::shared_ptr<ui::Image> image);

  private:
    void build(const std::string& title);

    std::shared_ptr<ui::Button> leftButton_;
    std::shared_ptr<ui::Button> rightBtn_;
    std::shared_ptr<ui::ImageView> backImage_;
};
