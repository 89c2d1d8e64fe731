/*
 * Gives pushed pages a light grey background and the app's title bar, whose left button pops the
 * page from its navigation stack.
 */
#include "app/frame/BaseHeaderViewController.h"

#include "app/frame/Theme.h"
#include "platform/ui/NavigationController.h"

void BaseHeaderViewController::setCreateUIWithTitle(const std::string& title) {
    view()->setBackgroundColor(ui::Color::rgb(248, 248, 248));
    auto bar = HeaderView::initViewWithFrame({0, 0, DesignScale::W(), 64}, title);
    // Sent through the member pointer, so a subclass's own backVC wins.
    bar->leftButton()->addTarget(weak_from_this(), &BaseHeaderViewController::backVC,
                                 ui::ControlEvent::TouchUpInside);
    view()->addSubview(bar);
    headView_ = bar;
}

void BaseHeaderViewController::backVC() {
    // Outside a navigation stack, this does nothing.
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}
