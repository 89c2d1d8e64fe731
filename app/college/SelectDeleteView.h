#pragma once

#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

// The bar along the bottom of the play records in edit mode: select all on the left, delete on
// the right, divided by hairlines.
class SelectDeleteView : public ui::View {
  public:
    explicit SelectDeleteView(const ui::Rect& frame = {});
    void layoutSubviews() override;

    const std::shared_ptr<ui::Button>& allBtn() const { return allBtn_; }
    const std::shared_ptr<ui::Button>& deleteBtn() const { return deleteBtn_; }

  private:
    std::shared_ptr<ui::Button> allBtn_;
    std::shared_ptr<ui::Button> deleteBtn_;
    std::shared_ptr<ui::Label> lineLabel_;
    std::shared_ptr<ui::Label> lineLabelOne_;
};
