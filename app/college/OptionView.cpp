#include "app/college/OptionView.h"

#include "app/frame/ButtonExtend.h"
#include "app/frame/LabelExtend.h"
#include "app/frame/Theme.h"
#include "platform/ui/Image.h"

namespace {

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
    const double W = DesignScale::W();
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
                                          W * 15 / 375);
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
    const double H = DesignScale::H();
    const double side = W / 4;
    const double buttonW = W * 38 / 375;
    const double buttonH = H * 38 / 667;
    const double buttonTop = H * 18.5 / 667;
    for (size_t i = 0; i < 4; ++i) {
        const double left = static_cast<double>(i) * (side + 0.5);
        tiles_[i]->setFrame({left, H * 9.5 / 667, side, side});
        buttons_[i]->setFrame({(side - buttonW) / 2, buttonTop, buttonW, buttonH});
        const double centreX = left + side / 2;
        const double labelTop = H * 9.5 / 667 + buttonTop + buttonH + H * 6.5 / 667;
        labels_[i]->setFrame({centreX - W * 40 / 375, labelTop, W * 80 / 375, H * 15 / 667});
    }
    lineLabelOne_->setFrame(
        {0, labels_[2]->frame().maxY() + H * 20 / 667, W, H * 3 / 667});
}
