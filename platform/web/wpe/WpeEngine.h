#pragma once

#include <vector>

#include "platform/web/EngineModule.h"
#include "platform/web/wpe/MainContextPump.h"

typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitWebView WebKitWebView;

namespace web {

// The engine inside its module: the shared-memory view backend (no display needed), one
// ephemeral web context set up for viewing documents, and the pump that runs GLib from the
// program's main loop. Its pages share one web process: each new one is related to a page
// that is open, so the process lives while any page does and ends with the last.
class WpeEngine : public Engine {
  public:
    explicit WpeEngine(EngineHost host);

    std::unique_ptr<EnginePage> createPage(PageClient client) override;
    void pump() override { pump_.pump(); }
    void waitIdle(double seconds) override { pump_.waitIdle(seconds); }
    void interruptWait() override { pump_.interruptWait(); }

    const EngineHost& host() const { return host_; }
    WebKitWebContext* context() const { return context_; }
    // A page that is open, whose web process a new page joins; null when none is.
    WebKitWebView* openView() const { return views_.empty() ? nullptr : views_.front(); }
    void viewOpened(WebKitWebView* view) { views_.push_back(view); }
    void viewClosed(WebKitWebView* view) { std::erase(views_, view); }

  private:
    EngineHost host_;
    WebKitWebContext* context_ = nullptr;
    std::vector<WebKitWebView*> views_;
    MainContextPump pump_;
};

}  // namespace web
