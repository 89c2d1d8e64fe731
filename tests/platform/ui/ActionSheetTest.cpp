/*
 * Tests the action sheet style of AlertController in a window from the shared controller fixture.
 * Each test builds a sheet with an empty title, presents it from the root and taps either a button
 * or the dimmed area. It then checks which handlers ran and what the root still presents. The
 * order matters to callers: a handler must find the sheet already dismissed, so that it can
 * present another controller from the same root at once.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ui/AlertController.h"
#include "platform/ui/ImagePickerController.h"
#include "tests/platform/ui/ControllerTestSupport.h"

namespace {

using testing::ElementsAre;
using Style = ui::AlertController::Style;
using S = ui::AlertActionStyle;

class ActionSheet : public uitest::ControllerTest {
  protected:
    void SetUp() override {
        root = recorder("R");
        window = visibleWindow(root);
    }

    // A sheet with no title and no message, as the account and settings screens make it.
    std::shared_ptr<ui::AlertController> present(const std::vector<ui::AlertAction>& actions) {
        auto sheet =
            ui::AlertController::alertControllerWithTitle("", std::nullopt, Style::ActionSheet);
        for (const auto& action : actions)
            sheet->addAction(action);
        root->presentViewController(sheet, true);
        // Laying the window out gives the sheet's buttons and dimming view their frames before a
        // test taps them.
        window->layoutIfNeeded();
        return sheet;
    }

    std::shared_ptr<uitest::Recorder> root;
    std::shared_ptr<ui::Window> window;
};

TEST_F(ActionSheet, AnActionsHandlerRunsAfterTheSheetClosedSoItCanPresentAtOnce) {
    std::vector<std::string> events;
    auto picker = std::make_shared<ui::ImagePickerController>();
    std::shared_ptr<ui::AlertController> sheet;
    auto openAlbum = [&](const ui::AlertAction& action) {
        // Records whether the root still presents the sheet when the handler runs; only the "after
        // it closed" form is expected, so the picker replaces nothing.
        events.push_back(action.title + (root->presentedViewController() ? " over the sheet"
                                                                         : " after it closed"));
        root->presentViewController(picker, true);
    };
    auto other = [&](const ui::AlertAction& action) { events.push_back(action.title); };
    sheet = present({{"本地相册", S::Default, openAlbum},
                     {"相机拍摄", S::Default, other},
                     {"取消", S::Default, other}});
    EXPECT_EQ(sheet->titleLabel(), nullptr) << "an empty title shows nothing";

    // The tap runs openAlbum; afterwards the picker must be the root's presented controller, and
    // the sheet's view must have left the hierarchy.
    tapOn(sheet->actionButtons()[0]);

    EXPECT_THAT(events, ElementsAre("本地相册 after it closed"));
    EXPECT_EQ(root->presentedViewController(), picker);
    EXPECT_EQ(sheet->view()->superview(), nullptr);
}

TEST_F(ActionSheet, ATapBesideTheSheetIsItsCancelActionWhenItHasOne) {
    std::vector<std::string> ran;
    auto note = [&](const ui::AlertAction& action) { ran.push_back(action.title); };
    auto sheet = present({{"通过旧密码修改", S::Default, note}, {"取消", S::Cancel, note}});
    // A tap on the dimming view stands for a tap beside the sheet: with a Cancel-style action it
    // runs that handler and dismisses.
    tapOn(sheet->dimmingView());
    EXPECT_THAT(ran, ElementsAre("取消"));
    EXPECT_EQ(root->presentedViewController(), nullptr);

    // Same titles, but both Default: the dimming tap runs nothing, so ran keeps its one entry and
    // this sheet stays presented.
    auto withoutCancel =
        present({{"通过旧密码修改", S::Default, note}, {"取消", S::Default, note}});
    tapOn(withoutCancel->dimmingView());
    EXPECT_THAT(ran, ElementsAre("取消"));
    EXPECT_EQ(root->presentedViewController(), withoutCancel);
}

}  // namespace
