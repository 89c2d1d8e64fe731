#include "platform/web/wpe/WpePage.h"

#include <wayland-server.h>
#include <wpe/fdo.h>
#include <wpe/webkit.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "platform/web/Prefault.h"
#include "platform/web/wpe/PageBridge.h"
#include "platform/web/wpe/ScriptValues.h"
#include "platform/web/wpe/WpeEngine.h"

namespace web {

namespace {

// Our own scripts (page measurements) run in a world of their own, so the page's globals
// cannot disturb them and they add none to the page.
constexpr const char* kOwnWorld = "vantoro";
constexpr const char* kMetricsHandler = "vantoroMetrics";
// How long a scroll waits for a frame of a page that draws nothing new.
constexpr guint kScrollFrameWaitMs = 250;
// How long an axis event may go without moving the page before the page scrolls by script.
constexpr guint kScrollConfirmMs = 300;

constexpr const char* kMetricsScript = R"JS((function () {
    var handler = window.webkit.messageHandlers.vantoroMetrics;
    var last = '';
    function values() {
        var root = document.documentElement;
        return [root ? root.scrollHeight : 0, window.scrollX, window.scrollY];
    }
    function report() {
        var now = values();
        var key = now.join(',');
        if (key === last) return;
        last = key;
        handler.postMessage(now);
    }
    window.addEventListener('scroll', report, {passive: true});
    // The finished document's height and text travel with its load event, ahead of the
    // engine's finish, so that the finish need not wait for a measurement of its own.
    window.addEventListener('load', function () {
        var now = values();
        last = now.join(',');
        handler.postMessage(now.concat([document.body ? document.body.innerText : '']));
    });
    function observe() {
        report();
        if (window.ResizeObserver && document.documentElement)
            new ResizeObserver(report).observe(document.documentElement);
    }
    if (document.readyState === 'loading')
        document.addEventListener('DOMContentLoaded', observe);
    else
        observe();
})();)JS";

// Tells when the document first looks as its author meant: parsed, its style sheets and fonts
// in, the pictures in view loaded (or failed), or else its load event past. Asked again whenever
// one of those comes in, never on a timer or at every frame: each frame asked for costs the
// engine a whole composite while it is still loading the page.
//
// The state found is drawn at the next rendering update. The engine runs each update's
// animation callbacks only after its compositor has delivered a picture, but that picture may
// predate the update before. So the second update's callback posts "ready": every picture
// composited from then on shows the state found (or a later one), and the next picture to
// arrive is the first of those. The third posts "painted": its picture has come already, for a
// state that drew nothing new and so sends no further picture.
constexpr const char* kPaintScript = R"JS((function () {
    var handler = window.webkit.messageHandlers.vantoroMetrics;
    var loaded = false;
    var found = false;
    function styled() {
        var links = document.querySelectorAll('link[rel~="stylesheet"]');
        for (var i = 0; i < links.length; ++i)
            if (!links[i].sheet && !links[i].disabled) return false;
        return !document.fonts || document.fonts.status === 'loaded';
    }
    function picturesInView() {
        var width = window.innerWidth, height = window.innerHeight;
        for (var i = 0; i < document.images.length; ++i) {
            var image = document.images[i];
            if (image.complete) continue;
            var box = image.getBoundingClientRect();
            if (box.bottom >= 0 && box.top <= height && box.right >= 0 && box.left <= width)
                return false;
        }
        return true;
    }
    function ready() {
        return loaded || (document.readyState !== 'loading' && document.body && styled() &&
                          picturesInView());
    }
    function check() {
        if (found || !ready()) return;
        found = true;
        requestAnimationFrame(function () {
            requestAnimationFrame(function () {
                handler.postMessage('ready');
                requestAnimationFrame(function () { handler.postMessage('painted'); });
            });
        });
    }
    window.addEventListener('load', function () {
        loaded = true;
        check();
    });
    document.addEventListener('DOMContentLoaded', check);
    // Style sheets' and pictures' own load and error events do not bubble; they are caught on
    // their way down.
    document.addEventListener('load', check, true);
    document.addEventListener('error', check, true);
    if (document.fonts) document.fonts.addEventListener('loadingdone', check);
})();)JS";

// The same, asked for when a finish came without its document's load report.
constexpr const char* kFinishScript =
    "[document.documentElement ? document.documentElement.scrollHeight : 0,"
    " window.scrollX, window.scrollY, document.body ? document.body.innerText : '']";

std::string trimmed(const std::string& text) {
    const auto isSpace = [](unsigned char c) { return std::isspace(c) != 0; };
    auto begin = std::find_if_not(text.begin(), text.end(), isSpace);
    auto end = std::find_if_not(text.rbegin(), text.rend(), isSpace).base();
    return begin < end ? std::string(begin, end) : std::string();
}

// Milliseconds, strictly increasing: the engine derives scroll speeds from the time between
// events and drops wheel events that arrive at the same millisecond as the one before.
uint32_t eventTime() {
    static uint32_t last = 0;
    last = std::max(static_cast<uint32_t>(g_get_monotonic_time() / 1000), last + 1);
    return last;
}

}  // namespace

// Outlives the page while the engine still holds the view backend: a frame that arrives after
// the page has gone is released and dropped.
struct ExportTarget {
    WpePage::Impl* page = nullptr;
    wpe_view_backend_exportable_fdo* exportable = nullptr;
};

struct WpePage::Impl : std::enable_shared_from_this<Impl> {
    explicit Impl(WpeEngine& engine) : engine(engine) {}

    WpeEngine& engine;
    WebPage::Callbacks callbacks;
    // Copies each picture into the program's frame.
    std::function<void(const uint8_t*, int, int, int)> copyFrame;
    ExportTarget* target = nullptr;
    wpe_view_backend* backend = nullptr;
    WebKitWebView* view = nullptr;
    WebKitUserContentManager* content = nullptr;
    GCancellable* cancellable = nullptr;
    PageMetrics metrics;
    std::string text;
    std::unique_ptr<PageBridge> bridge;
    double scale = 1;
    // Whether the current document reported its start and has not ended yet.
    bool started = false;
    bool failed = false;
    std::string startedURL;

    // A new document's pictures are held back until it looks as its author meant (see
    // kPaintScript): the page keeps showing what it showed, and never the document half styled.
    enum class Paint {
        Holding,   // since the commit: the newest picture is kept here, none shown
        Ready,     // the next picture shows the document as meant, and every one after it
        Showing,   // every picture shows as it comes
    } paint = Paint::Holding;  // a new page's empty pictures before its first document too
    // The newest picture while holding, kept in the engine's own buffer rather than copied: a
    // picture copied on the main thread delays the engine's next one, and most held pictures
    // are never shown. The engine draws into its other buffers meanwhile.
    wpe_fdo_shm_exported_buffer* held = nullptr;
    // The engine's buffers read lately.
    static constexpr size_t kReadBuffersKept = 8;
    std::vector<const uint8_t*> readBuffers;
    // The current document's height, scroll position and text from its load event.
    bool loadReported = false;

    // Runs `task` on the main loop unless the page has gone by then.
    void post(std::function<void(Impl&)> task) {
        engine.host().post([weak = weak_from_this(), task = std::move(task)] {
            if (auto self = weak.lock()) task(*self);
        });
    }

    void create() {
        static const wpe_view_backend_exportable_fdo_client client = {
            nullptr,
            nullptr,
            [](void* data, wpe_fdo_shm_exported_buffer* buffer) {
                static_cast<ExportTarget*>(data)->page
                    ? static_cast<ExportTarget*>(data)->page->receiveFrame(buffer)
                    : releaseFrame(static_cast<ExportTarget*>(data), buffer);
            },
            nullptr,
            nullptr,
        };
        target = new ExportTarget{this, nullptr};
        target->exportable = wpe_view_backend_exportable_fdo_create(&client, target, 1, 1);
        backend = wpe_view_backend_exportable_fdo_get_view_backend(target->exportable);
        WebKitWebViewBackend* viewBackend = webkit_web_view_backend_new(
            backend,
            [](gpointer data) {
                auto* gone = static_cast<ExportTarget*>(data);
                wpe_view_backend_exportable_fdo_destroy(gone->exportable);
                delete gone;
            },
            target);

        content = webkit_user_content_manager_new();
        bridge = std::make_unique<PageBridge>(content);
        webkit_user_content_manager_register_script_message_handler_in_world(
            content, kMetricsHandler, kOwnWorld);
        WebKitUserScript* metricsScript = webkit_user_script_new_for_world(
            kMetricsScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
            WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kOwnWorld, nullptr, nullptr);
        webkit_user_content_manager_add_script(content, metricsScript);
        webkit_user_script_unref(metricsScript);
        g_signal_connect(content, (std::string("script-message-received::") + PageBridge::handlerName()).c_str(),
                         G_CALLBACK(+[](WebKitUserContentManager*, WebKitJavascriptResult* result,
                                        gpointer data) {
                             static_cast<Impl*>(data)->receiveBridgeCall(result);
                         }),
                         this);
        WebKitUserScript* paintScript = webkit_user_script_new_for_world(
            kPaintScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
            WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kOwnWorld, nullptr, nullptr);
        webkit_user_content_manager_add_script(content, paintScript);
        webkit_user_script_unref(paintScript);
        g_signal_connect(content, (std::string("script-message-received::") + kMetricsHandler).c_str(),
                         G_CALLBACK(+[](WebKitUserContentManager*, WebKitJavascriptResult* result,
                                        gpointer data) {
                             static_cast<Impl*>(data)->receiveReport(
                                 webkit_javascript_result_get_js_value(result));
                         }),
                         this);

        // Related to a page that is open, the new one joins its web process rather than
        // starting one of its own; it keeps its own content manager, so its scripts and
        // handlers stay its own.
        view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "backend", viewBackend,
                                            "web-context", engine.context(),
                                            "related-view", engine.openView(),
                                            "user-content-manager", content, nullptr));
        engine.viewOpened(view);
        // Scrolls land at once, where the finger put them: animated scrolls are the engine's
        // own idea and lost their way when they began before the page's first picture.
        webkit_settings_set_enable_smooth_scrolling(webkit_web_view_get_settings(view), FALSE);
        cancellable = g_cancellable_new();
        wpe_view_backend_add_activity_state(backend, wpe_view_activity_state_visible |
                                                         wpe_view_activity_state_focused |
                                                         wpe_view_activity_state_in_window);

        g_signal_connect(view, "load-changed",
                         G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                             static_cast<Impl*>(data)->loadChanged(event);
                         }),
                         this);
        g_signal_connect(view, "load-failed",
                         G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent, gchar*, GError* error,
                                        gpointer data) -> gboolean {
                             static_cast<Impl*>(data)->loadFailed(error->message);
                             return TRUE;
                         }),
                         this);
        g_signal_connect(view, "decide-policy",
                         G_CALLBACK(+[](WebKitWebView*, WebKitPolicyDecision* decision,
                                        WebKitPolicyDecisionType type, gpointer data) -> gboolean {
                             return static_cast<Impl*>(data)->decidePolicy(decision, type);
                         }),
                         this);
    }

    void destroy() {
        if (!view) return;
        if (scrollRetry) g_source_remove(scrollRetry);
        if (scrollCheck) g_source_remove(scrollCheck);
        g_cancellable_cancel(cancellable);
        g_object_unref(cancellable);
        g_signal_handlers_disconnect_by_data(view, this);
        g_signal_handlers_disconnect_by_data(content, this);
        dropHeld();
        target->page = nullptr;
        engine.viewClosed(view);
        webkit_web_view_try_close(view);
        g_object_unref(view);
        bridge.reset();
        g_object_unref(content);
        view = nullptr;
    }

    static void releaseFrame(ExportTarget* target, wpe_fdo_shm_exported_buffer* buffer) {
        wpe_view_backend_exportable_fdo_dispatch_release_shm_exported_buffer(target->exportable,
                                                                             buffer);
        wpe_view_backend_exportable_fdo_dispatch_frame_complete(target->exportable);
    }

    void receiveFrame(wpe_fdo_shm_exported_buffer* buffer) {
        bool shown = false;
        if (paint == Paint::Holding) {
            dropHeld();
            held = buffer;
            wpe_view_backend_exportable_fdo_dispatch_frame_complete(target->exportable);
        } else {
            dropHeld();
            paint = Paint::Showing;
            shown = show(buffer);
            releaseFrame(target, buffer);
        }
        frameSinceScroll = true;
        flushScroll();
        if (shown) postDraw();
    }

    // Copies the picture into the program's frame; false when the buffer holds none.
    bool show(wpe_fdo_shm_exported_buffer* buffer) {
        wl_shm_buffer* shm = wpe_fdo_shm_exported_buffer_get_shm_buffer(buffer);
        if (!shm) return false;
        wl_shm_buffer_begin_access(shm);
        if (copyFrame) {
            const auto* pixels = static_cast<const uint8_t*>(wl_shm_buffer_get_data(shm));
            const int height = wl_shm_buffer_get_height(shm);
            const int stride = wl_shm_buffer_get_stride(shm);
            // The engine draws into a few buffers in turn, each new to this process until
            // first read; once read, its pages stay mapped.
            if (std::find(readBuffers.begin(), readBuffers.end(), pixels) == readBuffers.end()) {
                if (readBuffers.size() == kReadBuffersKept) readBuffers.erase(readBuffers.begin());
                readBuffers.push_back(pixels);
                prefaultPages(pixels, static_cast<size_t>(stride) * height, false);
            }
            copyFrame(pixels, wl_shm_buffer_get_width(shm), height, stride);
        }
        wl_shm_buffer_end_access(shm);
        return true;
    }

    // Gives the held buffer back to the engine unshown.
    void dropHeld() {
        if (!held) return;
        wpe_view_backend_exportable_fdo_dispatch_release_shm_exported_buffer(target->exportable,
                                                                             held);
        held = nullptr;
    }

    void postDraw() {
        post([](Impl& self) {
            if (self.callbacks.didDraw) self.callbacks.didDraw();
        });
    }

    // The paint script's word (see kPaintScript). A document that had drawn nothing yet by
    // "painted" (its engine waits for enough content to show) shows its first picture.
    void paintProgressed(const std::string& stage) {
        if (stage == "ready" && paint == Paint::Holding) {
            paint = Paint::Ready;
        } else if (stage == "painted" && paint == Paint::Ready && held) {
            paint = Paint::Showing;
            if (show(held)) postDraw();
            dropHeld();
        }
    }

    void loadChanged(WebKitLoadEvent event) {
        if (event == WEBKIT_LOAD_COMMITTED) {
            // The new document has not been drawn yet.
            frameSinceScroll = false;
            paint = Paint::Holding;
            dropHeld();
            loadReported = false;
        } else if (event == WEBKIT_LOAD_STARTED) {
            started = true;
            failed = false;
            const char* uri = webkit_web_view_get_uri(view);
            startedURL = uri ? uri : "";
            post([](Impl& self) {
                if (self.callbacks.didStart) self.callbacks.didStart();
            });
        } else if (event == WEBKIT_LOAD_FINISHED && started && !failed) {
            started = false;
            // The engine answers an address it refuses to load (a restricted port) with an
            // empty page and no error of its own.
            const char* uri = webkit_web_view_get_uri(view);
            if (std::string(uri ? uri : "") == "about:blank" && !startedURL.starts_with("about:")) {
                reportFailure("not allowed to load " + startedURL);
                return;
            }
            if (WebKitWebResource* resource = webkit_web_view_get_main_resource(view)) {
                WebKitURIResponse* response = webkit_web_resource_get_response(resource);
                const unsigned status = response ? webkit_uri_response_get_status_code(response) : 0;
                if (status >= 400) {
                    reportFailure("HTTP " + std::to_string(status));
                    return;
                }
            }
            if (loadReported) {
                postFinish();
            } else {
                measureThenFinish();
            }
        }
    }

    void loadFailed(const std::string& message) {
        if (!started || failed) return;
        failed = true;
        started = false;
        reportFailure(message);
    }

    void reportFailure(const std::string& message) {
        post([message](Impl& self) {
            if (self.callbacks.didFail) self.callbacks.didFail(message);
        });
    }

    // A finish whose document sent no load report waits for its height and text.
    void measureThenFinish() {
        runScript(kFinishScript, kOwnWorld, [](Impl& self, JSCValue* value, const std::string&) {
            if (value && jsc_value_is_array(value)) self.takeLoadReport(value);
            self.postFinish();
        });
    }

    // [height, scrollX, scrollY, text]
    void takeLoadReport(JSCValue* report) {
        metrics.contentHeight = numberAt(report, 0);
        metrics.scrollX = numberAt(report, 1);
        metrics.scrollY = numberAt(report, 2);
        text = trimmed(stringAt(report, 3));
    }

    void postFinish() {
        post([](Impl& page) {
            if (page.callbacks.metricsChanged) page.callbacks.metricsChanged(page.metrics);
            if (page.callbacks.didFinish) page.callbacks.didFinish();
        });
    }

    using ScriptDone = std::function<void(Impl&, JSCValue* value, const std::string& error)>;

    // `done` runs inside the engine's callback, on the main thread, while the page lives.
    void runScript(const std::string& script, const char* world, ScriptDone done) {
        struct Pending {
            std::weak_ptr<Impl> page;
            ScriptDone done;
        };
        auto* pending = new Pending{weak_from_this(), std::move(done)};
        auto finished = [](GObject* object, GAsyncResult* result, gpointer data) {
            std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
            GError* error = nullptr;
            WebKitJavascriptResult* value =
                webkit_web_view_run_javascript_finish(WEBKIT_WEB_VIEW(object), result, &error);
            auto page = pending->page.lock();
            if (page && pending->done) {
                pending->done(*page, value ? webkit_javascript_result_get_js_value(value) : nullptr,
                              error ? error->message : "");
            }
            if (value) webkit_javascript_result_unref(value);
            if (error) g_error_free(error);
        };
        if (world) {
            webkit_web_view_run_javascript_in_world(view, script.c_str(), world, cancellable,
                                                    finished, pending);
        } else {
            webkit_web_view_run_javascript(view, script.c_str(), cancellable, finished, pending);
        }
    }

    // What the page's own-world scripts report: a paint stage, the metrics, or at the load
    // event the metrics with the document's text.
    void receiveReport(JSCValue* value) {
        if (!value) return;
        if (jsc_value_is_string(value)) {
            paintProgressed(stringOf(value));
            return;
        }
        if (!jsc_value_is_array(value)) return;
        JSCValue* length = jsc_value_object_get_property(value, "length");
        const int count = jsc_value_to_int32(length);
        g_object_unref(length);
        if (count >= 4) {
            takeLoadReport(value);
            loadReported = true;
            return;
        }
        if (numberAt(value, 1) != metrics.scrollX || numberAt(value, 2) != metrics.scrollY)
            confirmScroll();
        metrics.contentHeight = numberAt(value, 0);
        metrics.scrollX = numberAt(value, 1);
        metrics.scrollY = numberAt(value, 2);
        post([](Impl& self) {
            if (self.callbacks.metricsChanged) self.callbacks.metricsChanged(self.metrics);
        });
    }

    // A call of an installed function, taken only from the opened site's top document.
    void receiveBridgeCall(WebKitJavascriptResult* result) {
        auto call = bridge->accept(webkit_javascript_result_get_js_value(result));
        if (!call) return;
        post([call = std::move(*call)](Impl& self) {
            if (!self.bridge) return;
            // A copy: the function may replace or remove itself.
            if (WebPage::ScriptFunction function = self.bridge->function(call.name))
                function(call.arguments);
        });
    }

    gboolean decidePolicy(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) {
        if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
            // A link for a new window opens here: a phone's web view has no other window.
            WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
                WEBKIT_NAVIGATION_POLICY_DECISION(decision));
            WebKitURIRequest* request = webkit_navigation_action_get_request(action);
            webkit_policy_decision_ignore(decision);
            webkit_web_view_load_request(view, request);
            return TRUE;
        }
        if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION || !callbacks.shouldStart)
            return FALSE;
        WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
            WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const std::string url =
            webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        // Decided on the main loop; the engine waits for the answer.
        g_object_ref(decision);
        engine.host().post([weak = weak_from_this(), decision, url] {
            auto self = weak.lock();
            const bool allowed = !self || !self->callbacks.shouldStart || self->callbacks.shouldStart(url);
            if (self && allowed) {
                webkit_policy_decision_use(decision);
            } else {
                webkit_policy_decision_ignore(decision);
            }
            g_object_unref(decision);
        });
        return TRUE;
    }

    // Scrolls wait for the page's picture: the engine drops axis events that reach a page it has
    // not drawn yet, and those sent while a frame is on its way. So each scroll goes out after a
    // frame has arrived, and the moves made meanwhile travel together in the next one.
    struct PendingScroll {
        double x = 0, y = 0, dx = 0, dy = 0;
    } pendingScroll;
    bool frameSinceScroll = false;
    guint scrollRetry = 0;
    // The last scroll sent and where the page stood when it went.
    struct SentScroll {
        double fromX = 0, fromY = 0, dx = 0, dy = 0;
    } unconfirmedScroll;
    guint scrollCheck = 0;

    // The page's answer to the last scroll sent (or the script standing in for a missed one) is
    // awaited before the next goes: the engine may drop one scroll and apply the next, and the
    // check of the dropped one would then see the page moved and give its way up.
    bool awaitingScroll() const {
        return unconfirmedScroll.dx != 0 || unconfirmedScroll.dy != 0 || scriptScrollPending;
    }
    bool scriptScrollPending = false;

    void flushScroll() {
        if (pendingScroll.dx == 0 && pendingScroll.dy == 0) return;
        if (awaitingScroll()) return;
        if (!frameSinceScroll) {
            // A page that has nothing new to draw sends no frame: do not wait for ever.
            if (!scrollRetry) {
                scrollRetry = g_timeout_add(
                    kScrollFrameWaitMs,
                    [](gpointer data) -> gboolean {
                        auto* self = static_cast<Impl*>(data);
                        self->scrollRetry = 0;
                        self->frameSinceScroll = true;
                        self->flushScroll();
                        return G_SOURCE_REMOVE;
                    },
                    this);
            }
            return;
        }
        wpe_input_axis_2d_event event{};
        event.base.type = static_cast<wpe_input_axis_event_type>(
            wpe_input_axis_event_type_mask_2d | wpe_input_axis_event_type_motion_smooth);
        event.base.time = eventTime();
        event.base.x = devicePixels(pendingScroll.x);
        event.base.y = devicePixels(pendingScroll.y);
        // The engine's axes count in device pixels and the other way round: negative values
        // show what lies below. A negative zero would count as a move on that axis.
        auto axis = [&](double points) { return points == 0 ? 0.0 : -points * scale; };
        event.x_axis = axis(pendingScroll.dx);
        event.y_axis = axis(pendingScroll.dy);
        unconfirmedScroll = {metrics.scrollX, metrics.scrollY, pendingScroll.dx, pendingScroll.dy};
        pendingScroll.dx = pendingScroll.dy = 0;
        frameSinceScroll = false;
        wpe_view_backend_dispatch_axis_event(backend, &event.base);
        // Now and then the engine lets an axis event go unanswered (seen on pages that had not
        // drawn their first picture yet); the page then scrolls by script instead. A busy engine
        // can also answer late, so the script moves the page only if it still stands where it
        // stood when the event went out: a late answer must not scroll it twice.
        if (scrollCheck) g_source_remove(scrollCheck);
        scrollCheck = g_timeout_add(
            kScrollConfirmMs,
            [](gpointer data) -> gboolean {
                auto* self = static_cast<Impl*>(data);
                self->scrollCheck = 0;
                const SentScroll missed = self->unconfirmedScroll;
                self->unconfirmedScroll = {};
                if (missed.dx != 0 || missed.dy != 0) {
                    self->scriptScrollPending = true;
                    self->runScript("if (window.scrollX == " + std::to_string(missed.fromX) +
                                        " && window.scrollY == " + std::to_string(missed.fromY) +
                                        ") window.scrollBy(" + std::to_string(missed.dx) + ", " +
                                        std::to_string(missed.dy) + ")",
                                    kOwnWorld, [](Impl& page, JSCValue*, const std::string&) {
                                        page.scriptScrollPending = false;
                                        page.flushScroll();
                                    });
                    return G_SOURCE_REMOVE;
                }
                self->flushScroll();
                return G_SOURCE_REMOVE;
            },
            this);
    }

    // The page moved: the last axis event arrived.
    void confirmScroll() {
        unconfirmedScroll = {};
        if (scrollCheck) g_source_remove(scrollCheck);
        scrollCheck = 0;
        flushScroll();
    }

    void sendKey(uint32_t keySymbol) {
        for (const bool pressed : {true, false}) {
            wpe_input_keyboard_event event{eventTime(), keySymbol, 0, pressed, 0};
            wpe_view_backend_dispatch_keyboard_event(backend, &event);
        }
    }

    int devicePixels(double points) const { return static_cast<int>(std::lround(points * scale)); }
};

WpePage::WpePage(WpeEngine& engine, PageClient client) : impl_(std::make_shared<Impl>(engine)) {
    impl_->callbacks = std::move(client.callbacks);
    impl_->copyFrame = std::move(client.copyFrame);
    impl_->create();
}

WpePage::~WpePage() {
    impl_->destroy();
}

void WpePage::setViewSize(int width, int height, double scale) {
    impl_->scale = scale > 0 ? scale : 1;
    wpe_view_backend_dispatch_set_size(impl_->backend, std::max(1, width), std::max(1, height));
    wpe_view_backend_dispatch_set_device_scale_factor(impl_->backend,
                                                      static_cast<float>(impl_->scale));
}

void WpePage::loadURL(const std::string& url) {
    impl_->bridge->setOpenedAddress(url);
    webkit_web_view_load_uri(impl_->view, url.c_str());
}

void WpePage::loadHTML(const std::string& html, const std::string& baseURL) {
    // The engine shows HTML without a base address as "about:blank".
    impl_->bridge->setOpenedAddress(baseURL.empty() ? "about:blank" : baseURL);
    webkit_web_view_load_html(impl_->view, html.c_str(), baseURL.empty() ? nullptr : baseURL.c_str());
}

void WpePage::stopLoading() {
    webkit_web_view_stop_loading(impl_->view);
}

void WpePage::reload() {
    webkit_web_view_reload(impl_->view);
}

bool WpePage::isLoading() const {
    return webkit_web_view_is_loading(impl_->view);
}

std::string WpePage::url() const {
    const char* uri = webkit_web_view_get_uri(impl_->view);
    return uri ? uri : "";
}

void WpePage::evaluateScript(const std::string& script,
                             std::function<void(const ScriptResult&)> completion) {
    impl_->runScript(script, nullptr,
                     [completion = std::move(completion)](Impl& self, JSCValue* value,
                                                          const std::string& error) {
                         if (!completion) return;
                         ScriptResult result;
                         if (value) {
                             result.value = stringOf(value);
                         } else {
                             result.error = error.empty() ? "script failed" : error;
                         }
                         self.post([completion, result](Impl&) { completion(result); });
                     });
}

void WpePage::addScriptFunction(const std::string& name, WebPage::ScriptFunction function) {
    // The document on show gets it now (if it is the site's); later ones from the user scripts.
    for (const auto& script : impl_->bridge->add(name, std::move(function)))
        impl_->runScript(script.source, script.world, nullptr);
}

void WpePage::removeScriptFunction(const std::string& name) {
    impl_->bridge->remove(name);
}

void WpePage::scrollTo(double x, double y) {
    impl_->runScript("window.scrollTo(" + std::to_string(x) + ", " + std::to_string(y) + ")",
                     kOwnWorld, nullptr);
}

void WpePage::pointerMove(double x, double y) {
    wpe_input_pointer_event event{wpe_input_pointer_event_type_motion, eventTime(),
                                  impl_->devicePixels(x), impl_->devicePixels(y), 0, 0, 0};
    wpe_view_backend_dispatch_pointer_event(impl_->backend, &event);
}

void WpePage::pointerButton(double x, double y, bool pressed) {
    wpe_input_pointer_event event{wpe_input_pointer_event_type_button,
                                  eventTime(),
                                  impl_->devicePixels(x),
                                  impl_->devicePixels(y),
                                  1,
                                  pressed ? 1u : 0u,
                                  pressed ? static_cast<uint32_t>(wpe_input_pointer_modifier_button1) : 0u};
    wpe_view_backend_dispatch_pointer_event(impl_->backend, &event);
}

void WpePage::scrollBy(double x, double y, double dx, double dy) {
    Impl& page = *impl_;
    page.pendingScroll.x = x;
    page.pendingScroll.y = y;
    page.pendingScroll.dx += dx;
    page.pendingScroll.dy += dy;
    page.flushScroll();
}

void WpePage::pressKey(uint32_t keySymbol) {
    impl_->sendKey(keySymbol);
}

const PageMetrics& WpePage::metrics() const {
    return impl_->metrics;
}

const std::string& WpePage::documentText() const {
    return impl_->text;
}

}  // namespace web
