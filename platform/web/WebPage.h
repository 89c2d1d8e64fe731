#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/web/PageFrame.h"

namespace web {

class EnginePage;

// What a script evaluation gave: the result's JavaScript string conversion ("" for undefined
// and null), or the message of the exception it threw.
struct ScriptResult {
    std::optional<std::string> value;
    std::string error;

    bool ok() const { return value.has_value(); }
};

// The page's size and scroll position in CSS pixels (points).
struct PageMetrics {
    double contentHeight = 0;  // the document element's scroll height, margins included
    double scrollX = 0;
    double scrollY = 0;
};

// One page of the browser engine: a document of its own drawn at a size and scale, with its
// frames copied into a `PageFrame`. The engine's module is opened with the first page (see
// WebEngine.h). Every callback runs on the main loop, posted there from the
// engine's events, and never after the page is destroyed.
//
// Each document reports exactly one start, then either one finish or one failure. A main
// document answered with an HTTP error status (400 and up) counts as a failure. A finish is
// reported after the page's content height and text have been read, so both are current when
// the finish arrives.
class WebPage {
  public:
    struct Callbacks {
        // Asked for every navigation of the main frame; false cancels it. Null allows all.
        std::function<bool(const std::string& url)> shouldStart;
        std::function<void()> didStart;
        std::function<void()> didFinish;
        std::function<void(const std::string& error)> didFail;
        // A new frame has been copied into `frame()`. A new document's first frame is the one
        // that shows it styled, with the pictures in view loaded (or its load event past); the
        // frames before it are never copied, so `frame()` keeps the document before until then.
        std::function<void()> didDraw;
        // The content height or the scroll position changed.
        std::function<void(const PageMetrics&)> metricsChanged;
    };

    // A native function's arguments, each in its JavaScript string conversion, in order.
    using ScriptFunction = std::function<void(const std::vector<std::string>& arguments)>;

    // Starts the engine on the first page. Main thread only, like every member.
    explicit WebPage(Callbacks callbacks);
    ~WebPage();
    WebPage(const WebPage&) = delete;
    WebPage& operator=(const WebPage&) = delete;

    // The viewport in points and the device pixels per point.
    void setViewSize(int width, int height, double scale);

    void loadURL(const std::string& url);
    // `baseURL` empty: the document has no address of its own ("about:blank").
    void loadHTML(const std::string& html, const std::string& baseURL);
    void stopLoading();
    void reload();
    bool isLoading() const;
    // The main document's address; empty before the first load.
    std::string url() const;

    // Runs `script` in the page's own script world; `completion` (optional) gets the result.
    void evaluateScript(const std::string& script,
                        std::function<void(const ScriptResult&)> completion);

    // Defines the global function `name` in the top document of the opened site, from now on
    // and in the current one: each call reaches `function` with its arguments. The opened site
    // is the origin (scheme, host, port) of the address of the last `loadURL` or `loadHTML`
    // (its base address; "about:blank" without one), or that whole address when it is neither
    // http nor https. Documents of another site that the page reaches by itself (a redirect, a
    // link, a script, a new window) and every frame never see the function, and a call is taken
    // only when it comes from the site's top document. Nothing secret is handed to the page.
    // Only names made of letters, digits, '_' and '$', not starting with a digit, are accepted;
    // returns whether the function was installed. Installing a name again replaces its function.
    bool addScriptFunction(const std::string& name, ScriptFunction function);
    void removeScriptFunction(const std::string& name);

    // Scrolls the document to (x, y) points.
    void scrollTo(double x, double y);

    // Input, positions in points inside the viewport.
    void pointerMove(double x, double y);
    void pointerButton(double x, double y, bool pressed);
    // A smooth two-dimensional scroll by (dx, dy) points; positive dy moves the content up
    // (shows what lies below), as a finger moving up does.
    void scrollBy(double x, double y, double dx, double dy);
    // Text typed on the keyboard, into whatever has the page's focus.
    void typeText(const std::string& utf8);
    // One key by its key symbol (Return 0xff0d, BackSpace 0xff08, Tab 0xff09).
    void pressKey(uint32_t keySymbol);

    const PageFrame& frame() const { return frame_; }
    const PageMetrics& metrics() const;
    // The main document's text as rendered (its body's inner text), read at the last finish.
    const std::string& documentText() const;

  private:
    PageFrame frame_;
    // The engine's side of the page, made by the engine's module.
    std::unique_ptr<EnginePage> page_;
};

// Whether `name` may be defined as a global function by `WebPage::addScriptFunction`.
bool isScriptIdentifier(const std::string& name);

}  // namespace web
