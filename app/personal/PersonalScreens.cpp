/*
 * Registers two factories. The message list builds a fresh LatestNewsVC on each call. The message
 * page builds a detail controller holding the given notice id, which the controller posts when its
 * view loads.
 */
#include "app/personal/PersonalScreens.h"

#include <memory>
#include <string>

#include "app/frame/ScreenFactories.h"
#include "app/personal/LatestNewsVC.h"
#include "app/personal/NewDetailViewController.h"

void providePersonalScreens(ScreenFactories& screens) {
    screens.messageList = [] { return std::make_shared<LatestNewsVC>(); };
    screens.messagePage = [](const std::string& noticeId) {
        auto page = std::make_shared<NewDetailViewController>();
        page->setIds(noticeId);
        return page;
    };
}
