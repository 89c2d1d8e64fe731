#pragma once

#include <wpe/webkit.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/web/WebPage.h"

namespace web {

// The native functions of one page, offered only to the site the program opened the page at.
//
// The site is the origin (scheme, host and port) of the address of the program's last load
// call; for a page loaded without an http or https address (HTML without a base address is
// "about:blank", a file) it is that very address, without its fragment. Documents the page
// reaches by itself (a redirect, a link, a script setting `location`, a new window) keep the
// site the program chose, so a document of another site never sees the functions, and a
// frame never does.
//
// How a call travels: a user script of the page's own script world defines each function in
// the top document of the site; it hands its arguments' string conversions to a listener that
// a user script of a world of our own (which no page script can reach) added to that
// document; the listener posts the call to the message handler, which exists only in that
// world, with the document's address and whether it is the top frame, and the call is taken
// only when both say it came from the site's top document. Nothing in the page holds a secret:
// what a page can read of the bridge is the same for every page and opens nothing.
class PageBridge {
  public:
    // A call as it reached the handler.
    struct Call {
        std::string name;
        std::vector<std::string> arguments;
    };
    // A script to run in the document on show now, in `world` (null: the page's own world).
    struct Script {
        std::string source;
        const char* world;
    };

    // Registers the handler with `content` (which must outlive the bridge).
    explicit PageBridge(WebKitUserContentManager* content);
    ~PageBridge();
    PageBridge(const PageBridge&) = delete;
    PageBridge& operator=(const PageBridge&) = delete;

    // The name of the handler's signal detail, for connecting to "script-message-received".
    static const char* handlerName();

    // Called before every load the program asks for: documents from then on are judged by
    // this address.
    void setOpenedAddress(const std::string& address);

    // Defines `name` (a script identifier) for documents from now on; returns what defines it
    // in the document on show, if it belongs to the site (empty when only the function changed).
    std::vector<Script> add(const std::string& name, WebPage::ScriptFunction function);
    void remove(const std::string& name);

    // The call `message` carries, when it came from the site's top document and names a
    // function that is installed.
    std::optional<Call> accept(JSCValue* message) const;
    // The function installed under `name`, or null.
    WebPage::ScriptFunction function(const std::string& name) const;

  private:
    // Whether a document at `address` belongs to the site.
    bool belongsToSite(const std::string& address) const;
    std::string pageWorldSource() const;
    std::string ownWorldSource() const;
    // Replaces the user scripts with ones for the current functions and site.
    void rebuildScripts();

    WebKitUserContentManager* content_;
    std::map<std::string, WebPage::ScriptFunction> functions_;
    std::vector<WebKitUserScript*> scripts_;
    // The site: an origin for http and https, else the whole address without its fragment.
    std::optional<std::string> origin_;
    std::string address_;
};

// The origin of an http or https address as the engine writes it ("http://host:port", the
// scheme's default port left out); nothing for any other address.
std::optional<std::string> webOrigin(const std::string& address);

// `text` as a script string literal, safe to place anywhere in a script.
std::string scriptStringLiteral(const std::string& text);

}  // namespace web
