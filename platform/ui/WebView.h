#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"
#include "platform/web/WebPage.h"

namespace ui {

class WebView;

// Every method is optional. All of them are called on the main loop.
class WebViewDelegate {
  public:
    virtual ~WebViewDelegate() = default;

    // Asked before every document of the main frame, the view's own loads included.
    virtual bool shouldStartLoadWithRequest(const std::shared_ptr<WebView>&,
                                            const std::string& /*url*/) {
        return true;
    }
    virtual void webViewDidStartLoad(const std::shared_ptr<WebView>&) {}
    virtual void webViewDidFinishLoad(const std::shared_ptr<WebView>&) {}
    virtual void didFailLoadWithError(const std::shared_ptr<WebView>&,
                                      const std::string& /*error*/) {}
};

// Shows a web page, loaded, laid out and scripted by the browser engine and drawn into the
// view tree at the screen's scale like any other content.
//
// The engine starts with the first load (or script call) of the first web view; a web view that
// never loads anything costs nothing. Each document reports one start and then one finish or one
// failure to the delegate, on the main loop; a main document answered with an HTTP error status
// (400 and up) fails. By the time a finish arrives, `contentHeight()` and `documentText()`
// describe the finished document. Page script runs on the engine's real clock, whatever clock
// the main loop has.
class WebView : public View {
  public:
    using ScriptResult = web::ScriptResult;
    // The arguments of one call of an installed native function, each in its JavaScript string
    // conversion (a string travels unchanged, 42 arrives as "42", an object as
    // "[object Object]"), in order.
    using ScriptMessageHandler = std::function<void(const std::vector<std::string>& arguments)>;

    WebView();
    explicit WebView(const Rect& frame);
    ~WebView() override;
    static std::shared_ptr<WebView> initWithFrame(const Rect& frame);

    // Loading
    // The page at `url` (http, https or file). An empty address loads nothing.
    void loadRequest(const std::string& url);
    // For addresses that came in a server reply: only http and https are loaded; any other
    // address (file, javascript, data, custom schemes) loads nothing and is logged. Until the
    // next load call, every document of the main frame (a redirect's target, a link, a script's
    // navigation) must be http or https too; any other is refused as the delegate refuses one.
    void loadRequestFromServer(const std::string& url);
    // `baseURL` empty: the document has no address of its own.
    void loadHTMLString(const std::string& html, const std::string& baseURL);
    // A local HTML file by its file address, so that its relative links and images work. A file
    // that cannot be read fails to load.
    void loadFile(const std::filesystem::path& path);
    void stopLoading();
    void reload();
    bool isLoading() const;
    // Whether the document the last load call asked for has finished or failed (or the load was
    // stopped). Unlike `isLoading()`, which follows the engine, this turns false at the call
    // itself, before the engine has even started.
    bool hasSettledLoad() const { return loadSettled_; }

    // What the last load call asked for: the address ("file://..." for a file; empty for HTML
    // given as text), the HTML given as text or read from the file, the base address.
    const std::string& lastRequestURL() const { return lastRequestURL_; }
    const std::string& loadedHTML() const { return loadedHTML_; }
    const std::string& baseURL() const { return baseURL_; }
    // The address of the document shown now (after redirects and link taps); empty before the
    // engine has started one.
    std::string currentURL() const;
    // The page's text as a reader sees it: the engine's rendered text of the finished document;
    // before the engine has finished the document, the text of the HTML it was given.
    std::string documentText() const;

    // Each non-empty line of the document text.
    std::vector<std::string> shownTexts() const override;
    // The engine's latest picture of the page, scaled into the view, nothing while that picture
    // was made for another size. The engine shows a document only once it is styled and the
    // pictures in view are in (see web::WebPage). Before its first picture, the text of HTML the
    // view was given itself stands in; a page loaded by address stays blank.
    void drawContent(cairo_t* cr) const override;

    // Touches go to the page (see WebView.cpp): a tap clicks, a drag scrolls.
    TouchHandling touchHandling() const override { return TouchHandling::Handles; }
    void touchesBegan(const Touches& touches, const Event& event) override;
    void touchesMoved(const Touches& touches, const Event& event) override;
    void touchesEnded(const Touches& touches, const Event& event) override;
    void touchesCancelled(const Touches& touches, const Event& event) override;

    std::shared_ptr<WebViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::weak_ptr<WebViewDelegate>& delegate) { delegate_ = delegate; }

    // Script
    // Runs `script` in the page; `completion` (optional) gets the result on the main loop.
    void evaluateJavaScript(const std::string& script,
                            std::function<void(const ScriptResult&)> completion = nullptr);
    // Installs the global function `functionName` in the current document and again in every
    // document loaded later, as long as the document is the top document of the site this view
    // was asked to load (the origin of the last load call's address, or of the base address of
    // HTML given as text): a page of another origin reached by a redirect, a link or a script,
    // and any frame, never sees it and cannot call it. Each call from the page reaches `handler`
    // on the main loop with the call's arguments. The name must be a script identifier (letters, digits, '_', '$',
    // not starting with a digit); returns whether it was installed. Installing a name again
    // replaces its handler.
    bool addScriptMessageHandler(const std::string& functionName, ScriptMessageHandler handler);
    void removeScriptMessageHandler(const std::string& functionName);

    // Page geometry, in points
    // The document's full height (its root element's scroll height, margins included); 0
    // before the first finished load. Follows the page when its content grows or shrinks.
    double contentHeight() const { return metrics_.contentHeight; }
    Point contentOffset() const { return {metrics_.scrollX, metrics_.scrollY}; }
    // Scrolls the page; `contentOffset()` follows once the page has scrolled.
    void setContentOffset(const Point& offset);

    // Input: text from the keyboard goes to the page's focused element.
    void insertText(const std::string& text);
    // A key by its key symbol (Return 0xff0d, BackSpace 0xff08, Tab 0xff09).
    void pressKey(uint32_t keySymbol);

    // The page's latest picture in device pixels; null before the engine drew one.
    const web::PageFrame* pageFrame() const;

    void setFrame(const Rect& frame) override;
    void setBounds(const Rect& bounds) override;

  protected:
    // The engine's page, made on first use.
    web::WebPage& page();
    web::WebPage* existingPage() const { return page_.get(); }

  private:
    void updatePageSize();

    std::unique_ptr<web::WebPage> page_;
    std::string lastRequestURL_;
    std::string loadedHTML_;
    std::string baseURL_;
    // Whether the engine has finished the document that the last load call asked for.
    bool engineTextCurrent_ = false;
    bool loadSettled_ = true;
    // The last load call was a server's address: the main frame stays on http and https.
    bool webAddressesOnly_ = false;
    web::PageMetrics metrics_;
    std::map<std::string, ScriptMessageHandler> scriptHandlers_;
    std::weak_ptr<WebViewDelegate> delegate_;
    // The finger the page follows, where it went down, where it last scrolled the page from,
    // and whether it has turned into a scroll.
    std::shared_ptr<Touch> tracking_;
    Point touchStart_;
    Point lastTouchLocation_;
    bool scrollingByTouch_ = false;
};

// The readable text of an HTML document: no tags, scripts or styles, entities decoded, white
// space collapsed, block elements on lines of their own.
std::string textOfHtml(const std::string& html);

}  // namespace ui
