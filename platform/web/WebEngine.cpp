#include "platform/web/WebEngine.h"

#include <wpe/fdo.h>
#include <wpe/unstable/fdo-shm.h>
#include <wpe/webkit.h>

#include "platform/foundation/Log.h"
#include "platform/web/MainContextPump.h"

namespace web {

namespace {

bool running = false;

}  // namespace

WebEngine& WebEngine::shared() {
    // Never destroyed: the engine's processes end with ours.
    static WebEngine* engine = new WebEngine();
    return *engine;
}

bool WebEngine::isRunning() {
    return running;
}

WebEngine::WebEngine() {
    running = true;
    // No desktop services: files are local and settings live in memory, so neither process
    // looks for a session bus.
    g_setenv("GIO_USE_VFS", "local", FALSE);
    g_setenv("GSETTINGS_BACKEND", "memory", FALSE);
    wpe_loader_init("libWPEBackend-fdo-1.0.so.1");
    if (!wpe_fdo_initialize_shm()) ns::log("web: the shared-memory view backend did not start");
    context_ = webkit_web_context_new_ephemeral();
    webkit_web_context_set_cache_model(context_, WEBKIT_CACHE_MODEL_WEB_BROWSER);
    MainContextPump::start();
}

}  // namespace web
