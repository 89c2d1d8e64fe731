#include "platform/ui/TouchDispatch.h"

#include "platform/core/RunLoop.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/View.h"

namespace ui {

namespace {

std::vector<std::shared_ptr<GestureRecognizer>> enabledTapRecognizers(const View& view) {
    std::vector<std::shared_ptr<GestureRecognizer>> taps;
    for (const auto& recognizer : view.gestureRecognizers()) {
        if (recognizer->isEnabled() && dynamic_cast<TapGestureRecognizer*>(recognizer.get())) {
            taps.push_back(recognizer);
        }
    }
    return taps;
}

// The hit view and its ancestors up to `root`.
std::vector<std::shared_ptr<View>> chainUpTo(const std::shared_ptr<View>& hit, const View* root) {
    std::vector<std::shared_ptr<View>> chain;
    for (auto view = hit; view; view = view->superview()) {
        chain.push_back(view);
        if (view.get() == root) break;
    }
    return chain;
}

}  // namespace

TapResult tap(const std::shared_ptr<View>& root, Point pointInRoot) {
    TapResult result;
    if (!root) {
        result.refusal = "no view under the point";
        return result;
    }
    root->layoutIfNeeded();
    result.hitView = root->hitTest(pointInRoot);
    if (!result.hitView) {
        result.refusal = "no view under the point";
        return result;
    }

    const auto chain = chainUpTo(result.hitView, root.get());
    for (const auto& view : chain) {
        const auto handling = view->touchHandling();
        if (handling == TouchHandling::PassesOn) continue;
        if (handling == TouchHandling::Swallows) {
            result.refusal = "disabled control";
            return result;
        }
        static uint64_t nextTouch = 1;
        const double now = ns::RunLoop::main().now();
        auto touch = std::make_shared<Touch>(nextTouch++, pointInRoot, now);
        touch->setView(result.hitView);
        const Touches touches{touch};
        result.hitView->touchesBegan(touches, Event(touches, now));
        touch->setPhase(TouchPhase::Ended, now);
        result.hitView->touchesEnded(touches, Event(touches, now));
        result.receiver = view;
        return result;
    }
    for (const auto& view : chain) {
        auto taps = enabledTapRecognizers(*view);
        if (taps.empty()) continue;
        result.receiver = view;
        for (const auto& recognizer : taps)
            recognizer->fire();
        return result;
    }
    result.refusal = "no receiver";
    return result;
}

}  // namespace ui
