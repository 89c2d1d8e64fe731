#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace ui {

class WebView;

// Every method is optional.
class WebViewDelegate {
  public:
    virtual ~WebViewDelegate() = default;

    virtual bool shouldStartLoadWithRequest(const std::shared_ptr<WebView>&,
                                            const std::string& /*url*/) {
        return true;
    }
    virtual void webViewDidStartLoad(const std::shared_ptr<WebView>&) {}
    virtual void webViewDidFinishLoad(const std::shared_ptr<WebView>&) {}
    virtual void didFailLoadWithError(const std::shared_ptr<WebView>&,
                                      const std::string& /*error*/) {}
};

// Shows a web page. For now it keeps what it was asked to load: an address, or HTML with its
// base address, and the page's readable text for the renderer; it fetches nothing and does not
// call its delegate yet.
class WebView : public View {
  public:
    WebView();
    explicit WebView(const Rect& frame);
    static std::shared_ptr<WebView> initWithFrame(const Rect& frame);

    // The page at `url`; its HTML is not known until it is fetched.
    void loadRequest(const std::string& url);
    void loadHTMLString(const std::string& html, const std::string& baseURL);
    // A local HTML file, read as UTF-8; a file that cannot be read loads an empty page.
    void loadFile(const std::filesystem::path& path);

    // The address of the last load ("file://..." for a file; empty for HTML given as text).
    const std::string& lastRequestURL() const { return lastRequestURL_; }
    const std::string& loadedHTML() const { return loadedHTML_; }
    const std::string& baseURL() const { return baseURL_; }
    // The loaded page's text as a reader sees it: no tags, scripts or styles, entities decoded,
    // white space collapsed, block elements on lines of their own.
    std::string documentText() const;

    // Each non-empty line of the document text.
    std::vector<std::string> shownTexts() const override;
    // The document text, as a reader of the page would see it, clipped to the view.
    void drawContent(cairo_t* cr) const override;

    std::shared_ptr<WebViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::weak_ptr<WebViewDelegate>& delegate) { delegate_ = delegate; }

  private:
    std::string lastRequestURL_;
    std::string loadedHTML_;
    std::string baseURL_;
    std::weak_ptr<WebViewDelegate> delegate_;
};

// The readable text of an HTML document (see `WebView::documentText`).
std::string textOfHtml(const std::string& html);

}  // namespace ui
