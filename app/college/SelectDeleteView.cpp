/*
 * Builds and lays out the edit bar: two clear buttons with empty titles in theme blue and red, and
 * two grey hairline labels. layoutSubviews sizes them against the design width and a scaled
 * 49-point height.
 */
#include "app/college/SelectDeleteView.h"

#include "app/frame/ButtonExtend.h"
#include "app/frame/LabelExtend.h"
#include "app/frame/Theme.h"

namespace {

using S = DesignScale;

}  // namespace

SelectDeleteView::SelectDeleteView(const ui::Rect& frame) : ui::View(frame) {
    setBackgroundColor(ui::Color::rgb(240, 240, 240));
    allBtn_ = ButtonExtend::setTitle("", ThemeBlue(), S::x(16));
    allBtn_->setBackgroundColor(ui::Color::clear());
    addSubview(allBtn_);
    deleteBtn_ = ButtonExtend::setTitle("", ui::Color::rgb(255, 0, 0), S::x(16));
    deleteBtn_->setBackgroundColor(ui::Color::clear());
    addSubview(deleteBtn_);
    for (auto* line : {&lineLabel_, &lineLabelOne_}) {
        *line = LabelExtend::labelWithText("", std::nullopt, 13);
        (*line)->setBackgroundColor(ui::Color::rgb(229, 229, 229));
        addSubview(*line);
    }
}

void SelectDeleteView::layoutSubviews() {
    ui::View::layoutSubviews();
    const double W = DesignScale::W();
    const double height = S::y(49);
    const ui::Rect box = bounds();
    allBtn_->setFrame({0, 0.5, W / 2 - 1, height});
    // Right-aligns the delete button by width. With box.width and W both 375, x = 375.5 - 186.5 =
    // 189, and its 186.5 width ends at 375.5.
    deleteBtn_->setFrame({box.width + 0.5 - (W / 2 - 1), 0, W / 2 - 1, height});
    lineLabel_->setFrame({(box.width - 0.5) / 2, (box.height - height) / 2, 0.5, height});
    lineLabelOne_->setFrame({0, 0, W, 0.5});
}
