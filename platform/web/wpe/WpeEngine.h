#pragma once

#include "platform/web/EngineModule.h"
#include "platform/web/wpe/MainContextPump.h"

typedef struct _WebKitWebContext WebKitWebContext;

namespace web {

// The engine inside its module: the shared-memory view backend (no display needed), one
// ephemeral web context, and the pump that runs GLib from the program's main loop.
class WpeEngine : public Engine {
  public:
    explicit WpeEngine(EngineHost host);

    std::unique_ptr<EnginePage> createPage(PageClient client) override;
    void pump() override { pump_.pump(); }

    const EngineHost& host() const { return host_; }
    WebKitWebContext* context() const { return context_; }

  private:
    EngineHost host_;
    WebKitWebContext* context_ = nullptr;
    MainContextPump pump_;
};

}  // namespace web
