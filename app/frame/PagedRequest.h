#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/frame/AppConfig.h"
#include "app/frame/Network.h"
#include "app/frame/PagedList.h"
#include "app/frame/ServerReply.h"
#include "platform/foundation/JsonValue.h"
#include "platform/foundation/Log.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/ViewController.h"

// One page of a paged list asked of the server, every outcome settled on the list's
// bookkeeping: a refusal shows the server's message over the screen, a transport failure or no
// network gives the page back, and after every outcome the screen redraws and ends its refresh
// controls (a failure too, or they would spin for good).
namespace PagedRequest {

// What a list does with a request that never reached the server.
struct Failures {
    bool logged = true;             // the transport failure's text goes to the console
    bool presentsNoNetwork = true;  // the no-network message is shown over the screen
    // Whether the transport-failure callback holds the screen until it has run; without, the
    // failure of a screen already gone does nothing more than its log line.
    bool failureHoldsScreen = true;
};

template <class Item>
struct Handlers {
    // The rows of a reply the server accepted.
    std::function<std::vector<Item>(const ns::Reply& reply)> records;
    // After every outcome: the rows and the refresh controls are redrawn.
    std::function<void()> settled;
    // After every reply, applied or not; may be left out.
    std::function<void(const ns::Reply& reply)> replied = nullptr;
};

// Posts `form` for `request` of `paging`. The list and the handlers belong to `screen` (or to
// what it owns) and are used only while it lives; the reply and no-network callbacks hold the
// screen until they have run.
template <class Item>
void post(const std::shared_ptr<ui::ViewController>& screen, PagedList<Item>& paging,
          const typename PagedList<Item>::Request& request, const Network::Form& form,
          Failures failures, Handlers<Item> handlers) {
    PagedList<Item>* list = &paging;
    auto shared = std::make_shared<const Handlers<Item>>(std::move(handlers));
    Network::sharedNetwork().postRequestWithUrlString(
        ServerBaseURL(), form,
        [screen, list, request, shared](const std::string& body) {
            const ns::Reply reply = ns::decodeReply(body);
            if (reply.success) {
                list->accept(request, shared->records(reply));
            } else {
                ServerReply::showMessage(screen, reply.resMsg);
                list->refuse(request);
            }
            shared->settled();
            if (shared->replied) shared->replied(reply);
        },
        [weak = std::weak_ptr<ui::ViewController>(screen),
         holder = failures.failureHoldsScreen ? screen : nullptr, list, request, shared,
         logged = failures.logged](const std::string& description) {
            if (logged) ns::log(description);
            if (!weak.lock()) return;
            if (list->fail(request)) shared->settled();
        },
        [screen, list, request, shared, presents = failures.presentsNoNetwork](
            const std::shared_ptr<ui::AlertController>& noNetwork) {
            if (presents) screen->presentViewController(noNetwork, true);
            if (list->fail(request)) shared->settled();
        });
}

}  // namespace PagedRequest
