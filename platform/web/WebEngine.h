#pragma once

typedef struct _WebKitWebContext WebKitWebContext;

namespace web {

// The one browser engine of the process, started on first use so that programs and tests
// without a web page pay nothing: it loads the shared-memory view backend (no display needed),
// starts pumping GLib from the main loop and makes one ephemeral web context, so pages keep
// cookies and caches in memory only and nothing is written outside the app's sandbox. The
// engine's web and network processes are shared by every page.
class WebEngine {
  public:
    // Starts the engine if needed. Main thread only.
    static WebEngine& shared();
    // Whether `shared()` has been called.
    static bool isRunning();

    WebKitWebContext* context() const { return context_; }

  private:
    WebEngine();

    WebKitWebContext* context_ = nullptr;
};

}  // namespace web
