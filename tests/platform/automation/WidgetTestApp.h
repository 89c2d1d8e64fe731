/*
 * Builds the widget application from the platform's UI classes and connects it to AppDriver.
 * `options()` registers the delegate class under the name the driver is given, and stores the
 * fixture server's URL in `serverBaseUrl` for the banner's picture addresses. On launch the
 * delegate makes a window whose root is AvatarController. `screen()` recovers that controller from
 * the driver, so tests can reach its views and recorded taps. The button's sheet, the picker
 * callback and the banner callback report into the status label or `bannerTaps`, which tests read.
 */
#pragma once

// A one-screen application for driving the widgets: a banner carousel of pictures from the
// fixture server, a notice ticker, and a head-image button that opens an action sheet whose
// album action presents the image picker.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/automation/AppDriver.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Carousel.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace widgetapp {

// A function-local static gives every includer one shared URL. It stays empty until
// `applyServerBaseUrl` sets it, and the banner URLs would then be bare paths.
inline std::string& serverBaseUrl() {
    static std::string url;
    return url;
}

class AvatarController : public ui::ViewController,
                         public ui::ImagePickerControllerDelegate,
                         public ui::CarouselDelegate {
  public:
    std::shared_ptr<ui::Carousel> banner, ticker;
    std::shared_ptr<ui::Label> status;
    std::shared_ptr<ui::Button> change;
    // The index of each banner page tapped, in tap order.
    std::vector<int> bannerTaps;

    // `shared_from_this` needs the controller to be owned by a shared_ptr. The delegate creates it
    // with make_shared.
    std::shared_ptr<AvatarController> self() {
        return std::static_pointer_cast<AvatarController>(shared_from_this());
    }

    void viewDidLoad() override {
        view()->setBackgroundColor(ui::Color::white());
        // The banner takes this controller as its delegate, so its taps reach
        // `didSelectItemAtIndex`.
        banner = ui::Carousel::initWithFrame({0, 0, 375, 190}, self(), nullptr);
        banner->setPageControlAlignment(ui::CarouselPageControlAlignment::Right);
        banner->setCurrentPageDotColor(ui::Color::white());
        banner->setImageURLStringsGroup({serverBaseUrl() + "/banner/red.png",
                                         serverBaseUrl() + "/banner/green.png",
                                         serverBaseUrl() + "/banner/blue.png"});
        // The ticker is a text-only vertical carousel with no delegate. It is 20 points tall, so
        // only the current title is on screen.
        ticker = ui::Carousel::initWithFrame({33.5, 200, 281.5, 20});
        ticker->setTitleLabelBackgroundColor(ui::Color::clear());
        ticker->setTitleLabelTextColor(ui::Color::black());
        ticker->setTitleLabelTextFont(ui::Font::systemFont(14));
        ticker->setScrollDirection(ui::CarouselScrollDirection::Vertical);
        ticker->setOnlyDisplayText(true);
        ticker->setTitlesGroup({"第一条公告", "第二条公告"});

        status = ui::Label::initWithFrame({20, 240, 335, 30});
        status->setText("未选头像");
        change = ui::Button::buttonWithType(ui::ButtonType::Custom);
        change->setTitle("换头像", ui::ControlState::Normal);
        change->setTitleColor(ui::Color::rgb(80, 140, 238), ui::ControlState::Normal);
        change->setFrame({20, 290, 335, 44});
        // Touch-up inside the button calls `showSheet` on this controller.
        change->addTarget(self(), &AvatarController::showSheet, ui::ControlEvent::TouchUpInside);
        for (const auto& subview :
             std::vector<std::shared_ptr<ui::View>>{banner, ticker, status, change}) {
            view()->addSubview(subview);
        }
    }

    void showSheet() {
        auto sheet = ui::AlertController::alertControllerWithTitle(
            "", std::nullopt, ui::AlertController::Style::ActionSheet);
        // The actions capture a weak pointer so the sheet does not keep the controller alive. Each
        // action checks that the controller still exists before acting.
        std::weak_ptr<AvatarController> weak = self();
        sheet->addAction({"本地相册", ui::AlertActionStyle::Default, [weak](const auto&) {
                              auto me = weak.lock();
                              if (!me) return;
                              // Each album choice presents a new picker, with this controller as
                              // its delegate so the chosen image comes back to
                              // `didFinishPickingMediaWithInfo`.
                              auto picker = std::make_shared<ui::ImagePickerController>();
                              picker->setDelegate(me);
                              me->presentViewController(picker, true);
                          }});
        sheet->addAction({"相机拍摄", ui::AlertActionStyle::Default, [weak](const auto&) {
                              if (auto me = weak.lock()) me->status->setText("没有相机");
                          }});
        // Cancel has no handler. Choosing it only closes the sheet.
        sheet->addAction({"取消", ui::AlertActionStyle::Cancel, nullptr});
        presentViewController(sheet, true);
    }

    void didFinishPickingMediaWithInfo(const std::shared_ptr<ui::ImagePickerController>& picker,
                                       const ui::ImagePickerMediaInfo& info) override {
        // The status shows the original image's size truncated to whole numbers; for example, a 4
        // by 2 PNG gives "已选 4×2".
        const auto size = info.originalImage->size();
        status->setText("已选 " + std::to_string(static_cast<int>(size.width)) + "×" +
                        std::to_string(static_cast<int>(size.height)));
        // The controller dismisses the picker itself once it has the result.
        picker->dismissViewController(true);
    }

    void didSelectItemAtIndex(const std::shared_ptr<ui::Carousel>&, int index) override {
        bannerTaps.push_back(index);
    }
};

class WidgetDelegate : public ui::ApplicationDelegate {
  public:
    bool didFinishLaunchingWithOptions(ui::Application&,
                                       const std::map<std::string, std::string>&) override {
        // The window spans the main screen's bounds.
        window_ = ui::Window::initWithFrame(ui::Screen::main().bounds());
        window_->setRootViewController(std::make_shared<AvatarController>());
        window_->makeKeyAndVisible();
        return true;
    }

  private:
    std::shared_ptr<ui::Window> window_;
};

inline automation::AppDriver::Options options(const std::string& server) {
    automation::AppDriver::Options options;
    // This must be the same string that `registerClasses` registers, since the driver is given the
    // delegate only by that name.
    options.delegateClassName = "WidgetDelegate";
    options.serverBaseUrl = server;
    options.registerClasses = [] {
        ui::ClassRegistry::shared().registerClass<WidgetDelegate>("WidgetDelegate");
    };
    options.applyServerBaseUrl = [](const std::string& url) { serverBaseUrl() = url; };
    return options;
}

// Returns null when there is no window yet, and also when the root controller is not an
// AvatarController.
inline std::shared_ptr<AvatarController> screen(const automation::AppDriver& driver) {
    auto window = driver.window();
    return window ? std::dynamic_pointer_cast<AvatarController>(window->rootViewController())
                  : nullptr;
}

}  // namespace widgetapp
