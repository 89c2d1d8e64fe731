#pragma once

namespace web {

class Engine;

// The one browser engine of the process, opened from its module (libvantoro_web_wpe.so, see
// platform/core/ModuleLibrary.h) by the first page, so that programs and tests without a web
// page map none of it. The engine needs no display: it uses the shared-memory view backend and
// one ephemeral web context, so pages keep cookies and caches in memory only and nothing is
// written outside the app's sandbox; its web and network processes are shared by every page.
// From then on the engine is pumped after every pass of the main loop.
class WebEngine {
  public:
    // Opens the module and starts the engine the first time; throws ns::ModuleError when the
    // module cannot be opened. Main thread only.
    static Engine& shared();
};

}  // namespace web
