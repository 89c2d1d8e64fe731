#pragma once

#include <memory>
#include <string>

#include "app/frame/Network.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"

// What the two password screens share: their "确认修改" button and the way a change request
// goes out and comes back.
namespace PasswordChange {

// A new or old password has 6 to 15 characters (UTF-16 units); what they are is not checked.
bool isPasswordLength(const std::string& text);

// "确认修改" in white on the theme colour, 44 high with 15-point margins, H*30/667 below
// `above`, added to `screen`'s view.
std::shared_ptr<ui::Button> addConfirmButton(const std::shared_ptr<ui::ViewController>& screen,
                                             const std::shared_ptr<ui::View>& above);

// Posts the change for `screen`: the server's message shows whatever the result, and 3.0 s
// after a success the screen leaves its navigation stack. `confirm` takes no taps while the
// request is out. Transport failures show nothing.
void post(const std::shared_ptr<ui::ViewController>& screen, const Network::Form& form,
          const std::shared_ptr<ui::Button>& confirm);

}  // namespace PasswordChange
