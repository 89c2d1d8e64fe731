/*
 * Builds the about page's five parts once, when the view is made through initWithFrame, and places
 * them with constraints on every layout pass. The logo, name and version hang from the top, each
 * at a scaled left offset; the company line and the notice hang from the view's bottom. The texts
 * come from AboutProductConfig.
 */
#include "app/personal/AboutProductView.h"

#include "app/frame/ImageViewExtend.h"
#include "app/frame/LabelExtend.h"
#include "app/frame/Theme.h"
#include "platform/ui/Constraints.h"
#include "app/personal/PersonalConfig.h"

namespace {

using S = DesignScale;
using ui::Attribute;

// A dark grey for the product name and a lighter grey for the three note lines.
const ui::Color kTitleColor = ui::Color::rgb(51, 51, 51);
const ui::Color kNoteColor = ui::Color::rgb(178, 178, 178);

}  // namespace

std::shared_ptr<AboutProductView> AboutProductView::initWithFrame(const ui::Rect& frame) {
    auto view = std::make_shared<AboutProductView>();
    view->setFrame(frame);
    view->setBackgroundColor(ui::Color::white());
    // The parts exist only after this call, so layoutSubviews relies on the view having been made
    // here.
    view->createUIInitialization();
    return view;
}

void AboutProductView::createUIInitialization() {
    pictureImgView_ = ImageViewExtend::setImageWithLocal("logo1");
    titleLabel_ = LabelExtend::labelWithText(AboutProductConfig::productName, kTitleColor, S::x(18));
    editionLabel_ = LabelExtend::labelWithText(AboutProductConfig::version, kNoteColor, S::x(14));
    companyLabel_ = LabelExtend::labelWithText(AboutProductConfig::companyName, kNoteColor, S::x(14));
    timeLabel_ = LabelExtend::labelWithText(AboutProductConfig::noticeLine, kNoteColor, S::x(14));
    for (const std::shared_ptr<ui::View>& part : std::initializer_list<std::shared_ptr<ui::View>>{
             pictureImgView_, titleLabel_, editionLabel_, companyLabel_, timeLabel_}) {
        addSubview(part);
    }
}

void AboutProductView::layoutSubviews() {
    // Held for the bottom constraints, which refer to this view itself.
    const auto self = shared_from_this();
    pictureImgView_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(S::x(144));
        make.top().equalTo(S::y(97.5));
        make.size().equalTo(ui::Size{S::x(90), S::y(90)});
    });
    titleLabel_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(S::x(163));
        make.top().equalTo(S::y(198));
        // Reaches past the right edge, so the short left-aligned name sits under the logo.
        make.width().equalTo(bounds().width + S::x(54));
        make.height().equalTo(S::y(40));
    });
    editionLabel_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(S::x(168.5));
        // The version line hangs 1 scaled point below the name label, so it moves with the name's
        // top and height.
        make.top().equalTo(titleLabel_, Attribute::Bottom).offset(S::y(1));
        make.size().equalTo(ui::Size{S::x(44), S::y(17)});
    });
    companyLabel_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(S::x(91));
        // The company line's bottom sits 45 scaled points above the view's bottom and the notice's
        // 20, so the notice sits lower, nearer the edge.
        make.bottom().equalTo(self).offset(-S::y(45));
        make.size().equalTo(ui::Size{S::x(240), S::y(20)});
    });
    timeLabel_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(S::x(141));
        make.bottom().equalTo(self).offset(-S::y(20));
        make.size().equalTo(ui::Size{S::x(120), S::y(17)});
    });
    // The base layout runs after the constraints are set.
    View::layoutSubviews();
}
