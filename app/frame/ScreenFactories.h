#pragma once

#include <functional>
#include <memory>
#include <string>

namespace ui {
class ViewController;
}

// The screens of one tab that a screen of another tab opens. Each tab builds on the frame alone,
// so none can make another tab's screens: the executable's composition root (app/AppWiring)
// fills these in before the app launches. A factory left empty makes nothing, and the control
// that would open its screen does nothing.
struct ScreenFactories {
    // The personal tab's message list.
    std::function<std::shared_ptr<ui::ViewController>()> messageList;
    // The personal tab's page of one message or notice.
    std::function<std::shared_ptr<ui::ViewController>(const std::string& noticeId)> messagePage;

    // The factories the app was wired with.
    static ScreenFactories& shared();

    // What the factory makes, or null while it is empty.
    std::shared_ptr<ui::ViewController> makeMessageList() const;
    std::shared_ptr<ui::ViewController> makeMessagePage(const std::string& noticeId) const;
};
