/*
 * Wraps the shared network's POST to the server base URL: the body is decoded into a reply, its
 * message is shown over the screen, and an accepted reply is passed on, while transport failures
 * and the no-network alert take their own paths.
 */
#include "app/frame/ServerReply.h"

#include <nlohmann/json.hpp>

#include "app/frame/AlertRegMessage.h"
#include "app/frame/AppConfig.h"
#include "platform/foundation/Log.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/ViewController.h"

namespace ServerReply {

void showMessage(const std::shared_ptr<ui::ViewController>& screen,
                 const std::optional<std::string>& text) {
    AlertRegMessage::dismiss(AlertRegMessage::setViewController(screen, text), 1.5);
}

void post(const std::shared_ptr<ui::ViewController>& screen, const Network::Form& form,
          Message message, Failure failure, Accepted accepted) {
    Network::sharedNetwork().postRequestWithUrlString(
        ServerBaseURL(), form,
        [screen, message, accepted = std::move(accepted)](const std::string& body) {
            const ns::Reply reply = ns::decodeReply(body);
            // A refusal shows its message under either setting; an accepted reply shows it only
            // with Always, and before `accepted` runs.
            if (message == Message::Always || !reply.success) showMessage(screen, reply.resMsg);
            if (reply.success) accepted(reply);
        },
        [failure](const std::string& description) {
            if (failure == Failure::Logged) ns::log(description);
        },
        [screen](const std::shared_ptr<ui::AlertController>& noNetwork) {
            screen->presentViewController(noNetwork, true);
        });
}

}  // namespace ServerReply
