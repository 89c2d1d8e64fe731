/*
 * Forwards each `WebPage` call to the engine-side page made by the shared engine, whose frame
 * copies reach `frame_` through a callback. It also checks script function names before the engine
 * sees them, and turns typed UTF-8 into one key press per code point.
 */
#include "platform/web/WebPage.h"

#include <algorithm>
#include <cctype>

#include "platform/foundation/Utf16.h"
#include "platform/web/EngineModule.h"
#include "platform/web/WebEngine.h"

namespace web {

namespace {

// One key symbol per character: Latin-1 characters are their own symbols, every other one
// has the Unicode form.
uint32_t keySymbolFor(char32_t character) {
    // A newline becomes Return. 'é' (U+00E9) stays 0xe9, while '€' (U+20AC) becomes 0x010020ac.
    if (character == '\n') return 0xff0d;
    if ((character >= 0x20 && character <= 0x7e) || (character >= 0xa0 && character <= 0xff))
        return character;
    return 0x01000000 | character;
}

}  // namespace

// "a1$" and "_x" pass; "", "1a" and "a-b" fail.
bool isScriptIdentifier(const std::string& name) {
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
    return std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '$';
    });
}

WebPage::WebPage(Callbacks callbacks) {
    PageClient client;
    client.callbacks = std::move(callbacks);
    // The engine's page goes before the frame does (see the destructor).
    client.copyFrame = [this](const uint8_t* pixels, int width, int height, int stride) {
        frame_.copyFrom(pixels, width, height, stride);
    };
    page_ = WebEngine::shared().createPage(std::move(client));
}

WebPage::~WebPage() {
    // Resetting first removes the engine page, and with it the frame callback, before `frame_` is
    // destroyed.
    page_.reset();
}

void WebPage::setViewSize(int width, int height, double scale) {
    page_->setViewSize(width, height, scale);
}

void WebPage::loadURL(const std::string& url) {
    page_->loadURL(url);
}

void WebPage::loadHTML(const std::string& html, const std::string& baseURL) {
    page_->loadHTML(html, baseURL);
}

void WebPage::stopLoading() {
    page_->stopLoading();
}

void WebPage::reload() {
    page_->reload();
}

bool WebPage::isLoading() const {
    return page_->isLoading();
}

std::string WebPage::url() const {
    return page_->url();
}

void WebPage::evaluateScript(const std::string& script,
                             std::function<void(const ScriptResult&)> completion) {
    page_->evaluateScript(script, std::move(completion));
}

bool WebPage::addScriptFunction(const std::string& name, ScriptFunction function) {
    // A bad name or a null function is refused here, returning false, so nothing is installed.
    if (!isScriptIdentifier(name) || !function) return false;
    page_->addScriptFunction(name, std::move(function));
    return true;
}

void WebPage::removeScriptFunction(const std::string& name) {
    page_->removeScriptFunction(name);
}

void WebPage::scrollTo(double x, double y) {
    page_->scrollTo(x, y);
}

void WebPage::pointerMove(double x, double y) {
    page_->pointerMove(x, y);
}

void WebPage::pointerButton(double x, double y, bool pressed) {
    page_->pointerButton(x, y, pressed);
}

void WebPage::scrollBy(double x, double y, double dx, double dy) {
    page_->scrollBy(x, y, dx, dy);
}

void WebPage::typeText(const std::string& utf8) {
    const std::u16string units = ns::toUtf16(utf8);
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t character = units[i];
        // A surrogate pair joins into one code point: D83D DE00 gives 0x10000 + (0x3D << 10) +
        // 0x200 = 0x1F600. A high surrogate in the last place is sent as it is.
        if (character >= 0xD800 && character < 0xDC00 && i + 1 < units.size()) {
            character = 0x10000 + ((character - 0xD800) << 10) + (units[++i] - 0xDC00);
        }
        // Each code point is sent to the engine as one key press.
        page_->pressKey(keySymbolFor(character));
    }
}

void WebPage::pressKey(uint32_t keySymbol) {
    page_->pressKey(keySymbol);
}

const PageMetrics& WebPage::metrics() const {
    return page_->metrics();
}

const std::string& WebPage::documentText() const {
    return page_->documentText();
}

}  // namespace web
