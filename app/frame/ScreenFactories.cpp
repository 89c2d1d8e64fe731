/*
 * One function-local static instance is shared across the process; each make call runs its factory
 * if one was set and returns null otherwise.
 */
#include "app/frame/ScreenFactories.h"

#include "platform/ui/ViewController.h"

ScreenFactories& ScreenFactories::shared() {
    static ScreenFactories factories;
    return factories;
}

std::shared_ptr<ui::ViewController> ScreenFactories::makeMessageList() const {
    return messageList ? messageList() : nullptr;
}

std::shared_ptr<ui::ViewController> ScreenFactories::makeMessagePage(
    const std::string& noticeId) const {
    return messagePage ? messagePage(noticeId) : nullptr;
}
