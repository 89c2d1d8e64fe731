/*
 * Builds the message-list row: a white card inset 15 scaled points from each side and 10 from the
 * top, 70 scaled points tall, with a grey hairline border and rounded corners, on a light grey
 * content view that shows around it.
 */
#include "app/personal/SystemNewsTableViewCell.h"

#include "app/frame/Theme.h"
#include "platform/ui/Constraints.h"

namespace {

using S = DesignScale;

}  // namespace

SystemNewsTableViewCell::SystemNewsTableViewCell(ui::TableViewCellStyle style,
                                                 const std::string& reuseIdentifier)
    : TableViewCell(style, reuseIdentifier) {
    cellView_ = NewsView::create();
    cellView_->setBackgroundColor(ui::Color::white());
    cellView_->layer().setCornerRadius(S::y(5));
    // Clipping keeps the card's subviews inside its rounded corners.
    cellView_->setClipsToBounds(true);
    cellView_->layer().setBorderWidth(0.5);
    cellView_->layer().setBorderColor(ui::Color::rgb(208, 208, 208));

    contentView()->addSubview(cellView_);
    contentView()->setBackgroundColor(ui::Color::gray(0.92));
    cellView_->makeConstraints([](ui::ConstraintMaker& make) {
        make.left().equalTo(S::x(15));
        make.right().equalTo(-S::x(15));
        make.top().equalTo(S::y(10));
        make.height().equalTo(S::y(70));
    });
}
