#pragma once

#include <functional>
#include <memory>

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/View.h"

// A dimmed back view under a view shown on `receiver`, with a tap action on the dimmed part.
// The receiver keeps the last back view attached, also after it is hidden.
namespace ViewVTBackView {

using TouchAction = ui::GestureRecognizer::Block;
using Animation = std::function<void()>;
using Finished = std::function<void(bool)>;

// The back view is black and its own opacity is `alpha`.
void showViewWithBackView(const std::shared_ptr<ui::View>& receiver,
                          const std::shared_ptr<ui::View>& view, double alpha,
                          TouchAction touchAction);
// The back view's colour is black at `backViewAlpha`; its own opacity stays 1.
void showView(const std::shared_ptr<ui::View>& receiver, const std::shared_ptr<ui::View>& view,
              double backViewAlpha, TouchAction touchAction);
// The plain forms, then the caller's animation over `timeInterval` seconds.
void showViewWithBackView(const std::shared_ptr<ui::View>& receiver,
                          const std::shared_ptr<ui::View>& view, double alpha,
                          TouchAction touchAction, Animation animation, double timeInterval,
                          Finished completion);
void showView(const std::shared_ptr<ui::View>& receiver, const std::shared_ptr<ui::View>& view,
              double backViewAlpha, TouchAction touchAction, Animation animation,
              double timeInterval, Finished finished);

// Takes `view` and then the attached back view off their parents.
void hideBackViewForView(const std::shared_ptr<ui::View>& receiver,
                         const std::shared_ptr<ui::View>& view);
void hideView(const std::shared_ptr<ui::View>& receiver, const std::shared_ptr<ui::View>& view);
// The caller's animation over `timeInterval`; when it ends, the plain hide, then `completion`.
void hideBackViewForView(const std::shared_ptr<ui::View>& receiver,
                         const std::shared_ptr<ui::View>& view, Animation animation,
                         double timeInterval, Finished completion);
void hideView(const std::shared_ptr<ui::View>& receiver, const std::shared_ptr<ui::View>& view,
              Animation animation, double timeInterval, Finished completion);

std::shared_ptr<ui::View> backView(const std::shared_ptr<ui::View>& receiver);

}  // namespace ViewVTBackView
