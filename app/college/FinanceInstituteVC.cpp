/*
 * Builds a white screen under the titled header bar, whose left button pops this screen off its
 * navigation stack.
 */
#include "app/college/FinanceInstituteVC.h"

#include "app/frame/Theme.h"
#include "platform/ui/NavigationController.h"

void FinanceInstituteVC::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white());
    headerView_ = HeaderView::initViewWithFrame({0, 0, DesignScale::W(), 64}, "金融学院");
    // The target is held weakly, so the button does not keep the screen alive.
    headerView_->leftButton()->addTarget(
        std::weak_ptr<FinanceInstituteVC>(
            std::static_pointer_cast<FinanceInstituteVC>(shared_from_this())),
        &FinanceInstituteVC::backVC, ui::ControlEvent::TouchUpInside);
    view()->addSubview(headerView_);
}

void FinanceInstituteVC::backVC() {
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}
