/*
 * Wraps a WPE WebKit view that draws into an exportable shared-memory backend, with no display,
 * for benchmarks. The constructor makes an Export record as the backend's client data; its buffer
 * callback counts frames into State, then releases each buffer and reports the frame complete so
 * the engine can send the next. The load-changed and load-failed signals set flags in State, load
 * clears them, and the wait methods iterate the default GLib main context until a flag or frame
 * count is reached, a load fails, or time runs out. The destructor disconnects the handlers and
 * clears Export's state pointer, because the engine may hold the backend, and so Export, after the
 * view is gone.
 */
#include "bench/bare/BareWebView.h"

#include <wpe/fdo.h>
#include <wpe/webkit.h>

#include <chrono>
#include <functional>

namespace {

// Lives as long as the engine holds the view backend, which may be longer than the view.
struct Export {
    // Needed in the buffer callback to release buffers and report frames.
    wpe_view_backend_exportable_fdo* exportable = nullptr;
    // Set to null by the destructor; the callback checks it before counting.
    BareWebView::State* state = nullptr;
};

}  // namespace

struct BareWebView::State {
    Export* target = nullptr;
    WebKitWebView* view = nullptr;
    // Counted from the last load call.
    bool committed = false;
    // Frames drawn since the load committed or finished; these two only start counting once the
    // matching flag is set.
    int framesSinceCommit = 0;
    int framesSinceFinish = 0;
    bool finished = false;
    bool failed = false;

    // A failure ends the loop, yet the result is still done(), so a condition reached before the
    // failure counts. The deadline is checked only between iterations, and each iteration may
    // block waiting for an event, so a wait can run past timeoutSeconds; with 0.5 the deadline is
    // 500 ms after the call.
    bool waitFor(const std::function<bool()>& done, double timeoutSeconds) {
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                  std::chrono::duration<double>(timeoutSeconds));
        while (!done() && !failed) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            g_main_context_iteration(nullptr, TRUE);
        }
        return done();
    }
};

namespace {

// Every context of the process shares the one web process pool of its own; the bare views keep
// theirs apart from the app's, in memory only, as a plain program of the engine would.
WebKitWebContext* bareContext() {
    // Made on the first call and kept for the process; an ephemeral context stores its data in
    // memory only.
    static WebKitWebContext* context = webkit_web_context_new_ephemeral();
    return context;
}

}  // namespace

BareWebView::BareWebView(int width, int height, double scale, const BareWebView* related)
    : state_(std::make_unique<State>()) {
    // Static, so the client table outlives every backend that points at it; the only callback
    // given handles shared-memory buffers.
    static const wpe_view_backend_exportable_fdo_client client = {
        nullptr,
        nullptr,
        [](void* data, wpe_fdo_shm_exported_buffer* buffer) {
            auto* target = static_cast<Export*>(data);
            if (target->state && target->state->committed) ++target->state->framesSinceCommit;
            if (target->state && target->state->finished) ++target->state->framesSinceFinish;
            wpe_view_backend_exportable_fdo_dispatch_release_shm_exported_buffer(target->exportable,
                                                                                 buffer);
            wpe_view_backend_exportable_fdo_dispatch_frame_complete(target->exportable);
        },
        nullptr,
        nullptr,
    };
    State* state = state_.get();
    state->target = new Export{nullptr, state};
    // The 1×1 size is replaced when the real size is dispatched below.
    state->target->exportable = wpe_view_backend_exportable_fdo_create(&client, state->target, 1, 1);
    wpe_view_backend* backend =
        wpe_view_backend_exportable_fdo_get_view_backend(state->target->exportable);
    // The engine calls this destroy function when it lets go of the backend, which frees the
    // exportable and the Export record; the destructor does not free them.
    WebKitWebViewBackend* viewBackend = webkit_web_view_backend_new(
        backend,
        [](gpointer data) {
            auto* gone = static_cast<Export*>(data);
            wpe_view_backend_exportable_fdo_destroy(gone->exportable);
            delete gone;
        },
        state->target);
    // A related view makes the new view share that view's web process.
    state->view = WEBKIT_WEB_VIEW(g_object_new(
        WEBKIT_TYPE_WEB_VIEW, "backend", viewBackend, "web-context", bareContext(), "related-view",
        related ? related->state_->view : nullptr, nullptr));
    // Marked visible, focused and in a window so the engine draws the page as it would a shown
    // one.
    wpe_view_backend_add_activity_state(backend, wpe_view_activity_state_visible |
                                                     wpe_view_activity_state_focused |
                                                     wpe_view_activity_state_in_window);
    wpe_view_backend_dispatch_set_size(backend, width, height);
    wpe_view_backend_dispatch_set_device_scale_factor(backend, static_cast<float>(scale));
    // State is passed raw; the destructor disconnects both handlers by this pointer before State
    // is freed.
    g_signal_connect(state->view, "load-changed",
                     G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                         auto* state = static_cast<State*>(data);
                         if (event == WEBKIT_LOAD_COMMITTED) state->committed = true;
                         if (event == WEBKIT_LOAD_FINISHED) state->finished = true;
                     }),
                     state);
    g_signal_connect(state->view, "load-failed",
                     G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent, gchar*, GError*,
                                    gpointer data) -> gboolean {
                         static_cast<State*>(data)->failed = true;
                         // Returning TRUE stops further handlers of the failure.
                         return TRUE;
                     }),
                     state);
}

BareWebView::~BareWebView() {
    // Disconnected first, so a late signal cannot write into State after it is freed.
    g_signal_handlers_disconnect_by_data(state_->view, state_.get());
    state_->target->state = nullptr;
    // The view is asked to close, then this reference is dropped.
    webkit_web_view_try_close(state_->view);
    g_object_unref(state_->view);
}

// All flags and counts are cleared so each wait concerns only this load.
void BareWebView::load(const std::string& url) {
    state_->committed = false;
    state_->framesSinceCommit = 0;
    state_->framesSinceFinish = 0;
    state_->finished = false;
    state_->failed = false;
    webkit_web_view_load_uri(state_->view, url.c_str());
}

bool BareWebView::waitForFirstFrame(double timeoutSeconds) {
    return state_->waitFor([this] { return state_->framesSinceCommit > 0; }, timeoutSeconds);
}

bool BareWebView::waitForFirstCompleteFrame(double timeoutSeconds) {
    return state_->waitFor([this] { return state_->framesSinceFinish > 0; }, timeoutSeconds);
}

bool BareWebView::waitForFinish(double timeoutSeconds) {
    return state_->waitFor([this] { return state_->finished; }, timeoutSeconds);
}
