/*
 * Helpers shared by the two password screens: a length check on the entered text, the confirm
 * button laid out under a given view, and the post that sends a change form and handles its three
 * outcomes. The button is disabled for the request's duration and re-enabled by whichever outcome
 * callback runs. Only a decoded success schedules the delayed pop.
 */
#include "app/personal/PasswordChange.h"

#include <nlohmann/json.hpp>

#include "app/frame/AppConfig.h"
#include "app/frame/ButtonExtend.h"
#include "app/frame/ServerReply.h"
#include "app/frame/Theme.h"
#include "app/personal/ChangePasswordTableViewCell.h"
#include "platform/core/RunLoop.h"
#include "platform/foundation/JsonValue.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Constraints.h"
#include "platform/ui/NavigationController.h"

namespace PasswordChange {

bool isPasswordLength(const std::string& text) {
    // Length is counted in UTF-16 units: "abcdef" is 6 and passes, while a character outside the
    // Basic Multilingual Plane counts as 2.
    const size_t length = ns::utf16Length(text);
    return length >= 6 && length <= ChangePasswordTableViewCell::kLongestPassword;
}

std::shared_ptr<ui::Button> addConfirmButton(const std::shared_ptr<ui::ViewController>& screen,
                                             const std::shared_ptr<ui::View>& above) {
    auto button = ButtonExtend::setTitle("确认修改", ui::Color::white(), DesignScale::x(16));
    button->setBackgroundColor(ThemeBlue());
    screen->view()->addSubview(button);
    button->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(15);
        make.right().equalTo(-15);
        // The top hangs from `above`'s bottom, so the button moves with whatever is laid out above
        // it.
        make.top().equalTo(above, ui::Attribute::Bottom).offset(DesignScale::y(30));
        // Height and side margins are raw points; only the gap above is design-scaled.
        make.height().equalTo(44);
    });
    return button;
}

void post(const std::shared_ptr<ui::ViewController>& screen, const Network::Form& form,
          const std::shared_ptr<ui::Button>& confirm) {
    // The button is disabled before the request leaves, so a second tap cannot send a duplicate;
    // each of the three callbacks below turns it back on.
    confirm->setEnabled(false);
    Network::sharedNetwork().postRequestWithUrlString(
        ServerBaseURL(), form,
        [screen, confirm](const std::string& body) {
            confirm->setEnabled(true);
            const ns::Reply reply = ns::decodeReply(body);
            // The server's message is shown before success is checked, so a refusal shows its text
            // too.
            ServerReply::showMessage(screen, reply.resMsg);
            if (!reply.success) return;
            // The closure holds `screen` strongly until it fires; if the screen is in no
            // navigation stack by then, nothing is popped.
            ns::RunLoop::main().performAfterDelay(3.0, [screen] {
                if (auto navigation = screen->navigationController())
                    navigation->popViewControllerAnimated(true);
            });
        },
        [confirm](const std::string&) { confirm->setEnabled(true); },
        [screen, confirm](const std::shared_ptr<ui::AlertController>& noNetwork) {
            confirm->setEnabled(true);
            screen->presentViewController(noNetwork, true);
        });
}

}  // namespace PasswordChange
