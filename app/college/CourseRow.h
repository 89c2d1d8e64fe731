#pragma once

#include "platform/ui/Geometry.h"

namespace ui {
class View;
}

// What the two course rows (a category's course and a played course) share: the picture on the
// left, centred on the row, and the name beside it, whose right edge passes the row's by 6.
namespace CourseRow {

// Places both in a content view of bounds `content`; returns the left edge of the texts.
double placePictureAndTitle(const ui::Rect& content, ui::View& picture, ui::View& title);

}  // namespace CourseRow
