#pragma once

#include <memory>
#include <string>

// A web view of the engine as its own programs use it, with nothing of the app's around it:
// for benchmarks to hold the app's web view against. It draws through the shared-memory view
// backend that the app's engine sets up, so the app's engine must have started first (the
// backend is set up once a process), and it runs on the engine's GLib main context, which it
// iterates itself while it waits. Main thread only.
class BareWebView {
  public:
    // Width and height in points, at `scale` device pixels a point. A view made while
    // `related` is open shares that view's web process, as the engine's own pages do.
    BareWebView(int width, int height, double scale, const BareWebView* related = nullptr);
    ~BareWebView();
    BareWebView(const BareWebView&) = delete;
    BareWebView& operator=(const BareWebView&) = delete;

    void load(const std::string& url);
    // Iterate the main context until the document of the last `load` has drawn its first
    // picture, has drawn its first picture after it finished loading (with its style sheets and
    // pictures all in: what the app's view waits for before it shows a page), or has finished
    // loading; false after `timeoutSeconds` or on a failure.
    bool waitForFirstFrame(double timeoutSeconds);
    bool waitForFirstCompleteFrame(double timeoutSeconds);
    bool waitForFinish(double timeoutSeconds);

    struct State;

  private:
    std::unique_ptr<State> state_;
};
