#pragma once

#include <memory>

#include "platform/web/EngineModule.h"

namespace web {

class WpeEngine;

// One page in the engine: a web view on a shared-memory view backend whose buffers are copied
// out as they arrive. Every report is posted to the main loop and dropped when the page has
// gone by then.
class WpePage : public EnginePage {
  public:
    WpePage(WpeEngine& engine, PageClient client);
    ~WpePage() override;
    WpePage(const WpePage&) = delete;
    WpePage& operator=(const WpePage&) = delete;

    void setViewSize(int width, int height, double scale) override;
    void loadURL(const std::string& url) override;
    void loadHTML(const std::string& html, const std::string& baseURL) override;
    void stopLoading() override;
    void reload() override;
    bool isLoading() const override;
    std::string url() const override;
    void evaluateScript(const std::string& script,
                        std::function<void(const ScriptResult&)> completion) override;
    void addScriptFunction(const std::string& name, WebPage::ScriptFunction function) override;
    void removeScriptFunction(const std::string& name) override;
    void scrollTo(double x, double y) override;
    void pointerMove(double x, double y) override;
    void pointerButton(double x, double y, bool pressed) override;
    void scrollBy(double x, double y, double dx, double dy) override;
    void pressKey(uint32_t keySymbol) override;
    const PageMetrics& metrics() const override;
    const std::string& documentText() const override;

    struct Impl;

  private:
    // Shared with the engine's pending callbacks, which hold it weakly.
    std::shared_ptr<Impl> impl_;
};

}  // namespace web
