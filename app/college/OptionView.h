#pragma once

#include <array>
#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

// The row of four category tiles under the college banner, each a picture button with its name
// underneath. The college tab tags the buttons and wires them up.
class OptionView : public ui::View {
  public:
    explicit OptionView(const ui::Rect& frame);

    const std::shared_ptr<ui::Button>& productTrainingBtn() const { return buttons_[0]; }
    const std::shared_ptr<ui::Button>& wealthFrontierBtn() const { return buttons_[1]; }
    const std::shared_ptr<ui::Button>& managementTrainingBtn() const { return buttons_[2]; }
    const std::shared_ptr<ui::Button>& financialKnowledgeBtn() const { return buttons_[3]; }
    // Left to right.
    const std::array<std::shared_ptr<ui::Button>, 4>& buttons() const { return buttons_; }
    const std::array<std::shared_ptr<ui::Label>, 4>& labels() const { return labels_; }

    void layoutSubviews() override;

  private:
    std::array<std::shared_ptr<ui::View>, 4> tiles_;
    std::array<std::shared_ptr<ui::Button>, 4> buttons_;
    std::array<std::shared_ptr<ui::Label>, 4> labels_;
    std::shared_ptr<ui::Label> lineLabelOne_;
};
