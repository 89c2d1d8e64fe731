#include "platform/automation/AppDriver.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "platform/core/BackgroundPool.h"
#include "platform/core/RunLoop.h"
#include "platform/desktop/DeviceInput.h"
#include "platform/net/FormEncoding.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Reachability.h"
#include "platform/render/Renderer.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Motion.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TouchDispatch.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "platform/web/PageFrame.h"

namespace automation {

namespace {

// How long the driver lets requests still in flight finish when it goes.
constexpr double kSettleSeconds = 5;
// A double tap's two taps are this far apart, well inside the double-tap window.
constexpr double kBetweenTaps = 0.1;
// A drag moves the finger this often.
constexpr double kMovesPerSecond = 60;

ns::RunLoop& loop() {
    return ns::RunLoop::main();
}

// The operation a request names: its form's "route", else its address's path.
std::string routeOf(const net::HttpRequest& request) {
    auto form = net::decodeForm(request.body);
    if (auto route = form.find("route"); route != form.end()) return route->second;
    auto path = request.url;
    if (auto scheme = path.find("://"); scheme != std::string::npos) {
        auto slash = path.find('/', scheme + 3);
        path = slash == std::string::npos ? "/" : path.substr(slash);
    }
    return path.substr(0, path.find('?'));
}

bool isAncestorOrSelf(const ui::View* ancestor, const ui::View& view) {
    return ancestor == &view || view.isDescendantOfView(ancestor);
}

bool isHiddenOnScreen(const ui::View& view) {
    for (const ui::View* v = &view; v; v = v->superview().get()) {
        if (v->isHidden() || v->alpha() <= 0.01) return true;
    }
    return false;
}

// The view a touch on `view` would stop at: itself or its nearest ancestor that handles touches
// or has recognisers.
const ui::View* touchHolder(const ui::View& view) {
    for (const ui::View* v = &view; v; v = v->superview().get()) {
        if (v->touchHandling() != ui::TouchHandling::PassesOn || !v->gestureRecognizers().empty())
            return v;
    }
    return nullptr;
}

bool takesTouches(const ui::View& view) {
    for (const ui::View* v = &view; v; v = v->superview().get()) {
        if (!v->isUserInteractionEnabled()) return false;
    }
    return true;
}

}  // namespace

AppDriver::AppDriver(DriverEnvironment& environment, Options options)
    : environment_(environment),
      options_(std::move(options)),
      input_(std::make_unique<desktop::DeviceInput>()),
      answered_(std::make_shared<std::map<std::string, size_t>>()) {}

AppDriver::~AppDriver() {
    input_->cancelFinger();
    environment_.release();
    ui::ImageCache::shared().reset();
    loop().runPending();
    // Replies still on their way hold their screens; let them arrive and let go. What has not
    // arrived by then the test's environment reports as left behind.
    static_cast<void>(loop().waitUntil([this] { return environment_.settled(); }, kSettleSeconds));
    loop().runPending();
    net::HttpClient::setCompletionObserver(std::move(previousObserver_));
    // Forgets timers and delayed performs, and whatever they hold.
    loop().useManualClock();
}

bool AppDriver::launch() {
    input_->cancelFinger();
    // A second launch ends the first one's application; the environment stays.
    environment_.release();
    auto& application = ui::Application::shared();
    if (!options_.serverBaseUrl.empty()) {
        if (options_.applyServerBaseUrl) options_.applyServerBaseUrl(options_.serverBaseUrl);
        net::Reachability::setServerHost(options_.serverBaseUrl);
    }

    answered_->clear();
    auto previous = net::HttpClient::setCompletionObserver(
        [answered = answered_](const net::HttpRequest& request, const net::HttpResponse*,
                               const net::HttpError*) { ++(*answered)[routeOf(request)]; });
    if (!observing_) previousObserver_ = std::move(previous);
    observing_ = true;

    if (options_.registerClasses) options_.registerClasses();
    const bool launched =
        application.applicationMain(0, nullptr, options_.delegateClassName, false) == 0;
    loop().runPending();
    return launched;
}

std::shared_ptr<ui::Window> AppDriver::window() const {
    auto& application = ui::Application::shared();
    if (auto key = application.keyWindow()) return key;
    return application.windows().empty() ? nullptr : application.windows().back();
}

std::shared_ptr<ui::ApplicationDelegate> AppDriver::delegate() const {
    return ui::Application::shared().delegate();
}

// Finding

std::vector<std::shared_ptr<ui::View>> AppDriver::visibleViews() const {
    auto shown = window();
    return shown ? automation::visibleViews(*shown) : std::vector<std::shared_ptr<ui::View>>{};
}

std::shared_ptr<ui::View> AppDriver::find(const std::string& text) const {
    auto found = findAll(text);
    return found.empty() ? nullptr : found.front();
}

std::vector<std::shared_ptr<ui::View>> AppDriver::findAll(const std::string& text) const {
    std::vector<std::shared_ptr<ui::View>> found;
    for (const auto& view : visibleViews()) {
        const auto texts = textsShownBy(*view);
        if (std::find(texts.begin(), texts.end(), text) != texts.end()) found.push_back(view);
    }
    return found;
}

std::shared_ptr<ui::TextField> AppDriver::findByPlaceholder(const std::string& placeholder) const {
    for (const auto& field : findByClass<ui::TextField>()) {
        if (field->placeholder() == placeholder) return field;
    }
    return nullptr;
}

std::shared_ptr<ui::TextField> AppDriver::findField(const std::string& placeholderOrText) const {
    if (placeholderOrText.starts_with("#")) {
        return std::dynamic_pointer_cast<ui::TextField>(findVisible(placeholderOrText));
    }
    for (const auto& field : findByClass<ui::TextField>()) {
        if (field->placeholder() == placeholderOrText || field->text() == placeholderOrText) {
            return field;
        }
    }
    return nullptr;
}

std::shared_ptr<ui::View> AppDriver::findByTag(int tag) const {
    for (const auto& view : visibleViews()) {
        if (view->tag() == tag) return view;
    }
    return nullptr;
}

std::vector<std::string> AppDriver::visibleTexts() const {
    auto views = visibleViews();
    std::vector<std::string> texts;
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        for (const auto& text : textsShownBy(**it)) {
            if (std::find(texts.begin(), texts.end(), text) == texts.end()) texts.push_back(text);
        }
    }
    return texts;
}

std::string AppDriver::expectText(const std::string& text) const {
    if (findVisible(text)) return "";
    if (text.size() > 1 && text.front() == '#')
        return "no visible view has the identifier 「" + text.substr(1) + "」";
    std::string visible;
    for (const auto& shown : visibleTexts())
        visible += (visible.empty() ? "" : ", ") + ("「" + shown + "」");
    return "no visible view shows 「" + text +
           "」 (visible: " + (visible.empty() ? "none" : visible) + ")";
}

// Acting

TapResult AppDriver::tap(const std::shared_ptr<ui::View>& view) {
    letContentRest();
    letArrive(view);
    TapResult result;
    if (auto why = reachable(view); !why.empty()) {
        result.failure = why;
        return result;
    }
    auto shown = window();
    const auto name = describeView(*view);
    const auto area = visibleRectInWindow(*view);

    const auto touch = shown->sendTap(area.center());
    loop().runPending();
    result.receiver = touch.receiver;

    const auto& hit = touch.hitView;
    const auto& receiver = touch.receiver;
    // The finger landed on the view or inside it; or, for a view that lets touches through (a
    // label), on whatever would have taken them from it (the row's table, the label's button).
    // A button that takes no touches while it counts down is passed by: the row behind it
    // takes the tap, which is no tap on the button.
    const bool landedInside = hit && isAncestorOrSelf(view.get(), *hit);
    const bool reachedHolder = hit && touchHolder(*view) && touchHolder(*hit) == touchHolder(*view);
    if (!hit || (!landedInside && !reachedHolder)) {
        const bool covered = hit && !isAncestorOrSelf(hit.get(), *view) && takesTouches(*view);
        result.failure = covered ? name + " is covered by " + describeFrame(*hit)
                                 : name + " does not take touches";
        return result;
    }
    if (touch.refusal == "disabled control") {
        result.failure = name + " is disabled";
        return result;
    }
    if (!receiver ||
        !(isAncestorOrSelf(view.get(), *receiver) || isAncestorOrSelf(receiver.get(), *view))) {
        result.failure = name + " does not take touches";
    }
    return result;
}

std::string AppDriver::tapText(const std::string& text) {
    auto located = locate(text);
    return located ? tap(located.view).failure : located.failure;
}

std::string AppDriver::type(const std::shared_ptr<ui::TextField>& field, const std::string& text) {
    auto tapped = tap(field);
    if (!tapped) return tapped.failure;
    if (!field->isEditing()) return describeView(*field) + " did not begin editing";
    desktop::InputEvent typing;
    typing.kind = desktop::InputEvent::Kind::Text;
    typing.text = text;
    input_->handle(typing);
    loop().runPending();
    return "";
}

std::string AppDriver::typeInto(const std::string& placeholderOrText, const std::string& text) {
    auto field = findField(placeholderOrText);
    if (!field) return "no visible text field shows 「" + placeholderOrText + "」";
    return type(field, text);
}

void AppDriver::deleteBackward(const std::shared_ptr<ui::TextField>& field, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        field->userDeleteBackward();
        loop().runPending();
    }
}

namespace {

// The frontmost presented controller of type T whose view is on screen.
template <class T>
std::shared_ptr<T> frontmostController(const std::vector<std::shared_ptr<ui::View>>& views) {
    for (const auto& view : views) {
        if (auto typed = std::dynamic_pointer_cast<T>(view->viewController())) return typed;
    }
    return nullptr;
}

std::string listed(const std::vector<std::filesystem::path>& files) {
    std::string names;
    for (const auto& file : files) {
        names += (names.empty() ? "" : ", ") + ("「" + file.filename().string() + "」");
    }
    return names.empty() ? "none" : names;
}

}  // namespace

std::string AppDriver::pickImage(const std::string& file) {
    auto picker = frontmostController<ui::ImagePickerController>(visibleViews());
    if (!picker) return "no image picker is on screen";
    const std::filesystem::path path(file);
    const auto folder = ui::ImagePickerController::photoLibraryFolder();
    std::error_code error;
    if (path.has_parent_path() && std::filesystem::is_regular_file(path, error) &&
        !std::filesystem::equivalent(path.parent_path(), folder, error)) {
        std::filesystem::create_directories(folder, error);
        std::filesystem::copy_file(path, folder / path.filename(),
                                   std::filesystem::copy_options::overwrite_existing, error);
        if (error) return "could not copy " + file + " into " + folder.string();
        picker->reloadPhotos();
    }
    auto thumbnail = picker->thumbnailForFile(path.filename().string());
    if (!thumbnail) {
        return "the image picker lists no photo 「" + path.filename().string() +
               "」 (listed: " + listed(picker->photoFiles()) + ")";
    }
    // Scrolled into view as a finger would, then tapped.
    if (auto grid = picker->gridView()) {
        const auto frame = thumbnail->frame();
        const auto visible = grid->bounds();
        if (frame.y < visible.y || frame.maxY() > visible.maxY()) {
            const double top =
                std::clamp(frame.y, grid->minimumContentOffset().y, grid->maximumContentOffset().y);
            grid->setContentOffset({grid->contentOffset().x, top});
        }
    }
    return tap(thumbnail).failure;
}

std::string AppDriver::choose(const std::string& title) {
    auto alert = frontmostController<ui::AlertController>(visibleViews());
    if (!alert) return "no action sheet or alert is on screen";
    std::string titles;
    for (size_t index = 0; index < alert->actions().size(); ++index) {
        if (alert->actions()[index].title == title)
            return tap(alert->actionButtons()[index]).failure;
        titles += (titles.empty() ? "" : ", ") + ("「" + alert->actions()[index].title + "」");
    }
    return "the sheet has no action 「" + title +
           "」 (actions: " + (titles.empty() ? "none" : titles) + ")";
}

void AppDriver::drag(const std::shared_ptr<ui::ScrollView>& scrollView, double dx, double dy) {
    letContentRest();
    scrollView->userDrag(dx, dy);
    loop().runPending();
}

std::string AppDriver::doubleTap(const std::shared_ptr<ui::View>& view) {
    if (auto first = tap(view); !first) return first.failure;
    advance(kBetweenTaps);
    return tap(view).failure;
}

std::string AppDriver::longPress(const std::shared_ptr<ui::View>& view, double seconds) {
    letContentRest();
    letArrive(view);
    if (auto why = reachable(view); !why.empty()) return why;
    using Kind = desktop::InputEvent::Kind;
    const auto centre = visibleRectInWindow(*view).center();
    input_->handle(desktop::InputEvent::finger(Kind::FingerDown, centre));
    loop().runPending();
    advance(seconds);
    input_->handle(desktop::InputEvent::finger(Kind::FingerUp, centre));
    loop().runPending();
    return "";
}

void AppDriver::drag(ui::Point from, ui::Point to, double seconds) {
    using Kind = desktop::InputEvent::Kind;
    if (!window()) return;
    letContentRest();
    input_->handle(desktop::InputEvent::finger(Kind::FingerDown, from));
    loop().runPending();
    const int steps = std::max(1, static_cast<int>(std::lround(seconds * kMovesPerSecond)));
    for (int step = 1; step <= steps; ++step) {
        advance(seconds / steps);
        const double f = static_cast<double>(step) / steps;
        input_->handle(desktop::InputEvent::finger(
            Kind::FingerMove, {from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f}));
        loop().runPending();
    }
    input_->handle(desktop::InputEvent::finger(Kind::FingerUp, to));
    loop().runPending();
}

std::string AppDriver::swipe(SwipeWay way, const std::shared_ptr<ui::View>& view) {
    auto shown = window();
    if (!shown) return "there is no window";
    letContentRest();
    letArrive(view);
    ui::Point from = shown->bounds().center();
    if (view) {
        if (auto why = reachable(view); !why.empty()) return why;
        from = visibleRectInWindow(*view).center();
    }
    constexpr double kStroke = 150;
    ui::Point to = from;
    switch (way) {
        case SwipeWay::Left:
            to.x -= kStroke;
            break;
        case SwipeWay::Right:
            to.x += kStroke;
            break;
        case SwipeWay::Up:
            to.y -= kStroke;
            break;
        case SwipeWay::Down:
            to.y += kStroke;
            break;
    }
    drag(from, to, 0.1);
    return "";
}

// Why a finger cannot be put on the view, or "".
std::string AppDriver::reachable(const std::shared_ptr<ui::View>& view) const {
    auto shown = window();
    if (!view) return "there is no view to touch";
    const auto name = describeView(*view);
    if (!shown || view->window() != shown) return name + " is not on screen";
    shown->layoutIfNeeded();
    if (isHiddenOnScreen(*view)) return name + " is hidden";
    if (visibleRectInWindow(*view).isEmpty()) return name + " is outside the screen";
    return "";
}

// Finding by query

namespace {

struct Query {
    std::string text;
    bool identifier = false;
    size_t index = 0;  // 0: no "@N"
};

Query parseQuery(const std::string& query) {
    Query parsed;
    parsed.text = query;
    if (auto at = query.rfind('@'); at != std::string::npos && at + 1 < query.size()) {
        const auto number = query.substr(at + 1);
        if (number.find_first_not_of("0123456789") == std::string::npos) {
            parsed.index = std::stoul(number);
            parsed.text = query.substr(0, at);
        }
    }
    if (parsed.text.size() > 1 && parsed.text.front() == '#') {
        parsed.identifier = true;
        parsed.text = parsed.text.substr(1);
    }
    return parsed;
}

bool matches(const ui::View& view, const Query& query) {
    return query.identifier ? view.accessibilityIdentifier() == query.text
                            : showsText(view, query.text);
}

}  // namespace

std::shared_ptr<ui::View> AppDriver::findVisible(const std::string& text) const {
    const auto query = parseQuery(text);
    std::vector<std::shared_ptr<ui::View>> found;
    for (const auto& view : visibleViews()) {
        if (matches(*view, query)) found.push_back(view);
    }
    if (query.index == 0) return found.empty() ? nullptr : found.front();
    sortInReadingOrder(found);
    return query.index <= found.size() ? found[query.index - 1] : nullptr;
}

Located AppDriver::locate(const std::string& text) {
    // A finger looks for its target once the screen has stopped moving: rows that come in
    // meanwhile can put other text where the target was.
    letContentRest();
    Located located;
    const auto query = parseQuery(text);
    auto shown = window();
    if (query.index == 0) located.view = findVisible(text);
    if (!located.view && shown) {
        std::vector<std::shared_ptr<ui::View>> found;
        for (const auto& view : shownViews(*shown)) {
            if (matches(*view, query)) found.push_back(view);
        }
        sortInReadingOrder(found);
        const size_t index = query.index == 0 ? 1 : query.index;
        if (index <= found.size()) located.view = found[index - 1];
    }
    if (!located.view) {
        located.failure = query.identifier ? "no view has the identifier 「" + query.text + "」"
                                           : expectText(query.text);
        // The text may be on screen, just fewer times than asked.
        if (located.failure.empty())
            located.failure = "fewer matches than " + text;
        else if (query.index > 0)
            located.failure += " (looking for match " + text + ")";
        return located;
    }
    if (visibleRectInWindow(*located.view).isEmpty() && !scrollIntoView(located.view)) {
        located.failure = describeView(*located.view) + " could not be scrolled into view";
    }
    return located;
}

// Each scroll view around the view, nearest first, is dragged until the view is inside it; a
// scroll view that a finger cannot move (covered, disabled) gives up.
bool AppDriver::scrollIntoView(const std::shared_ptr<ui::View>& view) {
    for (auto ancestor = view->superview(); ancestor; ancestor = ancestor->superview()) {
        auto scrollView = std::dynamic_pointer_cast<ui::ScrollView>(ancestor);
        if (!scrollView) continue;
        scrollRectIntoView(scrollView, view->convertRectToView(view->bounds(), scrollView.get()));
        if (!visibleRectInWindow(*view).isEmpty()) return true;
    }
    return !visibleRectInWindow(*view).isEmpty();
}

bool AppDriver::scrollRectIntoView(const std::shared_ptr<ui::ScrollView>& scrollView,
                                   ui::Rect contentRect) {
    // Enough for the longest list; a list that stops moving ends the dragging sooner.
    constexpr int kMostDrags = 400;
    constexpr double kSlack = 0.5;
    // The distance the content has to move on one axis for [low, high] to lie inside
    // [first, last]; a rect longer than the view shows its start.
    auto needed = [](double low, double high, double first, double last) {
        if (low < first - kSlack) return low - first;
        if (high > last + kSlack) return std::min(high - last, low - first);
        return 0.0;
    };
    for (int attempt = 0; attempt < kMostDrags; ++attempt) {
        // The part of the bounds that the content inset leaves for the content.
        const ui::Rect visible = scrollView->bounds();
        const ui::EdgeInsets inset = scrollView->contentInset();
        double dx = needed(contentRect.minX(), contentRect.maxX(),
                           visible.minX() + std::max(0.0, inset.left),
                           visible.maxX() - std::max(0.0, inset.right));
        double dy = needed(contentRect.minY(), contentRect.maxY(),
                           visible.minY() + std::max(0.0, inset.top),
                           visible.maxY() - std::max(0.0, inset.bottom));
        if (dx == 0 && dy == 0) return true;
        // At most most of a screen a drag, and enough to start one.
        dx = std::clamp(dx, -visible.width * 0.8, visible.width * 0.8);
        dy = std::clamp(dy, -visible.height * 0.8, visible.height * 0.8);
        if (std::abs(dx) < 11 && dx != 0) dx = dx < 0 ? -11 : 11;
        if (std::abs(dy) < 11 && dy != 0) dy = dy < 0 ? -11 : 11;
        const ui::Point before = scrollView->contentOffset();
        // Moving the content down means the finger goes up.
        drag(scrollView, -dx, -dy);
        letContentRest();
        if (scrollView->contentOffset() == before) return false;
    }
    return false;
}

bool AppDriver::rotate(ui::Orientation orientation) {
    auto& application = ui::Application::shared();
    application.setDeviceOrientation(orientation);
    loop().runPending();
    return application.interfaceOrientation() == orientation;
}

void AppDriver::letContentRest() {
    if (!loop().hasManualClock()) return;
    // Enough frames for the longest glide.
    constexpr int kMostSteps = 2000;
    const auto& motion = ui::Motion::shared();
    // A finger waits for a screen to finish moving in or out: the window would ignore it.
    // What ends then may start another (a message box that closes as it is shown).
    for (int step = 0; step < kMostSteps && motion.isTransitionRunning(); ++step) {
        loop().advance(motion.transitionsEnd() - loop().now());
    }
    for (int step = 0; step < kMostSteps && motion.frameMotions() > 0; ++step) {
        const auto due = loop().nextDueTime();
        if (!due) break;
        loop().advance(std::max(0.0, *due - loop().now()));
    }
    loop().runPending();
}

void AppDriver::letArrive(const std::shared_ptr<ui::View>& view) {
    if (!loop().hasManualClock() || !view) return;
    // A view still on its way somewhere is tapped once it got there.
    const auto& motion = ui::Motion::shared();
    if (drawnRectInWindow(*view) == frameInWindow(*view)) return;
    if (motion.animationsEnd() > loop().now()) loop().advance(motion.animationsEnd() - loop().now());
    loop().runPending();
}

void AppDriver::advance(double seconds) {
    loop().advance(seconds);
}

void AppDriver::runPending() {
    loop().runPending();
}

// Waiting

namespace {

// The engine hands over frames before the document is painted into them: a page whose document
// has text has been painted once its picture holds more than one colour.
bool pagePainted(const ui::WebView& page) {
    const web::PageFrame* frame = page.pageFrame();
    if (!frame) return false;
    // The renderer draws only a picture made for the view's size (see WebView::drawContent).
    const double scale = ui::Screen::main().scale();
    if (std::abs(frame->width() - page.bounds().width * scale) > 1 ||
        std::abs(frame->height() - page.bounds().height * scale) > 1) {
        return false;
    }
    if (page.documentText().empty()) return true;
    const uint32_t first = frame->pixel(0, 0);
    for (int y = 0; y < frame->height(); y += 3) {
        for (int x = 0; x < frame->width(); x += 3) {
            if (frame->pixel(x, y) != first) return true;
        }
    }
    return false;
}

// Whether a web view that was asked for a page shows it: loaded, laid out and painted.
bool pageShown(const ui::WebView& page) {
    const bool asked = !page.lastRequestURL().empty() || !page.loadedHTML().empty();
    // The content height stays 0 until the first document has finished.
    // Settled, not only "not loading": between a load call and the engine's start the page is
    // neither, and still shows the document before.
    return !asked || (page.hasSettledLoad() && !page.isLoading() && page.contentHeight() > 0 &&
                      pagePainted(page));
}

}  // namespace

bool AppDriver::waitForText(const std::string& text, double realSeconds) {
    return waitLettingTimePass([&] { return findVisible(text) != nullptr; }, realSeconds);
}

bool AppDriver::waitsOnNothingOutside() const {
    if (loop().outstanding().postedTasks > 0 || !environment_.settled()) return false;
    if (environment_.pool().pendingCount() > 0) return false;
    if (ui::ImageCache::shared().pendingLoadCount() > 0) return false;
    for (const auto& page : findByClass<ui::WebView>()) {
        if (!pageShown(*page)) return false;
    }
    return true;
}

bool AppDriver::waitLettingTimePass(const std::function<bool()>& done, double realSeconds) {
    // Steps of the clock taken in one pass of the wait, so that replies are looked at between.
    constexpr int kStepsPerPass = 100;
    // A wait of no time looks at what is there now.
    if (realSeconds <= 0) return loop().waitUntil(done, 0);
    return loop().waitUntil(
        [&] {
            for (int step = 0; step < kStepsPerPass; ++step) {
                if (done()) return true;
                if (!loop().hasManualClock() || !waitsOnNothingOutside()) return false;
                const auto next = loop().nextDueTime();
                if (!next) return false;
                loop().advance(std::max(0.0, *next - loop().now()));
            }
            return done();
        },
        realSeconds);
}


bool AppDriver::waitForContent(double realSeconds) {
    const bool settled = waitLettingTimePass(
        [&] {
            if (ui::ImageCache::shared().pendingLoadCount() > 0) return false;
            for (const auto& page : findByClass<ui::WebView>()) {
                if (!pageShown(*page)) return false;
            }
            return true;
        },
        realSeconds);
    loop().runPending();
    return settled;
}

bool AppDriver::waitForRequests(const std::string& route, size_t count, double realSeconds) {
    const bool answered =
        waitLettingTimePass([&] { return answeredRequests(route) >= count; }, realSeconds);
    loop().runPending();
    return answered;
}

size_t AppDriver::answeredRequests(const std::string& route) const {
    auto it = answered_->find(route);
    return it == answered_->end() ? 0 : it->second;
}

// Looking

std::string AppDriver::describeScreen() const {
    auto shown = window();
    return shown ? describeWindow(*shown) : "(no window)\n";
}

bool AppDriver::snapshot(const std::filesystem::path& png, double scale) const {
    auto shown = window();
    if (!shown) return false;
    std::error_code ignored;
    if (png.has_parent_path()) std::filesystem::create_directories(png.parent_path(), ignored);
    return render::renderWindowToPng(*shown, png, scale);
}

}  // namespace automation
