/*
 * Places a course row's picture, centred vertically at a fixed left inset, and the title 15 to its
 * right; the returned left edge lets callers line up their other texts with the title.
 */
#include "app/college/CourseRow.h"

#include "app/frame/Theme.h"
#include "platform/ui/View.h"

namespace {

using S = DesignScale;

}  // namespace

namespace CourseRow {

double placePictureAndTitle(const ui::Rect& content, ui::View& picture, ui::View& title) {
    const double pictureHeight = S::y(80);
    picture.setFrame(
        {S::x(14.5), (content.height - pictureHeight) / 2, S::x(130), pictureHeight});
    const double textLeft = picture.frame().maxX() + S::x(15);
    title.setFrame({textLeft, S::y(9), content.width + 6 - textLeft, S::y(18)});
    return textLeft;
}

}  // namespace CourseRow
