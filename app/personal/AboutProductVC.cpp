/*
 * Sets up the about screen: base setup, then the title, then the content view filling the screen
 * below a 64-point top.
 */
#include "app/personal/AboutProductVC.h"

#include "app/frame/Theme.h"

void AboutProductVC::viewDidLoad() {
    BaseHeaderViewController::viewDidLoad();
    setCreateUIWithTitle("关于Vantoro");
    setUpUI();
}

void AboutProductVC::setUpUI() {
    aboutView_ =
        AboutProductView::initWithFrame({0, 64, DesignScale::W(), DesignScale::H() - 64});
    view()->addSubview(aboutView_);
}
