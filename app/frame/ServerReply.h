#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/frame/Network.h"
#include "platform/foundation/JsonValue.h"

namespace ui {
class ViewController;
}

// How the sign-in screens talk to the server and tell the user what came of it: the server's
// "resMsg" in the message box for 1.5 s, transport failures in the log or nowhere, and the
// no-network message presented over the screen.
namespace ServerReply {

// Whether the server's message is shown for every reply or only for a refusal.
enum class Message { Always, OnRefusal };
// Whether a transport failure leaves a line in the log.
enum class Failure { Logged, Silent };

// What a screen does with a reply the server accepted ("resCode" "0000").
using Accepted = std::function<void(const ns::Reply& reply)>;

// Shows `text` in the message box over `screen` and takes the box away 1.5 s later. An absent
// text gives a box without text.
void showMessage(const std::shared_ptr<ui::ViewController>& screen,
                 const std::optional<std::string>& text);

// Posts `form` to the server for `screen`; the callbacks hold the screen until the request has
// ended. The reply's message is shown as `message` says, then `accepted` runs if the server
// accepted the request.
void post(const std::shared_ptr<ui::ViewController>& screen, const Network::Form& form,
          Message message, Failure failure, Accepted accepted);

}  // namespace ServerReply
