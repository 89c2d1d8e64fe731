/*
 * Puts a view over a back view the size of the receiver and takes both off again. The back view is
 * kept in a process-wide table keyed by receiver, which is how the hide calls and backView() find
 * it. The two plain show forms differ only in how the back view is dimmed. The animated shows run
 * the plain show and then the animation, while the animated hides run the animation first and
 * remove the views in its completion.
 */
#include "app/frame/ViewVTBackView.h"

#include "app/frame/ViewAttachments.h"

namespace ViewVTBackView {

namespace {

// A function-local static, so one table, made on first use, serves every receiver.
ViewAttachment<ui::View>& backViews() {
    static ViewAttachment<ui::View> attachment;
    return attachment;
}

void show(const std::shared_ptr<ui::View>& receiver, const std::shared_ptr<ui::View>& view,
          const ui::Color& color, double alpha, TouchAction touchAction) {
    // The back view takes the receiver's bounds as they are at the time of this call.
    auto back = std::make_shared<ui::View>(receiver->bounds());
    back->setBackgroundColor(color);
    back->setAlpha(alpha);
    back->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(std::move(touchAction)));
    // The back view is added before the shown view, so the shown view sits on top of it.
    receiver->addSubview(back);
    receiver->addSubview(view);
    // A second show on the same receiver replaces the attachment; the earlier back view is then no
    // longer found by the hide calls.
    backViews().set(receiver, back);
}

}  // namespace

void showViewWithBackView(const std::shared_ptr<ui::View>& receiver,
                          const std::shared_ptr<ui::View>& view, double alpha,
                          TouchAction touchAction) {
    // Here the whole back view is made see-through, for example alpha 0.4 gives black at 40 %
    // opacity.
    show(receiver, view, ui::Color::black(), alpha, std::move(touchAction));
}

void showView(const std::shared_ptr<ui::View>& receiver, const std::shared_ptr<ui::View>& view,
              double backViewAlpha, TouchAction touchAction) {
    // Here only the colour carries the opacity and the view stays at alpha 1, so any subviews of
    // the back view would stay opaque.
    show(receiver, view, ui::Color::gray(0, backViewAlpha), 1, std::move(touchAction));
}

void showViewWithBackView(const std::shared_ptr<ui::View>& receiver,
                          const std::shared_ptr<ui::View>& view, double alpha,
                          TouchAction touchAction, Animation animation, double timeInterval,
                          Finished completion) {
    showViewWithBackView(receiver, view, alpha, std::move(touchAction));
    // A null animation becomes an empty one, so animateWithDuration always gets a callable.
    ui::View::animateWithDuration(timeInterval, animation ? animation : Animation([] {}),
                                  std::move(completion));
}

void showView(const std::shared_ptr<ui::View>& receiver, const std::shared_ptr<ui::View>& view,
              double backViewAlpha, TouchAction touchAction, Animation animation,
              double timeInterval, Finished finished) {
    showView(receiver, view, backViewAlpha, std::move(touchAction));
    ui::View::animateWithDuration(timeInterval, animation ? animation : Animation([] {}),
                                  std::move(finished));
}

void hideBackViewForView(const std::shared_ptr<ui::View>& receiver,
                         const std::shared_ptr<ui::View>& view) {
    // A null view is allowed; in that case only the back view is taken off.
    if (view) view->removeFromSuperview();
    // With no back view attached, nothing more happens.
    if (auto back = backViews().get(receiver)) back->removeFromSuperview();
}

void hideView(const std::shared_ptr<ui::View>& receiver, const std::shared_ptr<ui::View>& view) {
    hideBackViewForView(receiver, view);
}

void hideBackViewForView(const std::shared_ptr<ui::View>& receiver,
                         const std::shared_ptr<ui::View>& view, Animation animation,
                         double timeInterval, Finished completion) {
    ui::View::animateWithDuration(
        timeInterval, animation ? animation : Animation([] {}),
        [receiver, view, completion = std::move(completion)](bool finished) {
            hideBackViewForView(receiver, view);
            // The views are removed whatever the finished flag is; the completion only receives
            // the flag.
            if (completion) completion(finished);
        });
}

void hideView(const std::shared_ptr<ui::View>& receiver, const std::shared_ptr<ui::View>& view,
              Animation animation, double timeInterval, Finished completion) {
    hideBackViewForView(receiver, view, std::move(animation), timeInterval, std::move(completion));
}

std::shared_ptr<ui::View> backView(const std::shared_ptr<ui::View>& receiver) {
    // The result can be a back view that has already been taken off its parent.
    return backViews().get(receiver);
}

}  // namespace ViewVTBackView
