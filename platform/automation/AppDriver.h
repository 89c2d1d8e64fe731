#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/automation/DriverEnvironment.h"
#include "platform/net/HttpClient.h"
#include "platform/render/ScreenReader.h"
#include "platform/ui/Application.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/View.h"

namespace ui {
class ScrollView;
class TextField;
class Window;
}  // namespace ui

namespace desktop {
class DeviceInput;
}

namespace automation {

// The driver reads the screen as render's screen reader does; its callers use the same words.
using render::describeFrame;
using render::describeView;
using render::describeWindow;
using render::drawnRectInWindow;
using render::frameInWindow;
using render::quoted;
using render::showsText;
using render::shownViews;
using render::sortInReadingOrder;
using render::textsShownBy;
using render::visibleRectInWindow;
using render::visibleViews;

// What a tap through hit testing did.
struct TapResult {
    // The control, or the view whose tap recogniser fired; null when nothing took the tap.
    std::shared_ptr<ui::View> receiver;
    // Empty when the tap reached the view (or something inside it); otherwise why not, e.g.
    // "「登录」 is covered by ui::View at (0,0,375,667)", "「登录」 is hidden", "「登录」 is
    // disabled", "「登录」 does not take touches".
    std::string failure;

    bool ok() const { return failure.empty(); }
    explicit operator bool() const { return ok(); }
};

// A view found by a query (see `AppDriver::locate`), or why none was.
struct Located {
    std::shared_ptr<ui::View> view;
    std::string failure;
    explicit operator bool() const { return view != nullptr; }
};

enum class SwipeWay { Left, Right, Up, Down };

// Drives the whole application as a person would, headless and deterministic, in the
// environment it is given (its sandbox, screen and manual clock; see testing/PlatformEnvironment.h)
// against the given server; views are found by what they show (or their accessibility
// identifier) and reached through real touch sequences routed by hit testing, so a covered,
// hidden or disabled control cannot be used.
//
// The driver knows nothing of the application: the caller names the delegate class and gives
// the function that registers the application's classes.
//
// Views are looked for among the key window's visible views (see ScreenReader.h), frontmost
// first. Every lookup lays the window out first.
//
// The application, the main loop and the HTTP client's completion observer are process-wide,
// so one driver runs at a time in an environment. Every action drains the main loop's pending work
// afterwards, as the loop would turn between two touches.
class AppDriver {
  public:
    struct Options {
        std::string delegateClassName = "AppDelegate";
        // "http://127.0.0.1:PORT"; empty leaves the application's own address alone.
        std::string serverBaseUrl;
        // Registers the application's classes (the delegate's among them) in
        // ui::ClassRegistry::shared().
        std::function<void()> registerClasses;
        // Points the application at `serverBaseUrl`.
        std::function<void(const std::string&)> applyServerBaseUrl;
    };

    // `environment` outlives the driver.
    AppDriver(DriverEnvironment& environment, Options options);
    // Resets the application (releasing the window and every controller), waits a bounded time
    // for requests still in flight and forgets every timer.
    ~AppDriver();
    AppDriver(const AppDriver&) = delete;
    AppDriver& operator=(const AppDriver&) = delete;

    // Starts the application (see the class comment); whether the delegate class was found.
    // Requests are counted from here. Launching again ends the application first and starts it
    // again in the same sandbox, as a person reopening the app would.
    bool launch();

    std::shared_ptr<ui::Window> window() const;
    std::shared_ptr<ui::ApplicationDelegate> delegate() const;

    // Finding
    // The frontmost visible view that shows exactly `text`: a label's text, a button's current
    // title, a text field's text (or its placeholder while empty), a line of a web view's
    // document text.
    std::shared_ptr<ui::View> find(const std::string& text) const;
    std::vector<std::shared_ptr<ui::View>> findAll(const std::string& text) const;
    std::shared_ptr<ui::TextField> findByPlaceholder(const std::string& placeholder) const;
    // A visible text field whose placeholder or text is `placeholderOrText`, or "#identifier".
    std::shared_ptr<ui::TextField> findField(const std::string& placeholderOrText) const;
    std::shared_ptr<ui::View> findByTag(int tag) const;
    template <class T>
    std::vector<std::shared_ptr<T>> findByClass() const {
        std::vector<std::shared_ptr<T>> found;
        for (const auto& view : visibleViews()) {
            if (auto typed = std::dynamic_pointer_cast<T>(view)) found.push_back(typed);
        }
        return found;
    }
    // A view by query: "TEXT" (what it shows, or its own accessibility label), "#identifier"
    // (its accessibility identifier), either followed by "@N" for the N-th match (from 1) in
    // reading order. Without "@N" a visible match wins (frontmost first). A match that is
    // scrolled out of sight is scrolled into view first, by dragging its nearest scroll views
    // as a finger would.
    Located locate(const std::string& query);
    // The same without scrolling: only visible views.
    std::shared_ptr<ui::View> findVisible(const std::string& query) const;
    // Every visible view, frontmost first.
    std::vector<std::shared_ptr<ui::View>> visibleViews() const;
    // The texts visible views show, in drawing order (back to front), each once.
    std::vector<std::string> visibleTexts() const;
    // "" when `findVisible` finds the query, otherwise "no visible view shows 「X」 (visible:
    // ...)", or for "#identifier" "no visible view has the identifier 「identifier」".
    std::string expectText(const std::string& query) const;

    // Acting
    // A tap at the view's visible centre in window coordinates, through hit testing.
    TapResult tap(const std::shared_ptr<ui::View>& view);
    // find + tap: "" on success, otherwise why not (see `expectText` and `TapResult`).
    std::string tapText(const std::string& text);
    // Taps the field (it takes the focus through hit testing), then types `text` one character
    // (code point) at a time. "" on success, otherwise why not.
    std::string type(const std::shared_ptr<ui::TextField>& field, const std::string& text);
    // `type` into the field found by `findField`.
    std::string typeInto(const std::string& placeholderOrText, const std::string& text);
    void deleteBackward(const std::shared_ptr<ui::TextField>& field, size_t count = 1);
    // With an image picker on screen: taps the thumbnail of the photo whose file name is that
    // of `file`. A `file` that exists outside the picker's folder is first copied into it and
    // the picker lists its folder again. "" on success, otherwise why not.
    std::string pickImage(const std::string& file);
    // With an action sheet (or alert) on screen: taps its action titled `title` through hit
    // testing. "" on success, otherwise why not.
    std::string choose(const std::string& title);
    // A finger moving over the scroll view's content by (dx, dy) and lifting, at once.
    void drag(const std::shared_ptr<ui::ScrollView>& scrollView, double dx, double dy);
    // Drags the scroll view, a finger at a time with the content's momentum waited out, until
    // `contentRect` (in its content's coordinates) lies inside the part its content inset leaves
    // visible, as far as the content moves; whether it got there.
    bool scrollRectIntoView(const std::shared_ptr<ui::ScrollView>& scrollView,
                            ui::Rect contentRect);
    // Gestures of one finger, at the view's visible centre, taking time on the clock.
    // "" on success, otherwise why not.
    std::string doubleTap(const std::shared_ptr<ui::View>& view);
    std::string longPress(const std::shared_ptr<ui::View>& view, double seconds = 1);
    // From `from` to `to` (window coordinates) over `seconds`, a move every 1/60 s.
    void drag(ui::Point from, ui::Point to, double seconds);
    // A quick 150-point stroke (0.1 s) from the view's visible centre, or the screen's without
    // a view.
    std::string swipe(SwipeWay way, const std::shared_ptr<ui::View>& view = nullptr);
    // Turns the simulated device; whether the interface now has that orientation.
    bool rotate(ui::Orientation orientation);
    void advance(double seconds);
    void runPending();
    // A person lets a screen finish moving in or out, which takes no touches meanwhile, and a
    // list finish gliding (springing back, settling on a page) before touching it again, since
    // a touch would only stop it: on the manual clock, time runs until no transition is drawn
    // and no content moves by the frame (see ui::Motion). Every finger step starts so.
    void letContentRest();

    // Waiting (real time, bounded; the main loop is pumped meanwhile). While the application
    // waits on nothing from outside (no posted work, request, background job, picture or web
    // page loading) the manual clock jumps to the next timer, as in a mock-time environment; a
    // wait of 0 s only looks.
    // Until `findVisible` finds the query.
    [[nodiscard]] bool waitForText(const std::string& query, double realSeconds = 10);
    // Until `count` requests whose form "route" is `route` (without one: whose address's path
    // is) have been answered, their callbacks having run, since launch.
    [[nodiscard]] bool waitForRequests(const std::string& route, size_t count, double realSeconds = 10);
    // Until the first such request has been answered. It takes no number, so that a count can
    // never be read as seconds or the other way round.
    [[nodiscard]] bool waitForRequest(const std::string& route) { return waitForRequests(route, 1); }
    size_t answeredRequests(const std::string& route) const;
    // Until no image load is pending and every visible web view has finished loading and drawn
    // its page: what a picture of the screen should wait for.
    [[nodiscard]] bool waitForContent(double realSeconds = 10);

    // Looking
    // An indented tree of the visible views: class name, frame in window coordinates, and the
    // text, title or placeholder in 「」 when there is one.
    std::string describeScreen() const;
    // A PNG of the screen at `scale` pixels per point.
    [[nodiscard]] bool snapshot(const std::filesystem::path& png, double scale = 2) const;

  private:

    // A view drawn away from its place (its frame animated there) is touched once it arrived:
    // time runs to the end of the animations under way.
    void letArrive(const std::shared_ptr<ui::View>& view);
    // Whether the application waits on nothing from outside the main loop's clock: no posted
    // work, no request in flight, no background job, no picture or web page loading.
    bool waitsOnNothingOutside() const;
    // Pumps the main loop until `done()` or `realSeconds` of real time; whenever the
    // application waits on nothing but the clock, the clock jumps to the next timer.
    [[nodiscard]] bool waitLettingTimePass(const std::function<bool()>& done, double realSeconds);
    std::string reachable(const std::shared_ptr<ui::View>& view) const;
    bool scrollIntoView(const std::shared_ptr<ui::View>& view);

    DriverEnvironment& environment_;
    Options options_;
    // The observer before the first launch, back when the driver goes.
    net::HttpClient::CompletionObserver previousObserver_;
    bool observing_ = false;
    // The phone's hardware: fingers and keyboard act through it, as they do in a live window.
    std::unique_ptr<desktop::DeviceInput> input_;
    // Shared with the request observer, which may outlive a driver destroyed mid-request.
    std::shared_ptr<std::map<std::string, size_t>> answered_;
};

}  // namespace automation
