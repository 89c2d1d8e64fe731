#include "app/AppWiring.h"

#include "app/college/CollegeViewController.h"
#include "app/frame/AppDelegate.h"
#include "app/frame/ScreenFactories.h"
#include "app/home/HomeViewController.h"
#include "app/personal/LatestNewsVC.h"
#include "app/personal/NewDetailViewController.h"
#include "app/personal/PersonalViewController.h"
#include "app/products/ProductViewController.h"
#include "platform/ui/ClassRegistry.h"

void wireApp() {
    auto& registry = ui::ClassRegistry::shared();
    UI_REGISTER_CLASS(registry, AppDelegate);
    UI_REGISTER_CLASS(registry, HomeViewController);
    UI_REGISTER_CLASS(registry, CollegeViewController);
    UI_REGISTER_CLASS(registry, ProductViewController);
    UI_REGISTER_CLASS(registry, PersonalViewController);

    auto& screens = ScreenFactories::shared();
    screens.messageList = [] { return std::make_shared<LatestNewsVC>(); };
    screens.messagePage = [](const std::string& noticeId) {
        auto page = std::make_shared<NewDetailViewController>();
        page->setIds(noticeId);
        return page;
    };
}
