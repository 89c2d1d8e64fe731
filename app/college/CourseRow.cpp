#include "app/college/CourseRow.h"

#include "app/frame/Theme.h"
#include "platform/ui/View.h"

namespace CourseRow {

double placePictureAndTitle(const ui::Rect& content, ui::View& picture, ui::View& title) {
    const double W = DesignScale::W();
    const double H = DesignScale::H();
    const double pictureHeight = H * 80 / 667;
    picture.setFrame(
        {W * 14.5 / 375, (content.height - pictureHeight) / 2, W * 130 / 375, pictureHeight});
    const double textLeft = picture.frame().maxX() + W * 15 / 375;
    title.setFrame({textLeft, H * 9 / 667, content.width + 6 - textLeft, H * 18 / 667});
    return textLeft;
}

}  // namespace CourseRow
