/*
 * Builds the app that the automation tests launch by name. options() registers TestDelegate, makes
 * launch use it and stores the server URL in serverBaseUrl, the one piece of state the app and
 * tests share. On launch, TestDelegate makes a screen-sized window whose root is a FormController,
 * and form() gets that controller back from a driver's window. FormController lays out its views
 * in viewDidLoad, records taps by title and the field's callbacks in events, and posts the phone
 * number to the server, showing the answer in reply. It also schedules a text change three seconds
 * after loading.
 */
#pragma once

// A two-screen application for driving tests: a form that talks to the fixture server, with a
// covered, a hidden and a disabled button, and a detail screen presented over it.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/automation/AppDriver.h"
#include "platform/core/RunLoop.h"
#include "platform/net/FormEncoding.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace testapp {

// A function-local static, so every caller sees the same string: applyServerBaseUrl sets it and
// sendPhone reads it. It is empty until set.
inline std::string& serverBaseUrl() {
    static std::string url;
    return url;
}

inline std::shared_ptr<ui::Button> makeButton(const std::string& title, const ui::Rect& frame) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setTitle(title, ui::ControlState::Normal);
    button->setFrame(frame);
    return button;
}

inline std::shared_ptr<ui::Label> makeLabel(const std::string& text, const ui::Rect& frame) {
    auto label = ui::Label::initWithFrame(frame);
    label->setText(text);
    return label;
}

class DetailController : public ui::ViewController {
  public:
    void viewDidLoad() override {
        view()->setBackgroundColor(ui::Color::white());
        view()->addSubview(makeLabel("第二页", {20, 80, 335, 30}));
        auto back = makeButton("返回", {20, 130, 335, 44});
        back->addTarget(std::static_pointer_cast<DetailController>(shared_from_this()),
                        &DetailController::back, ui::ControlEvent::TouchUpInside);
        view()->addSubview(back);
    }

    // Dismissing the detail screen brings the form back into view, as the tap test checks.
    void back() { dismissViewController(true); }
};

class FormController : public ui::ViewController, public ui::TextFieldDelegate {
  public:
    // What the field's delegate and targets saw, in order.
    std::vector<std::string> events;
    // Taps per button title.
    std::map<std::string, int> taps;

    std::shared_ptr<ui::Label> welcome, reply, later;
    std::shared_ptr<ui::TextField> phone;
    // deep lives inside list; the other buttons sit directly in the root view.
    std::shared_ptr<ui::Button> send, next, covered, hidden, disabled, deep;
    // cover is the gray view over covered; replyBox holds reply.
    std::shared_ptr<ui::View> cover, replyBox;
    std::shared_ptr<ui::ScrollView> list;

    void viewDidLoad() override {
        auto self = std::static_pointer_cast<FormController>(shared_from_this());
        auto root = view();
        root->setBackgroundColor(ui::Color::white());

        welcome = makeLabel("欢迎", {20, 80, 335, 30});
        phone = ui::TextField::initWithFrame({20, 130, 335, 40});
        phone->setPlaceholder("手机号");
        // The field holds its delegate through a weak_ptr, so it does not keep this controller
        // alive.
        phone->setDelegate(std::weak_ptr<ui::TextFieldDelegate>(self));
        phone->addTarget(self, &FormController::editingBegan, ui::ControlEvent::EditingDidBegin);
        phone->addTarget(self, &FormController::editingChanged, ui::ControlEvent::EditingChanged);

        // send gets two targets, sendPhone here and count below, so one tap both posts and is
        // counted.
        send = makeButton("发送", {20, 190, 160, 44});
        send->addTarget(self, &FormController::sendPhone, ui::ControlEvent::TouchUpInside);
        next = makeButton("下一页", {195, 190, 160, 44});
        next->addTarget(self, &FormController::showDetail, ui::ControlEvent::TouchUpInside);
        covered = makeButton("被盖住", {20, 300, 160, 44});
        // cover spans y 290 to 350 and so takes in all of covered, y 300 to 344.
        cover = ui::View::initWithFrame({0, 290, 375, 60});
        cover->setBackgroundColor(ui::Color::gray(0.5));
        hidden = makeButton("看不见", {20, 470, 160, 44});
        hidden->setHidden(true);
        disabled = makeButton("不可用", {195, 470, 160, 44});
        disabled->setEnabled(false);
        // count is attached to all five, hidden and disabled included, so any tap that got through
        // would show up in taps.
        for (const auto& button : {send, next, covered, hidden, disabled})
            button->addTarget(self, &FormController::count, ui::ControlEvent::TouchUpInside);

        replyBox = ui::View::initWithFrame({10, 400, 355, 60});
        // reply starts empty; at (10,10) inside replyBox it sits at (20,410) in the window.
        reply = makeLabel("", {10, 10, 335, 30});
        replyBox->addSubview(reply);
        later = makeLabel("", {20, 530, 335, 30});
        list = ui::ScrollView::initWithFrame({0, 570, 375, 90});
        // 400 points of content in a 90-point list leave 310 points to scroll.
        list->setContentSize({375, 400});
        list->setAccessibilityIdentifier("list");
        send->setAccessibilityIdentifier("send");
        // Out of sight until the list is scrolled.
        deep = makeButton("深处", {20, 300, 160, 44});
        deep->addTarget(self, &FormController::count, ui::ControlEvent::TouchUpInside);
        list->addSubview(deep);

        // Later subviews are in front, so cover, added after covered, lies over it.
        for (const auto& subview :
             std::vector<std::shared_ptr<ui::View>>{welcome, phone, send, next, covered, cover,
                                                    hidden, disabled, replyBox, later, list})
            root->addSubview(subview);

        // The block holds the controller weakly, so if the controller is gone when three seconds
        // pass, nothing is written.
        ns::RunLoop::main().performAfterDelay(3, [weak = std::weak_ptr<FormController>(self)] {
            if (auto form = weak.lock()) form->later->setText("三秒后");
        });
    }

    void count(const std::shared_ptr<ui::Control>& sender) {
        // The title is read back from the sender, so taps is keyed by what the button shows.
        ++taps[std::static_pointer_cast<ui::Button>(sender)->currentTitle()];
    }

    void sendPhone() {
        net::HttpRequest request;
        // The body's route field names echo, the route the test fixtures register.
        request.url = serverBaseUrl() + "/api";
        request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
        request.body = net::formBody({{"route", "echo"}, {"phone", phone->text()}});
        // Both callbacks hold the controller weakly, so an answer after it is gone changes
        // nothing; an error's description goes into reply just like a body.
        auto weak = std::weak_ptr<FormController>(
            std::static_pointer_cast<FormController>(shared_from_this()));
        net::HttpClient::shared().send(
            request,
            [weak](const net::HttpResponse& response) {
                if (auto form = weak.lock()) form->reply->setText(response.body);
            },
            [weak](const net::HttpError& error) {
                if (auto form = weak.lock()) form->reply->setText(error.description);
            });
    }

    // The detail screen presented over the form hides the form's views from the driver.
    void showDetail() { presentViewController(std::make_shared<DetailController>(), true); }

    // Field delegate and targets
    bool textFieldShouldBeginEditing(const std::shared_ptr<ui::TextField>&) override {
        events.push_back("should begin");
        return true;
    }
    void textFieldDidBeginEditing(const std::shared_ptr<ui::TextField>&) override {
        events.push_back("did begin");
    }
    // Records each proposed edit as location,length and replacement, and allows it by returning
    // true.
    bool shouldChangeCharactersInRange(const std::shared_ptr<ui::TextField>&, size_t location,
                                       size_t length, const std::string& replacement) override {
        events.push_back("should change " + std::to_string(location) + "," +
                         std::to_string(length) + " to " + replacement);
        return true;
    }
    void editingBegan() { events.push_back("editing began"); }
    // Logs the whole text after each change, such as changed to 1😀.
    void editingChanged() { events.push_back("changed to " + phone->text()); }
};

class TestDelegate : public ui::ApplicationDelegate {
  public:
    bool didFinishLaunchingWithOptions(ui::Application&,
                                       const std::map<std::string, std::string>&) override {
        // The window takes the main screen's bounds, 375 by 667 in these tests.
        window_ = ui::Window::initWithFrame(ui::Screen::main().bounds());
        window_->setRootViewController(std::make_shared<FormController>());
        window_->makeKeyAndVisible();
        return true;
    }

    // Portrait and both landscape orientations are allowed, so rotating to landscape-left can
    // succeed.
    unsigned supportedInterfaceOrientationsForWindow(ui::Application&, ui::Window*) override {
        return ui::orientationMask(ui::Orientation::Portrait) |
               ui::orientationMask(ui::Orientation::LandscapeLeft) |
               ui::orientationMask(ui::Orientation::LandscapeRight);
    }

  private:
    std::shared_ptr<ui::Window> window_;
};

// The URL goes in as an option and through applyServerBaseUrl, which stores it where sendPhone
// reads it.
inline automation::AppDriver::Options options(const std::string& server) {
    automation::AppDriver::Options options;
    options.delegateClassName = "TestDelegate";
    options.serverBaseUrl = server;
    options.registerClasses = [] {
        ui::ClassRegistry::shared().registerClass<TestDelegate>("TestDelegate");
    };
    options.applyServerBaseUrl = [](const std::string& url) { serverBaseUrl() = url; };
    return options;
}

// Returns null when the driver has no window or its root controller is not a FormController.
inline std::shared_ptr<FormController> form(const automation::AppDriver& driver) {
    auto window = driver.window();
    return window ? std::dynamic_pointer_cast<FormController>(window->rootViewController())
                  : nullptr;
}

}  // namespace testapp
