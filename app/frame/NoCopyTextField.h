#pragma once

#include <memory>
#include <string>

#include "platform/ui/TextField.h"

// A text field from which nothing can be cut, copied or pasted: it allows no edit-menu action
// at all. Typing, deleting and secure entry are the plain field's.
class NoCopyTextField : public ui::TextField {
  public:
    using ui::TextField::TextField;
    static std::shared_ptr<NoCopyTextField> initWithFrame(const ui::Rect& frame);

    bool canPerformAction(const std::string& action) const override;
};
