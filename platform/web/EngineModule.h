#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/ModuleLibrary.h"
#include "platform/web/WebPage.h"

// What passes between the program and the browser engine's module (platform/web/wpe), the one
// library that links the engine. The module links no platform library: it reaches the main
// loop and the log only through `EngineHost`, and reports pictures as bytes that the program
// copies into its own `PageFrame`.

namespace web {

inline constexpr const char* kEngineModule = "vantoro_web_wpe";
inline constexpr const char* kEngineEntry = "vantoroWebEngine";

// The program's side, as the engine sees it.
struct EngineHost {
    // Runs a task on the main loop after what is queued there; safe from any thread.
    std::function<void(std::function<void()>)> post;
    // Makes a waiting main loop take another pass (which pumps the engine); safe from any thread.
    std::function<void()> wakeUp;
    // Whether the main loop does its idle waits in `Engine::waitIdle`; when it does not
    // (something outside it waits, a desktop window's queue), the engine watches its
    // descriptors on a thread of its own and calls `wakeUp`. Main thread only.
    std::function<bool()> loopWaitsItself;
    std::function<void(const std::string& line)> log;
};

// What one page reports: the page's callbacks, each run on the main loop, and its pictures.
struct PageClient {
    WebPage::Callbacks callbacks;
    // A new picture of the page, premultiplied ARGB rows `stride` bytes apart, readable only
    // during the call (on the main thread). `callbacks.didDraw` follows on the main loop.
    std::function<void(const uint8_t* pixels, int width, int height, int stride)> copyFrame;
};

// One page of the engine. Main thread only; each member does what `WebPage`'s of that name
// promises. Destroying it ends every report at once.
class EnginePage {
  public:
    virtual ~EnginePage() = default;

    virtual void setViewSize(int width, int height, double scale) = 0;
    virtual void loadURL(const std::string& url) = 0;
    virtual void loadHTML(const std::string& html, const std::string& baseURL) = 0;
    virtual void stopLoading() = 0;
    virtual void reload() = 0;
    virtual bool isLoading() const = 0;
    virtual std::string url() const = 0;
    virtual void evaluateScript(const std::string& script,
                                std::function<void(const ScriptResult&)> completion) = 0;
    // `name` is a script identifier and `function` is set. The function is offered only to the
    // top document of the site of the last load call (see WebPage::addScriptFunction).
    virtual void addScriptFunction(const std::string& name, WebPage::ScriptFunction function) = 0;
    virtual void removeScriptFunction(const std::string& name) = 0;
    virtual void scrollTo(double x, double y) = 0;
    virtual void pointerMove(double x, double y) = 0;
    virtual void pointerButton(double x, double y, bool pressed) = 0;
    virtual void scrollBy(double x, double y, double dx, double dy) = 0;
    virtual void pressKey(uint32_t keySymbol) = 0;
    virtual const PageMetrics& metrics() const = 0;
    virtual const std::string& documentText() const = 0;
};

// The engine: one per process, started by the module's entry.
class Engine {
  public:
    virtual ~Engine() = default;

    virtual std::unique_ptr<EnginePage> createPage(PageClient client) = 0;
    // Dispatches what the engine has ready, within a small time budget, and watches for more:
    // the program runs it after every pass of the main loop. Main thread only.
    virtual void pump() = 0;
    // The main loop's idle wait: returns when the engine has work ready, after `seconds`, or at
    // once after `interruptWait` (from any thread, possibly before the wait began). Main thread
    // only, after `pump`.
    virtual void waitIdle(double seconds) = 0;
    virtual void interruptWait() = 0;
};

// The module's entry: the engine, started on the first call with `host` (later calls return
// the same engine).
using EngineEntry = Engine&(const EngineHost& host);

}  // namespace web

// Defined by the module (named by kEngineEntry); the program reaches it only through
// ns::moduleFunction, never by linking.
VANTORO_MODULE_ENTRY web::EngineEntry vantoroWebEngine;
