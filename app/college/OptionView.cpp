/*
 * Builds four white tiles, each holding a picture button, with the category names as labels on the
 * view itself rather than in the tiles, and a thin grey rule beneath. The constructor takes each
 * picture and name from one table by index; layoutSubviews places the tiles as equal quarter-width
 * squares in a row.
 */
#include "app/college/OptionView.h"

#include "app/frame/ButtonExtend.h"
#include "app/frame/LabelExtend.h"
#include "app/frame/Theme.h"
#include "platform/ui/Image.h"

namespace {

using S = DesignScale;

struct Category {
    const char* picture;
    const char* name;
};
constexpr Category kCategories[4] = {
    {"icon_Product _normal", "产品培训"},
    {"icon_Wealth_normal", "财富前沿"},
    {"icon_Administration_normal", "管理培训"},
    {"icon_Finance_normal", "金融知识"},
};

}  // namespace

OptionView::OptionView(const ui::Rect& frame) : ui::View(frame) {
    for (size_t i = 0; i < 4; ++i) {
        tiles_[i] = std::make_shared<ui::View>();
        tiles_[i]->setBackgroundColor(ui::Color::white());
        addSubview(tiles_[i]);
    }
    // Labels go on in this order: product training, financial knowledge, wealth frontier,
    // management training.
    for (size_t i : {0u, 3u, 1u, 2u}) {
        buttons_[i] = ButtonExtend::setTitle("", std::nullopt, 0);
        buttons_[i]->setImage(ui::Image::named(kCategories[i].picture), ui::ControlState::Normal);
        tiles_[i]->addSubview(buttons_[i]);
        labels_[i] = LabelExtend::labelWithText(kCategories[i].name, ui::Color::rgb(128, 128, 128),
                                          S::x(15));
        labels_[i]->setTextAlignment(text::Alignment::Center);
        addSubview(labels_[i]);
    }
    lineLabelOne_ = LabelExtend::labelWithText("", std::nullopt, 0);
    lineLabelOne_->setBackgroundColor(ui::Color::rgb(240, 240, 240));
    addSubview(lineLabelOne_);
}

void OptionView::layoutSubviews() {
    ui::View::layoutSubviews();
    const double W = DesignScale::W();
    const double side = W / 4;
    const double buttonW = S::x(38);
    const double buttonH = S::y(38);
    const double buttonTop = S::y(18.5);
    for (size_t i = 0; i < 4; ++i) {
        // Each tile moves 0.5 further right per index, so the gaps are 0.5 wide and the last tile
        // runs 1.5 past the view's width.
        const double left = static_cast<double>(i) * (side + 0.5);
        tiles_[i]->setFrame({left, S::y(9.5), side, side});
        buttons_[i]->setFrame({(side - buttonW) / 2, buttonTop, buttonW, buttonH});
        const double centreX = left + side / 2;
        // Labels sit in the view's coordinates, so their top adds the tile's 9.5 offset to the
        // button's top and height.
        const double labelTop = S::y(9.5) + buttonTop + buttonH + S::y(6.5);
        labels_[i]->setFrame({centreX - S::x(40), labelTop, S::x(80), S::y(15)});
    }
    // The rule is placed by the third label; all labels share one top, so any of them would give
    // the same position.
    lineLabelOne_->setFrame(
        {0, labels_[2]->frame().maxY() + S::y(20), W, S::y(3)});
}
