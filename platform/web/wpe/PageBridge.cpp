/*
 * Lets page script call registered native functions. A page-world user script defines each name as
 * a global that dispatches a custom event on the document carrying JSON `{f, a}`. A listener in
 * the bridge world turns that event into a script message with the sender's href and whether it is
 * the top frame. `accept` checks that message again on the native side: the sender must be the top
 * frame, of the opened site, and call a registered name. The site is the origin for http and https
 * addresses, and otherwise the whole address without its fragment. `rebuildScripts` replaces both
 * user scripts whenever the names or the site change.
 */
#include "platform/web/wpe/PageBridge.h"

#include <cstdio>

#include "platform/web/wpe/ScriptValues.h"

namespace web {

namespace {

// The world of the listener and the handler: only our own user scripts run in it.
constexpr const char* kBridgeWorld = "vantoro-bridge";
// ownWorldSource reaches this handler as window.webkit.messageHandlers.vantoroBridge.
constexpr const char* kBridgeHandler = "vantoroBridge";
// What the page's functions dispatch on their document for the listener.
constexpr const char* kCallEvent = "vantoro-bridge-call";

// Without '#' find gives npos and the whole address is kept; "a/b#c" gives "a/b".
std::string withoutFragment(const std::string& address) {
    return address.substr(0, address.find('#'));
}

// Defines `ours()`: whether the document it runs in is the site's top document.
std::string siteCheck(const std::optional<std::string>& origin, const std::string& address) {
    // `ours()` fails in any frame but the top. It then compares `location.origin` when there is an
    // origin, and otherwise `href` without its fragment against `address`.
    return "var origin = " + (origin ? scriptStringLiteral(*origin) : std::string("null")) +
           ", address = " + scriptStringLiteral(address) +
           ";"
           " function ours() {"
           " if (window.top !== window) return false;"
           " if (origin !== null) return location.origin === origin;"
           " var href = location.href, hash = href.indexOf('#');"
           " return (hash < 0 ? href : href.slice(0, hash)) === address; }";
}

}  // namespace

// Only http or https with a non-empty host gives an origin. Any other address gives nullopt, so
// the caller falls back to comparing the whole address.
std::optional<std::string> webOrigin(const std::string& address) {
    WebKitSecurityOrigin* origin = webkit_security_origin_new_for_uri(address.c_str());
    if (!origin) return std::nullopt;
    std::optional<std::string> result;
    const std::string protocol = webkit_security_origin_get_protocol(origin)
                                     ? webkit_security_origin_get_protocol(origin)
                                     : "";
    const char* host = webkit_security_origin_get_host(origin);
    if ((protocol == "http" || protocol == "https") && host && *host) {
        // The string is newly allocated, so it is copied and freed with g_free.
        if (gchar* text = webkit_security_origin_to_string(origin)) {
            result = text;
            g_free(text);
        }
    }
    webkit_security_origin_unref(origin);
    return result;
}

std::string scriptStringLiteral(const std::string& text) {
    std::string literal = "\"";
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // U+2028 and U+2029 end a line in older engines' string literals.
        if (c == 0xe2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
            (static_cast<unsigned char>(text[i + 2]) == 0xa8 ||
             static_cast<unsigned char>(text[i + 2]) == 0xa9)) {
            literal += static_cast<unsigned char>(text[i + 2]) == 0xa8 ? "\\u2028" : "\\u2029";
            i += 2;
        } else if (c < 0x20 || c == 0x7f || c == '"' || c == '\\' || c == '<' || c == '>' ||
                   c == '\'') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            literal += escaped;
        } else {
            // All other bytes, including other UTF-8 sequences, pass through unchanged.
            literal += static_cast<char>(c);
        }
    }
    return literal + "\"";
}

PageBridge::PageBridge(WebKitUserContentManager* content) : content_(content) {
    webkit_user_content_manager_register_script_message_handler_in_world(content_, kBridgeHandler,
                                                                         kBridgeWorld);
}

PageBridge::~PageBridge() {
    // Clearing, then rebuilding, removes the installed user scripts before the handler goes.
    functions_.clear();
    rebuildScripts();
    webkit_user_content_manager_unregister_script_message_handler_in_world(content_, kBridgeHandler,
                                                                           kBridgeWorld);
}

const char* PageBridge::handlerName() {
    return kBridgeHandler;
}

void PageBridge::setOpenedAddress(const std::string& address) {
    // The site is stored before any rebuild, so the new scripts embed the new origin and address.
    origin_ = webOrigin(address);
    address_ = withoutFragment(address);
    if (!functions_.empty()) rebuildScripts();
}

std::vector<PageBridge::Script> PageBridge::add(const std::string& name,
                                                WebPage::ScriptFunction function) {
    // A name already known only has its function replaced, since the installed scripts already
    // define it; nothing new has to run, so the list is empty.
    const bool known = functions_.count(name) != 0;
    functions_[name] = std::move(function);
    if (known) return {};
    rebuildScripts();
    // Each checks the document it runs in, as the user scripts do.
    return {{ownWorldSource(), kBridgeWorld}, {pageWorldSource(), nullptr}};
}

void PageBridge::remove(const std::string& name) {
    // Scripts are rebuilt only when a name was really erased. The current document keeps the old
    // global, but `accept` refuses names no longer registered.
    if (functions_.erase(name)) rebuildScripts();
}

bool PageBridge::belongsToSite(const std::string& address) const {
    if (origin_) return webOrigin(address) == origin_;
    // Without an origin, an empty opened address matches nothing.
    return !address_.empty() && withoutFragment(address) == address_;
}

std::optional<PageBridge::Call> PageBridge::accept(JSCValue* message) const {
    // Anything but an object is refused. Its properties f, a, href and top are read next.
    if (!message || !jsc_value_is_object(message)) return std::nullopt;
    auto property = [&](const char* name) { return jsc_value_object_get_property(message, name); };
    JSCValue* nameValue = property("f");
    JSCValue* argumentsValue = property("a");
    JSCValue* addressValue = property("href");
    JSCValue* topValue = property("top");
    Call call;
    call.name = stringOf(nameValue);
    if (argumentsValue && jsc_value_is_array(argumentsValue)) {
        JSCValue* length = jsc_value_object_get_property(argumentsValue, "length");
        // The array's length sets how many arguments are read, and the length value is released
        // right after.
        const int count = jsc_value_to_int32(length);
        g_object_unref(length);
        for (int i = 0; i < count; ++i)
            call.arguments.push_back(stringAt(argumentsValue, static_cast<unsigned>(i)));
    }
    // Only a real boolean true counts as the top frame.
    const bool fromTopFrame =
        topValue && jsc_value_is_boolean(topValue) && jsc_value_to_boolean(topValue);
    const std::string senderAddress = stringOf(addressValue);
    // Each property reference is released once its string has been taken.
    for (JSCValue* value : {nameValue, argumentsValue, addressValue, topValue})
        if (value) g_object_unref(value);
    // A call passes only from the top frame, from the opened site, and to a name still registered.
    if (!fromTopFrame || !belongsToSite(senderAddress) || !functions_.count(call.name))
        return std::nullopt;
    return call;
}

WebPage::ScriptFunction PageBridge::function(const std::string& name) const {
    auto found = functions_.find(name);
    // An unknown name gives an empty function.
    return found == functions_.end() ? nullptr : found->second;
}

std::string PageBridge::pageWorldSource() const {
    // What the functions use is taken now, so that a page that later replaces a built-in still
    // reaches the listener.
    std::string source = "(function () { " + siteCheck(origin_, address_) +
                         " if (!ours()) return;"
                         " var doc = document, dispatch = EventTarget.prototype.dispatchEvent,"
                         " apply = Reflect.apply, CallEvent = CustomEvent, text = String,"
                         " encode = JSON.stringify, type = " +
                         scriptStringLiteral(kCallEvent) +
                         ";"
                         " function define(name) { window[name] = function () {"
                         " var values = [];"
                         " for (var i = 0; i < arguments.length; ++i) values[i] = text(arguments[i]);"
                         " apply(dispatch, doc, [new CallEvent(type,"
                         " {detail: encode({f: name, a: values})})]); }; }";
    // One `define` per registered name, each name quoted as a string literal.
    for (const auto& [name, function] : functions_)
        source += " define(" + scriptStringLiteral(name) + ");";
    return source + " })();";
}

std::string PageBridge::ownWorldSource() const {
    // The listener checks the event itself: a string `detail` that parses to `f` as a string and
    // `a` as an array, with every argument made a string again before posting.
    return "(function () { " + siteCheck(origin_, address_) +
           " if (!ours() || window.vantoroBridgeListens) return;"
           " window.vantoroBridgeListens = true;"
           " var handler = window.webkit.messageHandlers." +
           std::string(kBridgeHandler) +
           ";"
           " document.addEventListener(" +
           scriptStringLiteral(kCallEvent) +
           ", function (event) {"
           " if (typeof event.detail !== 'string') return;"
           " var call; try { call = JSON.parse(event.detail); } catch (e) { return; }"
           " if (!call || typeof call.f !== 'string' || !Array.isArray(call.a)) return;"
           " var values = [];"
           " for (var i = 0; i < call.a.length; ++i) values.push(String(call.a[i]));"
           " handler.postMessage({f: call.f, a: values, href: location.href,"
           " top: window.top === window}); }); })();";
}

void PageBridge::rebuildScripts() {
    // Every installed script is removed from the manager and our reference dropped.
    for (WebKitUserScript* script : scripts_) {
        webkit_user_content_manager_remove_script(content_, script);
        webkit_user_script_unref(script);
    }
    scripts_.clear();
    // With no functions, no script is injected at all.
    if (functions_.empty()) return;
    // The listener first, so that it is there before the page can call.
    scripts_.push_back(webkit_user_script_new_for_world(
        ownWorldSource().c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kBridgeWorld, nullptr, nullptr));
    // The definitions go to the page's own world, since no world name is given.
    scripts_.push_back(webkit_user_script_new(
        pageWorldSource().c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
    // Both scripts are added in order, the listener first.
    for (WebKitUserScript* script : scripts_) webkit_user_content_manager_add_script(content_, script);
}

}  // namespace web
