/*
 * Refuses every edit-menu action whatever its name; construction is the plain field's.
 */
#include "app/frame/NoCopyTextField.h"

std::shared_ptr<NoCopyTextField> NoCopyTextField::initWithFrame(const ui::Rect& frame) {
    return std::make_shared<NoCopyTextField>(frame);
}

bool NoCopyTextField::canPerformAction(const std::string&) const {
    return false;
}
