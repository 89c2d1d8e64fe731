/*
 * Wraps a web::WebPage that is made only on first use through page(), so a view that never loads
 * or runs script never starts the engine. Each load call first records what was asked for
 * (address, HTML, base address) and resets the flags that follow the load, then hands the request
 * to the page. The page's callbacks update those flags and the page metrics and pass events on to
 * the delegate. Until the engine has finished or drawn, documentText() and drawContent() fall back
 * to textOfHtml of the HTML the view was given. Touches are turned into pointer clicks or scroll
 * events on the page.
 */
#include "platform/ui/WebView.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <sstream>
#include <utility>

#include "platform/foundation/RegularFile.h"
#include "platform/foundation/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/Screen.h"

#include "platform/ui/Drawing.h"

namespace ui {

WebView::WebView() : WebView(Rect{}) {}

WebView::WebView(const Rect& frame) : View(frame) {}

WebView::~WebView() = default;

std::shared_ptr<WebView> WebView::initWithFrame(const Rect& frame) {
    return std::make_shared<WebView>(frame);
}

web::WebPage& WebView::page() {
    if (page_) return *page_;
    // The page reports to this view only while it lives.
    std::weak_ptr<WebView> weak = std::static_pointer_cast<WebView>(weak_from_this().lock());
    // Wraps an action so that it runs only while the view lives; otherwise it returns a
    // value-initialized result of the action's type, which is false for shouldStart (refuse) and
    // nothing for the void callbacks.
    auto withSelf = [weak](auto action) {
        return [weak, action](auto&&... arguments) {
            if (auto self = weak.lock()) return action(*self, arguments...);
            return decltype(action(std::declval<WebView&>(), arguments...))();
        };
    };
    web::WebPage::Callbacks callbacks;
    callbacks.shouldStart = withSelf([](WebView& self, const std::string& url) {
        // Checked before the delegate, so a refused address never reaches the delegate.
        if (self.webAddressesOnly_ && !net::isWebAddress(url)) {
            ns::log(ns::LogLevel::Warning,
                    "web: not following a server page to an address that is not http or https");
            return false;
        }
        auto delegate = self.delegate();
        // With no delegate, every document is allowed.
        return !delegate ||
               delegate->shouldStartLoadWithRequest(
                   std::static_pointer_cast<WebView>(self.shared_from_this()), url);
    });
    callbacks.didStart = withSelf([](WebView& self) {
        if (auto delegate = self.delegate())
            delegate->webViewDidStartLoad(std::static_pointer_cast<WebView>(self.shared_from_this()));
    });
    callbacks.didFinish = withSelf([](WebView& self) {
        // From here on, documentText() reads the engine's text instead of parsing loadedHTML_.
        self.engineTextCurrent_ = true;
        self.loadSettled_ = true;
        if (auto delegate = self.delegate())
            delegate->webViewDidFinishLoad(std::static_pointer_cast<WebView>(self.shared_from_this()));
    });
    callbacks.didFail = withSelf([](WebView& self, const std::string& error) {
        self.loadSettled_ = true;
        if (auto delegate = self.delegate())
            delegate->didFailLoadWithError(
                std::static_pointer_cast<WebView>(self.shared_from_this()), error);
    });
    callbacks.metricsChanged = withSelf(
        [](WebView& self, const web::PageMetrics& metrics) { self.metrics_ = metrics; });
    page_ = std::make_unique<web::WebPage>(std::move(callbacks));
    // A frame set before the page existed could not reach it, so the size is sent now.
    updatePageSize();
    // Handlers added before the page existed were only stored; they are installed here.
    for (const auto& [name, handler] : scriptHandlers_)
        page_->addScriptFunction(name, handler);
    return *page_;
}

void WebView::updatePageSize() {
    if (!page_) return;
    // Points are rounded to whole units, e.g. a width of 320.6 is sent as 321, with the screen
    // scale alongside.
    page_->setViewSize(static_cast<int>(std::lround(bounds().size().width)),
                       static_cast<int>(std::lround(bounds().size().height)), Screen::main().scale());
}

void WebView::setFrame(const Rect& frame) {
    View::setFrame(frame);
    updatePageSize();
}

void WebView::setBounds(const Rect& bounds) {
    View::setBounds(bounds);
    updatePageSize();
}

void WebView::loadRequest(const std::string& url) {
    // Cleared here, so loadRequestFromServer must set it again after calling this.
    webAddressesOnly_ = false;
    lastRequestURL_ = url;
    loadedHTML_.clear();
    baseURL_ = url;
    engineTextCurrent_ = false;
    // An empty address clears the recorded state but leaves loadSettled_ as it was and never
    // creates the page.
    if (url.empty()) return;
    loadSettled_ = false;
    page().loadURL(url);
}

void WebView::loadRequestFromServer(const std::string& url) {
    if (!net::isWebAddress(url)) {
        ns::log(ns::LogLevel::Warning,
                "web: not loading a server-given address that is not http or https");
        return;
    }
    loadRequest(url);
    // Set after loadRequest, which clears it.
    webAddressesOnly_ = true;
}

void WebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
    webAddressesOnly_ = false;
    lastRequestURL_.clear();
    loadedHTML_ = html;
    baseURL_ = baseURL;
    engineTextCurrent_ = false;
    loadSettled_ = false;
    page().loadHTML(html, baseURL);
}

void WebView::loadFile(const std::filesystem::path& path) {
    // An unreadable file leaves loadedHTML_ empty, but its address is still loaded, so the engine
    // reports the failure.
    const auto contents = ns::readRegularFile(path);
    webAddressesOnly_ = false;
    lastRequestURL_ = "file://" + std::filesystem::absolute(path).lexically_normal().string();
    loadedHTML_ = contents.value_or("");
    baseURL_ = lastRequestURL_;
    engineTextCurrent_ = false;
    loadSettled_ = false;
    page().loadURL(lastRequestURL_);
}

void WebView::stopLoading() {
    if (page_) page_->stopLoading();
    // Settled even when no page exists, since nothing is pending.
    loadSettled_ = true;
}

void WebView::reload() {
    // Without a page there is nothing to reload, and the settled flag stays as it is.
    if (!page_) return;
    loadSettled_ = false;
    page_->reload();
}

bool WebView::isLoading() const {
    return page_ && page_->isLoading();
}

std::string WebView::currentURL() const {
    return page_ ? page_->url() : std::string();
}

std::string WebView::documentText() const {
    // The engine's text is used only once it has finished the document of the last load call.
    if (page_ && engineTextCurrent_) return page_->documentText();
    return textOfHtml(loadedHTML_);
}

void WebView::evaluateJavaScript(const std::string& script,
                                 std::function<void(const ScriptResult&)> completion) {
    page().evaluateScript(script, std::move(completion));
}

bool WebView::addScriptMessageHandler(const std::string& functionName,
                                      ScriptMessageHandler handler) {
    // An empty handler is refused like a bad name.
    if (!web::isScriptIdentifier(functionName) || !handler) return false;
    // Stored so that a page created later gets it, and so that a later call with the same name
    // replaces it.
    scriptHandlers_[functionName] = handler;
    if (page_) page_->addScriptFunction(functionName, std::move(handler));
    return true;
}

void WebView::removeScriptMessageHandler(const std::string& functionName) {
    scriptHandlers_.erase(functionName);
    if (page_) page_->removeScriptFunction(functionName);
}

void WebView::setContentOffset(const Point& offset) {
    // Creates the page when none exists yet.
    page().scrollTo(offset.x, offset.y);
}

void WebView::insertText(const std::string& text) {
    if (page_) page_->typeText(text);
}

void WebView::pressKey(uint32_t keySymbol) {
    if (page_) page_->pressKey(keySymbol);
}

const web::PageFrame* WebView::pageFrame() const {
    // A page that has not drawn yet has a frame without a surface; that counts as no picture.
    return page_ && page_->frame().surface() ? &page_->frame() : nullptr;
}

namespace {

std::string lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Appends the character an entity at html[i] ("&...;") stands for and returns the index after
// it; an unknown entity is kept as written.
size_t decodeEntity(const std::string& html, size_t i, std::string& out) {
    // Entity names are at most nine characters (e.g. "&amp;" gives end = i + 4 and the name
    // "amp"); a longer or unterminated one emits '&' alone and decoding resumes after it.
    const size_t end = html.find(';', i);
    if (end == std::string::npos || end - i > 10) {
        out += '&';
        return i + 1;
    }
    const std::string name = html.substr(i + 1, end - i - 1);
    static const std::pair<const char*, const char*> named[] = {
        {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", " "}};
    for (const auto& [entity, text] : named) {
        if (name == entity) {
            out += text;
            return end + 1;
        }
    }
    // Numeric references: "&#65;" and "&#x41;" both append "A". The length limit keeps the digits
    // to at most eight, so stoul cannot overflow an unsigned long.
    if (name.size() > 1 && name[0] == '#') {
        const bool hex = name[1] == 'x' || name[1] == 'X';
        const std::string digits = name.substr(hex ? 2 : 1);
        if (!digits.empty() && std::all_of(digits.begin(), digits.end(), [hex](unsigned char c) {
                return hex ? std::isxdigit(c) : std::isdigit(c);
            })) {
            // A reference to U+0000 stands for U+FFFD, as one to no character does.
            const unsigned long code = std::stoul(digits, nullptr, hex ? 16 : 10);
            // Codes past the last Unicode code point are clamped to 0x110000 before they are
            // appended.
            const unsigned long beyondCharacters = 0x110000;
            ns::appendUtf8(out, code == 0 ? U'\uFFFD'
                                          : static_cast<char32_t>(std::min(code, beyondCharacters)));
            return end + 1;
        }
    }
    out += '&';
    return i + 1;
}

// Matched case-sensitively, so callers pass a lowercased name.
bool isBlockTag(const std::string& name) {
    static const char* blocks[] = {"p",  "br",    "div",     "li",      "ul", "ol",
                                   "tr", "table", "h1",      "h2",      "h3", "h4",
                                   "h5", "h6",    "section", "article", "hr"};
    return std::any_of(std::begin(blocks), std::end(blocks),
                       [&](const char* block) { return name == block; });
}

}  // namespace

// Turns HTML into plain text in two passes, first dropping markup and then collapsing white space.
std::string textOfHtml(const std::string& html) {
    // First the raw text with a marker for each block boundary, then white space collapsed.
    constexpr char kBlock = '\x01';
    std::string raw;
    size_t i = 0;
    while (i < html.size()) {
        const char c = html[i];
        if (c == '<') {
            // An unterminated comment drops the rest of the document.
            if (html.compare(i, 4, "<!--") == 0) {
                const size_t end = html.find("-->", i + 4);
                i = end == std::string::npos ? html.size() : end + 3;
                continue;
            }
            const size_t end = html.find('>', i);
            // A '<' with no '>' after it ends the text there.
            if (end == std::string::npos) break;
            std::string tag = html.substr(i + 1, end - i - 1);
            const bool closing = !tag.empty() && tag[0] == '/';
            size_t nameStart = closing ? 1 : 0;
            size_t nameEnd = nameStart;
            // The tag name is the leading run of letters and digits: "<br/>" gives "br", "<H1
            // class=x>" gives "h1".
            while (nameEnd < tag.size() && std::isalnum(static_cast<unsigned char>(tag[nameEnd]))) {
                ++nameEnd;
            }
            const std::string name = lowercase(tag.substr(nameStart, nameEnd - nameStart));
            i = end + 1;
            // The contents of these elements up to their closing tag are dropped. The search runs
            // on a lowercased copy, which has the same length, so "</SCRIPT>" matches and its
            // index is also valid in html.
            if (!closing &&
                (name == "script" || name == "style" || name == "head" || name == "title")) {
                const size_t close = lowercase(html).find("</" + name, i);
                const size_t closeEnd = close == std::string::npos ? close : html.find('>', close);
                i = closeEnd == std::string::npos ? html.size() : closeEnd + 1;
                continue;
            }
            // Opening and closing block tags both mark a boundary; several marks in a row later
            // give a single line break.
            if (isBlockTag(name)) raw += kBlock;
            continue;
        }
        if (c == '&') {
            i = decodeEntity(html, i, raw);
            continue;
        }
        // Newlines and tabs in the source are kept here and collapsed in the second pass.
        raw += c;
        ++i;
    }

    std::string text;
    bool pendingSpace = false;
    bool pendingLine = false;
    // Spaces and line breaks are written only between two visible characters, so leading and
    // trailing ones vanish, and a block mark wins over a space: "<p>a</p> <p>b</p>" becomes
    // "a\nb".
    for (char c : raw) {
        if (c == kBlock) {
            pendingLine = true;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            pendingSpace = true;
        } else {
            if (!text.empty()) {
                if (pendingLine) {
                    text += '\n';
                } else if (pendingSpace) {
                    text += ' ';
                }
            }
            pendingLine = pendingSpace = false;
            text += c;
        }
    }
    return text;
}

namespace {

constexpr double kWebPageMargin = 8;
constexpr double kWebPageFontSize = 14;
// How far a finger may wander before its touch scrolls the page instead of tapping it.
constexpr double kTouchScrollSlop = 10;

}  // namespace

// Blank lines of the text are skipped.
std::vector<std::string> WebView::shownTexts() const {
    std::vector<std::string> lines;
    std::istringstream in(documentText());
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

void WebView::drawContent(cairo_t* cr) const {
    const Rect box = contentBox(*this);
    cairo_rectangle(cr, box.x, box.y, box.width, box.height);
    cairo_clip(cr);
    const web::PageFrame* frame = pageFrame();
    const double scale = Screen::main().scale();
    // A picture made for another size (the engine's first one, before layout gave the view its
    // size) would be stretched out of shape.
    if (frame && (std::abs(frame->width() - box.width * scale) > 1 ||
                  std::abs(frame->height() - box.height * scale) > 1)) {
        frame = nullptr;
    }
    if (frame) {
        // The engine's picture, in device pixels, fills the view; the page scrolls itself.
        cairo_scale(cr, box.width / frame->width(), box.height / frame->height());
        cairo_set_source_surface(cr, frame->surface(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        return;
    }
    // Until the engine has drawn, the text of the HTML the view was given stands in; never the
    // engine's own text of a page, which would show the page unstyled.
    if (page_ && page_->frame().surface()) return;
    text::Paragraph paragraph;
    paragraph.utf8 = textOfHtml(loadedHTML_);
    paragraph.font.size = kWebPageFontSize;
    paragraph.maxWidth = std::max(1.0, box.width - 2 * kWebPageMargin);
    paragraph.numberOfLines = 0;
    // An empty document draws nothing.
    if (paragraph.utf8.empty()) return;
    text::draw(cr, paragraph, kWebPageMargin, kWebPageMargin, 0, 0, 0, 1);
}

// Touches reach the page as a finger's would: a touch that stays put is a click where it lifts;
// one that moves farther than the slop scrolls the page by smooth axis events and clicks nothing.
void WebView::touchesBegan(const Touches& touches, const Event&) {
    // Only one finger is followed; other touches are ignored until it lifts or is cancelled.
    if (!page_ || touches.empty() || tracking_) return;
    tracking_ = touches.front();
    const Point location = tracking_->locationInView(this);
    touchStart_ = location;
    lastTouchLocation_ = location;
    scrollingByTouch_ = false;
    // The pointer moves to the finger without a press, so the page sees where a click may land.
    page_->pointerMove(location.x, location.y);
}

void WebView::touchesMoved(const Touches& touches, const Event&) {
    if (!page_ || !tracking_ || std::find(touches.begin(), touches.end(), tracking_) == touches.end())
        return;
    const Point location = tracking_->locationInView(this);
    // Movement below the slop since touch-down is ignored until a scroll has begun; after that,
    // every move scrolls.
    if (!scrollingByTouch_ && std::hypot(location.x - touchStart_.x, location.y - touchStart_.y) <
                                  kTouchScrollSlop) {
        return;
    }
    // The first move past the slop scrolls by the whole way from where the finger went down.
    const Point from = lastTouchLocation_;
    lastTouchLocation_ = location;
    scrollingByTouch_ = true;
    // No movement since the last scroll sends nothing.
    if (from.x == location.x && from.y == location.y) return;
    // The delta runs opposite to the finger: moving from y 50 to y 70 sends -20, so the content
    // follows the finger.
    page_->scrollBy(location.x, location.y, from.x - location.x, from.y - location.y);
}

void WebView::touchesEnded(const Touches& touches, const Event& event) {
    if (!page_ || !tracking_ || std::find(touches.begin(), touches.end(), tracking_) == touches.end())
        return;
    // The lift point is handled as a last move first, so a lift past the slop counts as a scroll
    // and clicks nothing.
    touchesMoved(touches, event);
    if (!scrollingByTouch_) {
        const Point location = tracking_->locationInView(this);
        page_->pointerMove(location.x, location.y);
        // A press and a release at the lift point make one click.
        page_->pointerButton(location.x, location.y, true);
        page_->pointerButton(location.x, location.y, false);
    }
    tracking_.reset();
}

void WebView::touchesCancelled(const Touches& touches, const Event&) {
    // A cancelled touch only stops tracking; the page receives no click or scroll.
    if (tracking_ && std::find(touches.begin(), touches.end(), tracking_) != touches.end())
        tracking_.reset();
}

}  // namespace ui
