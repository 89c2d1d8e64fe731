/*
 * Tests how AlertController lays out and dismisses alerts and action sheets on the 375 × 667
 * window that the fixture shows. Each test builds a controller from a title, a message, a style
 * and actions, presents it from the root and lays the window out. It then checks frames, fonts and
 * colours, or taps a button and checks what ran. A parameterised suite covers where one to three
 * buttons go and which one is bold; other tests cover dismissal before the handler, the dimming
 * view that blocks the screen below, a message-only box and the bottom-anchored action sheet.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ui/AlertController.h"
#include "tests/platform/ui/ControllerTestSupport.h"

namespace {

using testing::ElementsAre;
using Style = ui::AlertController::Style;

class Alert : public uitest::ControllerTest {
  protected:
    void SetUp() override {
        root = recorder("R");
        window = visibleWindow(root);
    }

    std::shared_ptr<ui::AlertController> present(std::optional<std::string> title,
                                                 std::optional<std::string> message, Style style,
                                                 const std::vector<ui::AlertAction>& actions) {
        auto alert = ui::AlertController::alertControllerWithTitle(title, message, style);
        for (const auto& action : actions) {
            alert->addAction(action);
        }
        root->presentViewController(alert, true);
        window->layoutIfNeeded();
        return alert;
    }

    std::shared_ptr<uitest::Recorder> root;
    std::shared_ptr<ui::Window> window;
};

TEST_F(Alert, TappingAnActionClosesTheAlertAndThenRunsItsHandler) {
    std::vector<std::string> ran;
    std::shared_ptr<ui::AlertController> alert;
    auto note = [&](const ui::AlertAction& action) {
        ran.push_back(action.title);
        // The handler runs only after dismissal: no presenting controller, nothing presented on
        // the root and the view detached.
        EXPECT_EQ(alert->presentingViewController(), nullptr);
        EXPECT_EQ(root->presentedViewController(), nullptr);
        EXPECT_EQ(alert->view()->superview(), nullptr);
    };
    alert = present("", "有新的版本,请更新", Style::Alert,
                    {{"取消", ui::AlertActionStyle::Cancel, note},
                     {"确定", ui::AlertActionStyle::Default, note}});
    // Drops what presenting logged, so the check after the tap sees only what the tap and
    // dismissal logged.
    takeLog();

    auto result = tapOn(alert->actionButtons()[1]);

    // The receiver must be the button itself, not something lying over it.
    EXPECT_EQ(result.receiver, alert->actionButtons()[1]);
    EXPECT_THAT(ran, ElementsAre("确定"));
    EXPECT_EQ(window->topPresentedViewController(), nullptr);
    EXPECT_THAT(takeLog(), testing::IsEmpty()) << "no appearance calls around an alert";
}

TEST_F(Alert, ItLiesOverTheWholeWindowSoTheScreenBelowCannotBeTapped) {
    int taps = 0;
    struct Target {
        int* count;
        void tapped() { ++*count; }
    };
    // The target points at taps, so the count stays readable in the test after each tap.
    auto target = std::make_shared<Target>(Target{&taps});
    auto button = std::make_shared<ui::Button>();
    button->setFrame({100, 300, 100, 40});
    button->addTarget(target, &Target::tapped, ui::ControlEvent::TouchUpInside);
    root->view()->addSubview(button);
    // Before any alert the button takes the tap, so taps is 1 from here on.
    ASSERT_NE(tapOn(button).receiver, nullptr);

    auto alert = present(std::nullopt, "msg", Style::Alert, {});

    // With the alert up, the same point yields no receiver and the count stays 1; the dimming view
    // spans the window's bounds in 40% black.
    EXPECT_EQ(tapOn(button).receiver, nullptr);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(alert->dimmingView()->frame(), window->bounds());
    EXPECT_EQ(alert->dimmingView()->backgroundColor(), ui::Color::black().withAlpha(0.4));
}

TEST_F(Alert, AMessageBoxShowsOnlyItsMessageCentredOnAWhiteCard) {
    auto alert = present("", "您的网络存在异常", Style::Alert, {});

    // An empty title is kept as an empty string, yet no title label is made for it.
    EXPECT_EQ(alert->title(), std::optional<std::string>(""));
    EXPECT_EQ(alert->titleLabel(), nullptr);
    ASSERT_NE(alert->messageLabel(), nullptr);
    EXPECT_EQ(alert->messageLabel()->text(), "您的网络存在异常");
    EXPECT_EQ(alert->messageLabel()->font().pointSize, 13);
    EXPECT_EQ(alert->messageLabel()->textAlignment(), text::Alignment::Center);
    EXPECT_TRUE(alert->actionButtons().empty());

    // The card is 270 wide and centred on the window, at midpoints 187.5 and 333.5; its height is
    // the message label's height plus 40.
    const ui::Rect card = alert->cardView()->frame();
    EXPECT_EQ(card.width, 270);
    EXPECT_DOUBLE_EQ(card.midX(), 375 / 2.0);
    EXPECT_DOUBLE_EQ(card.midY(), 667 / 2.0);
    EXPECT_DOUBLE_EQ(card.height, 40 + alert->messageLabel()->frame().height);
    EXPECT_EQ(alert->cardView()->backgroundColor(), ui::Color::white());
    EXPECT_EQ(alert->cardView()->layer().cornerRadius(), 13);
}

// Where the buttons of an alert go: left to right in a row of two, else top to bottom.
struct ButtonsCase {
    const char* name;
    std::vector<ui::AlertActionStyle> styles;
    std::vector<size_t> positions;  // action indexes in display order
    // True for one row of two 135-wide buttons; false for a column of 270-wide buttons.
    bool row;
};

class AlertButtons : public Alert, public testing::WithParamInterface<ButtonsCase> {};

TEST_P(AlertButtons, AreArrangedWithTheCancelActionInItsPlace) {
    const ButtonsCase& c = GetParam();
    std::vector<ui::AlertAction> actions;
    for (size_t i = 0; i < c.styles.size(); ++i) {
        actions.push_back({"action" + std::to_string(i), c.styles[i], nullptr});
    }
    auto alert = present("标题", "正文", Style::Alert, actions);

    EXPECT_EQ(alert->titleLabel()->font(), ui::Font::boldSystemFont(17));
    const auto& buttons = alert->actionButtons();
    ASSERT_EQ(buttons.size(), c.styles.size());
    // Buttons start 20 below the message label, and each one is 44 tall.
    const double top = alert->messageLabel()->frame().maxY() + 20;
    for (size_t slot = 0; slot < c.positions.size(); ++slot) {
        const auto& button = buttons[c.positions[slot]];
        // Example, ThreeCancelGoesLast: positions {1, 2, 0} put action1 at top, action2 at top +
        // 44 and the Cancel action0 at top + 88. TwoCancelGoesLeft puts the Cancel action1 at x 0
        // and action0 at x 135.
        const ui::Rect expected =
            c.row ? ui::Rect{135.0 * slot, top, 135, 44} : ui::Rect{0, top + 44.0 * slot, 270, 44};
        EXPECT_EQ(button->frame(), expected) << "slot " << slot;
        // Only the Cancel-style button's title is bold, wherever that button lands.
        const bool cancel = c.styles[c.positions[slot]] == ui::AlertActionStyle::Cancel;
        EXPECT_EQ(button->titleLabel()->font().weight,
                  cancel ? text::Weight::Bold : text::Weight::Regular);
    }
    // A row adds one 44-point band to the card, and a column adds one per button: three buttons
    // make the card top + 132 tall.
    const double rows = c.row ? 1 : static_cast<double>(c.positions.size());
    EXPECT_DOUBLE_EQ(alert->cardView()->frame().height, top + 44 * rows);
}

using S = ui::AlertActionStyle;
INSTANTIATE_TEST_SUITE_P(
    Cases, AlertButtons,
    testing::Values(ButtonsCase{"One", {S::Cancel}, {0}, false},
                    ButtonsCase{"TwoCancelGoesLeft", {S::Default, S::Cancel}, {1, 0}, true},
                    ButtonsCase{"TwoWithoutCancel", {S::Default, S::Destructive}, {0, 1}, true},
                    ButtonsCase{"ThreeCancelGoesLast",
                                {S::Cancel, S::Default, S::Destructive},
                                {1, 2, 0},
                                false}),
    [](const testing::TestParamInfo<ButtonsCase>& info) { return info.param.name; });

TEST_F(Alert, AnActionSheetSitsAtTheBottomWithTheCancelActionApart) {
    auto alert = present(std::nullopt, std::nullopt, Style::ActionSheet,
                         {{"取消", S::Cancel, nullptr},
                          {"相册", S::Default, nullptr},
                          {"拍照", S::Default, nullptr}});

    const auto& buttons = alert->actionButtons();
    // The Cancel button sits on a card of its own, apart from the main card that holds the other
    // actions.
    const auto cancelCard = buttons[0]->superview();
    ASSERT_NE(cancelCard, alert->cardView());
    // The Cancel card ends 10 above the window's bottom, at 657. The main card ends 8 above it and
    // is 20 narrower than the window.
    EXPECT_EQ(cancelCard->frame().maxY(), 667 - 10);
    EXPECT_EQ(alert->cardView()->frame().maxY(), cancelCard->frame().minY() - 8);
    EXPECT_EQ(alert->cardView()->frame().width, 375 - 20);
    // The remaining actions keep their order from top to bottom on the main card.
    EXPECT_LT(buttons[1]->frame().y, buttons[2]->frame().y);
    EXPECT_EQ(buttons[1]->superview(), alert->cardView());
}

}  // namespace
