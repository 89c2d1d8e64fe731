// The timed message box, the alert with buttons and the small view factories.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/frame/AlertExtend.h"
#include "app/frame/AlertRegMessage.h"
#include "app/frame/ButtonExtend.h"
#include "app/frame/ImageViewExtend.h"
#include "app/frame/LabelExtend.h"
#include "app/frame/Theme.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/AnimationRecorder.h"
#include "platform/ui/Window.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/ImageViewWebImage.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/TestEnvironment.h"

namespace {

class MessageBox : public test::EnvironmentTest {
  protected:
    void SetUp() override {
        window = std::make_shared<ui::Window>();
        screen = std::make_shared<ui::ViewController>();
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
    }
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> screen;
};

TEST_F(MessageBox, LaysOutAtMostItsCapOfAHugeMessageWithoutSplittingACharacter) {
    // A surrogate pair straddles the cap: it is kept whole or left out, never halved.
    std::string huge(AlertRegMessage::kMaxMessageUnits - 1, 'x');
    for (int i = 0; i < 2'000'000; ++i)
        huge += "😀";
    // Keeps a copy so the test can show that `setViewController` leaves the caller's string as it
    // was.
    const std::string original = huge;

    AlertRegMessage::setViewController(screen, huge);
    auto box = std::dynamic_pointer_cast<ui::AlertController>(screen->presentedViewController());
    ASSERT_TRUE(box);

    // Worked case: the x run fills cap-1 units, and the first pair would need units cap-1 and cap,
    // one past the limit. The pair is dropped, and the one-unit ellipsis brings the shown text to
    // exactly cap units.
    EXPECT_EQ(box->message(), std::string(AlertRegMessage::kMaxMessageUnits - 1, 'x') + "…");
    EXPECT_EQ(huge, original) << "the caller's text changed";
    // A message within the cap is shown whole.
    AlertRegMessage::dismissMessage(box);
    // This is the boundary case: a text of exactly cap units is shown whole, with no ellipsis
    // added.
    const std::string fits(AlertRegMessage::kMaxMessageUnits, 'y');
    AlertRegMessage::setViewController(screen, fits);
    auto second = std::dynamic_pointer_cast<ui::AlertController>(screen->presentedViewController());
    ASSERT_TRUE(second);
    EXPECT_EQ(second->message(), fits);
    AlertRegMessage::dismissMessage(second);
}

TEST_F(MessageBox, ShowsTheTextWithoutTitleOrButtonsAndClosesItselfAfterTheDelay) {
    // `dismiss` takes the box that `setViewController` returns and schedules its removal 1.5 s
    // later on the main run loop.
    AlertRegMessage::dismiss(AlertRegMessage::setViewController(screen, "验证码错误"), 1.5);
    auto box = std::dynamic_pointer_cast<ui::AlertController>(screen->presentedViewController());
    ASSERT_TRUE(box);
    // The title is an empty string, not an absent one.
    EXPECT_EQ(box->title(), std::optional<std::string>(""));
    EXPECT_EQ(box->message(), std::optional<std::string>("验证码错误"));
    EXPECT_EQ(box->preferredStyle(), ui::AlertController::Style::Alert);
    EXPECT_TRUE(box->actions().empty());
    EXPECT_EQ(box->messageLabel()->text(), "验证码错误");
    // Nothing a user taps closes it.
    window->sendTap(box->cardView()->center());
    // The first tap lands on the card's centre and this one lands near the window corner, outside
    // the card; neither may close the box.
    window->sendTap({5, 5});

    // At 1.49 s of simulated time the box is still up. The next 0.01 s reaches the 1.5 s delay,
    // and the box is gone.
    ns::RunLoop::main().advance(1.49);
    EXPECT_EQ(screen->presentedViewController(), box);
    ns::RunLoop::main().advance(0.01);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    // The recorder holds exactly one present and one dismiss, each animated for 0.3 s, so the taps
    // started no extra transition.
    const std::vector<ui::AnimationRecorder::Entry> shownAndClosed{
        {"present", "ui::AlertController", "", 0.3}, {"dismiss", "ui::AlertController", "", 0.3}};
    EXPECT_EQ(ui::AnimationRecorder::shared().entries(), shownAndClosed);
}

TEST_F(MessageBox, ASecondBoxWhileOneIsUpIsNotShown) {
    auto first =
        AlertRegMessage::dismiss(AlertRegMessage::setViewController(screen, "第一条"), 1.5);
    ns::RunLoop::main().advance(1);
    // At t=1 the first box is still up, so this box is refused, although its removal is still
    // scheduled for t=2.5.
    auto second =
        AlertRegMessage::dismiss(AlertRegMessage::setViewController(screen, "第二条"), 1.5);
    EXPECT_EQ(screen->presentedViewController(), first);

    ns::RunLoop::main().advance(0.5);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    // The refused box's removal finds nothing to close and changes nothing.
    ns::RunLoop::main().advance(1);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    // The refused box never had a presenting controller.
    EXPECT_EQ(second->presentingViewController(), nullptr);
}

TEST_F(MessageBox, AnAbsentMessageShowsAnEmptyBoxThatClosesLikeAnyOther) {
    // An absent message is passed as `std::nullopt`, and the box keeps it absent rather than
    // turning it into an empty string.
    AlertRegMessage::dismiss(AlertRegMessage::setViewController(screen, std::nullopt), 1.5);
    auto box = std::dynamic_pointer_cast<ui::AlertController>(screen->presentedViewController());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->message(), std::nullopt);
    ns::RunLoop::main().advance(1.5);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
}

TEST_F(MessageBox, ABoxWhoseScreenWentAwayIsStillClosedWithoutHarm) {
    // The box is held weakly, so the test can see when the last owner lets it go.
    std::weak_ptr<ui::AlertController> box =
        AlertRegMessage::dismiss(AlertRegMessage::setViewController(screen, "再见"), 1.5);
    std::weak_ptr<ui::ViewController> gone = screen;
    screen.reset();
    // Replacing the root drops the window's hold on the old screen. `screen.reset()` has already
    // dropped the fixture's hold.
    window->setRootViewController(std::make_shared<ui::ViewController>());
    // Lets any queued teardown run before checking what is still alive.
    ns::RunLoop::main().runPending();
    EXPECT_TRUE(gone.expired());
    EXPECT_FALSE(box.expired());  // the pending removal keeps it

    // Once the removal fires, the box is released and nothing is left presented on the window.
    ns::RunLoop::main().advance(1.5);
    EXPECT_TRUE(box.expired());
    EXPECT_EQ(window->topPresentedViewController(), nullptr);
}

// The alert with up to two buttons: which buttons, in which order, running which callback.
struct ButtonsCase {
    // Used both by `PrintTo` and as the instantiated test's name suffix.
    const char* name;
    // An empty title asks for no button of that kind.
    std::string cancelTitle, confirmTitle;
    // In the "Neither" case the alert carries a fixed title in place of the one passed in.
    std::optional<std::string> expectedTitle;
    // These are the expected buttons in display order, each a title and a style.
    std::vector<std::pair<std::string, ui::AlertActionStyle>> expectedActions;

    friend void PrintTo(const ButtonsCase& param, std::ostream* out) { *out << param.name; }
};

// Each case gets the fixture's key window and screen.
class AlertWithButtons : public MessageBox, public testing::WithParamInterface<ButtonsCase> {};

TEST_P(AlertWithButtons, AddsAButtonForEachTitleGiven) {
    const auto& param = GetParam();
    std::vector<std::string> ran;
    // Each callback records its name in `ran`, so the test can check which ones ran and how many
    // times.
    auto alert = AlertExtend::showAlertView(
        screen, std::string("提示"), std::string("确定退出?"), param.cancelTitle,
        param.confirmTitle, [&] { ran.push_back("cancel"); }, [&] { ran.push_back("confirm"); });
    EXPECT_EQ(screen->presentedViewController(), alert);
    EXPECT_EQ(alert->title(), param.expectedTitle);
    EXPECT_EQ(alert->message(), std::optional<std::string>("确定退出?"));

    // Asserts the count first, so the loop below never indexes past the end.
    ASSERT_EQ(alert->actions().size(), param.expectedActions.size());
    for (size_t i = 0; i < param.expectedActions.size(); ++i) {
        EXPECT_EQ(alert->actions()[i].title, param.expectedActions[i].first);
        EXPECT_EQ(alert->actions()[i].style, param.expectedActions[i].second);
    }
    if (param.expectedActions.empty()) return;

    // A tap on the last button, once the alert is in, closes it and runs its callback alone.
    ns::RunLoop::main().advance(0.3);
    // Waiting 0.3 s lets the presentation animation finish first. Then the last button is
    // converted out of its superview, so the tap lands on its place in the window.
    auto button = alert->actionButtons().back();
    window->sendTap(button->superview()->convertPointToView(button->center(), nullptr));
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    // In "Both" the confirm button comes first and cancel last, so a tap on the last button must
    // run only the cancel callback.
    const bool lastIsCancel = param.expectedActions.back().second == ui::AlertActionStyle::Cancel;
    EXPECT_EQ(ran, std::vector<std::string>{lastIsCancel ? "cancel" : "confirm"});
}

using Style = ui::AlertActionStyle;
INSTANTIATE_TEST_SUITE_P(
    Cases, AlertWithButtons,
    testing::Values(
        ButtonsCase{
            "Both", "取消", "确定", "提示", {{"确定", Style::Default}, {"取消", Style::Cancel}}},
        ButtonsCase{"CancelOnly", "取消", "", "提示", {{"取消", Style::Cancel}}},
        ButtonsCase{"ConfirmOnly", "", "确定", "提示", {{"确定", Style::Default}}},
        ButtonsCase{"Neither", "", "", "这是Bug,请最少填一个选项", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ViewFactories, MakeViewsOnWhiteWithTheGivenLookAndNoFrame) {
    // A label built by the factory has a white background and a zero frame; the caller sizes and
    // places it.
    auto label = LabelExtend::labelWithText("昵称", ThemeBlue(), 14.5);
    EXPECT_EQ(label->text(), "昵称");
    EXPECT_EQ(label->textColor(), ThemeBlue());
    EXPECT_EQ(label->font(), ui::Font::systemFont(14.5));
    EXPECT_EQ(label->backgroundColor(), ui::Color::white());
    EXPECT_EQ(label->frame(), ui::Rect{});
    // A hairline: no text, no colour, size 0.
    EXPECT_EQ(LabelExtend::labelWithText("", std::nullopt, 0)->textColor(), ui::Label().textColor());

    auto button = ButtonExtend::setTitle("登录", ui::Color::white(), 16);
    // The button factory builds a custom-type button with the given title, colour and system font
    // size, on white.
    EXPECT_EQ(button->buttonType(), ui::ButtonType::Custom);
    EXPECT_EQ(button->currentTitle(), "登录");
    EXPECT_EQ(button->currentTitleColor(), ui::Color::white());
    EXPECT_EQ(button->titleLabel()->font(), ui::Font::systemFont(16));
    EXPECT_EQ(button->backgroundColor(), ui::Color::white());

    auto image = ImageViewExtend::setImageWithLocal("icon_return");
    ASSERT_TRUE(image->image());
    EXPECT_EQ(image->image()->name(), "icon_return");
    EXPECT_TRUE(image->isUserInteractionEnabled());
    EXPECT_EQ(image->backgroundColor(), ui::Color::white());
    // An unknown local name gives a view with no image, not a failure.
    EXPECT_EQ(ImageViewExtend::setImageWithLocal("no such image")->image(), nullptr);
}

// The remote image view loads its address through the image cache: one download, and a second
// view of the same address is served from what the cache holds.
TEST_F(MessageBox, TheRemoteImageViewLoadsItsAddressOnceThroughTheImageCache) {
    test::FixtureServer server;
    // Serves the bundle's images directory from the fixture server.
    server.serveStatic("/images/", ns::Bundle::main().resourceRoot() / "images");
    const std::string address = server.baseUrl() + "/images/home_banner@2x.png";

    auto image = ImageViewExtend::setImageWithRemote(address);
    // Until the download finishes, the view holds no image and records the URL it is loading.
    EXPECT_EQ(image->image(), nullptr) << "the placeholder is no image";
    EXPECT_EQ(ui::ImageViewWebImage::loadingURL(image), address);
    EXPECT_TRUE(image->isUserInteractionEnabled());
    EXPECT_EQ(image->backgroundColor(), ui::Color::white());
    EXPECT_EQ(image->frame(), ui::Rect{});
    // This waits on the real clock, up to 10 s, for the download to land.
    ASSERT_TRUE(ns::RunLoop::main().waitUntil([&] { return image->image() != nullptr; }, 10));
    EXPECT_EQ(server.requests("/images/home_banner@2x.png").size(), 1u);

    auto again = ImageViewExtend::setImageWithRemote(address);
    // The image is present as soon as the second view is made, and the server still counts one
    // request.
    EXPECT_NE(again->image(), nullptr) << "held by the cache";
    EXPECT_EQ(server.requests("/images/home_banner@2x.png").size(), 1u);
}

}  // namespace
