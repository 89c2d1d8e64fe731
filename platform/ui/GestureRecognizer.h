#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/Responder.h"

namespace ui {

class View;

// Recognises a gesture on the view it is attached to (held weakly) and then calls its actions:
// weakly held targets' member functions (see `weakAction`) and blocks, in the order added. A
// disabled recogniser recognises nothing.
class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
  public:
    using Block = std::function<void(const std::shared_ptr<GestureRecognizer>&)>;

    GestureRecognizer() = default;
    explicit GestureRecognizer(Block block) { addBlock(std::move(block)); }
    virtual ~GestureRecognizer() = default;

    template <class Target, class T>
    void addTarget(const Target& target, void (T::*action)()) {
        addBlock([call = weakAction(target, action)](const std::shared_ptr<GestureRecognizer>&) {
            call();
        });
    }
    template <class Target, class T>
    void addTarget(const Target& target,
                   void (T::*action)(const std::shared_ptr<GestureRecognizer>&)) {
        addBlock(weakAction(target, action));
    }
    void addBlock(Block block) { actions_.push_back(std::move(block)); }

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }

    std::shared_ptr<View> view() const { return view_.lock(); }
    // Set by `View::addGestureRecognizer`.
    void setView(const std::weak_ptr<View>& view) { view_ = view; }

    // The gesture was recognised: runs the actions when enabled.
    void fire();

  private:
    std::vector<Block> actions_;
    std::weak_ptr<View> view_;
    bool enabled_ = true;
};

// One tap. The tap dispatch fires the nearest one when no control takes the touch.
class TapGestureRecognizer : public GestureRecognizer {
  public:
    using GestureRecognizer::GestureRecognizer;

    template <class Target, class T>
    static std::shared_ptr<TapGestureRecognizer> initWithTarget(const Target& target,
                                                                void (T::*action)()) {
        auto recognizer = std::make_shared<TapGestureRecognizer>();
        recognizer->addTarget(target, action);
        return recognizer;
    }
    template <class Target, class T>
    static std::shared_ptr<TapGestureRecognizer> initWithTarget(
        const Target& target, void (T::*action)(const std::shared_ptr<GestureRecognizer>&)) {
        auto recognizer = std::make_shared<TapGestureRecognizer>();
        recognizer->addTarget(target, action);
        return recognizer;
    }
};

}  // namespace ui
