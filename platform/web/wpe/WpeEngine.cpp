#include "platform/web/wpe/WpeEngine.h"

#include <wpe/fdo.h>
#include <wpe/unstable/fdo-shm.h>
#include <wpe/webkit.h>

#include "platform/web/wpe/WpePage.h"

namespace web {

WpeEngine::WpeEngine(EngineHost host) : host_(std::move(host)), pump_(host_.wakeUp, host_.loopWaitsItself) {
    // No desktop services: files are local and settings live in memory, so neither process
    // looks for a session bus.
    g_setenv("GIO_USE_VFS", "local", FALSE);
    g_setenv("GSETTINGS_BACKEND", "memory", FALSE);
    // No accessibility bridge: the pages are drawn into our own views, so no assistive tool
    // could reach them, and looking for the bus only warns on the console. This engine asks
    // the session bus for the accessibility bus unless this variable gives the address (empty:
    // none); it reads neither NO_AT_BRIDGE nor GTK_A11Y.
    g_setenv("WEBKIT_A11Y_BUS_ADDRESS", "", FALSE);
    wpe_loader_init("libWPEBackend-fdo-1.0.so.1");
    if (!wpe_fdo_initialize_shm()) host_.log("web: the shared-memory view backend did not start");
    // Never released: the engine's processes end with ours.
    context_ = webkit_web_context_new_ephemeral();
    // The app views one document at a time and never goes back through a history: no page
    // cache, small memory caches, and no web process kept for later.
    webkit_web_context_set_cache_model(context_, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
}

std::unique_ptr<EnginePage> WpeEngine::createPage(PageClient client) {
    return std::make_unique<WpePage>(*this, std::move(client));
}

}  // namespace web

web::Engine& vantoroWebEngine(const web::EngineHost& host) {
    // Destroyed at exit only to stop the pump's watcher thread.
    static web::WpeEngine engine(host);
    return engine;
}
