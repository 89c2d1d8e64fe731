// The screens of the college tab that no control opens yet: the play records with their
// multi-select delete, and the institute placeholder.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/college/FinanceInstituteVC.h"
#include "app/college/PlayRecordViewController.h"
#include "platform/automation/ListDriver.h"
#include "tests/app/college/CollegeAppSupport.h"
#include "tests/support/DrawnScreen.h"

namespace collegetest {
namespace {

// Tests the play records screen and the institute placeholder by driving a launched college app
// and checking what ends up on top and on screen. The helpers open the records screen, read the
// delete button's title and build the expected rows. The first test covers edit mode, toggled
// selections with their count, deleting nothing, select-all with one row kept, and a fresh list
// after leaving. The second test shows that the institute's back button pops it from a stack but
// does nothing when the screen is presented on its own.
class CollegeScreens : public CollegeApp {
  protected:
    std::shared_ptr<PlayRecordViewController> openRecords(automation::AppDriver& driver) {
        college()->rightBtnAction();
        // Runs the queued transition so the records screen is already on top when topAs looks for
        // it.
        driver.runPending();
        return topAs<PlayRecordViewController>();
    }
    static std::string deleteTitle(const PlayRecordViewController& records) {
        // An empty string stands in for a missing Normal title, so the comparison fails instead of
        // throwing.
        return records.bar()->deleteBtn()->titleForState(ui::ControlState::Normal).value_or("");
    }
    // Matches rows by their numeric text rather than their position: `gone` {1, 3} drops the rows
    // reading "1" and "3".
    static std::vector<std::string> rows(const std::vector<std::string>& all,
                                         std::vector<int> gone) {
        std::vector<std::string> kept;
        for (const auto& row : all)
            if (std::find(gone.begin(), gone.end(), std::stoi(row)) == gone.end())
                kept.push_back(row);
        return kept;
    }
};

TEST_F(CollegeScreens, PlayRecordsDeleteTheRowsSelectedNowWithTheirCount) {
    auto& driver = launch();
    auto records = openRecords(driver);
    ASSERT_TRUE(records);
    EXPECT_FALSE(tabBarShown());
    const auto all = records->dataSource();
    ASSERT_EQ(all.size(), 16u);

    ASSERT_EQ(driver.tap(records->rightButton()).failure, "");
    ASSERT_TRUE(records->bar());
    EXPECT_TRUE(records->tableView()->isEditing());
    // The bar sits at the bottom of the 375 by 667 screen, 49 high, so its top edge is at 618.
    EXPECT_EQ(records->bar()->frame(), (ui::Rect{0, 667 - 49, 375, 49}));
    EXPECT_EQ(driver.expectText("全选"), "");
    EXPECT_EQ(deleteTitle(*records), "删除(0)");
    // Another tap keeps the one bar and the edit mode.
    ASSERT_EQ(driver.tap(records->rightButton()).failure, "");
    EXPECT_EQ(driver.findByClass<SelectDeleteView>().size(), 1u);
    EXPECT_TRUE(records->tableView()->isEditing());

    // Taps indexes 2, 4, 4 and 0; the second tap on 4 clears it, so two rows stay selected.
    for (int row : {2, 4, 4, 0})
        ASSERT_EQ(automation::tapRow(driver, 0, row), "");  // 4 twice: off again
    EXPECT_EQ(deleteTitle(*records), "删除(2)");
    test::letScreenRest(driver);
    EXPECT_TRUE(driver.snapshot(snapshot("college-play-records.png")));
    for (const char* text : {"全选", "删除(2)"})
        EXPECT_EQ(test::drawnOnScreen(driver, text), "") << text;
    ASSERT_EQ(driver.tapText("删除(2)"), "");
    EXPECT_EQ(records->dataSource(), rows(all, {1, 3}));
    EXPECT_EQ(deleteTitle(*records), "删除(0)");

    // Nothing selected: nothing goes.
    ASSERT_EQ(driver.tapText("删除(0)"), "");
    // 16 rows minus the two deleted leaves 14.
    EXPECT_EQ(records->dataSource().size(), 14u);

    // Select all, keep "5" by deselecting it, delete.
    ASSERT_EQ(driver.tapText("全选"), "");
    // After select-all, deselecting index 2 (the row "5") brings the count from 14 down to 13.
    EXPECT_EQ(deleteTitle(*records), "删除(14)");
    ASSERT_EQ(automation::tapRow(driver, 0, 2), "");
    ASSERT_EQ(records->dataSource()[2], "5");
    EXPECT_EQ(deleteTitle(*records), "删除(13)");
    ASSERT_EQ(driver.tapText("删除(13)"), "");
    EXPECT_EQ(records->dataSource(), std::vector<std::string>{"5"});

    // Leaving and coming back starts again with every row.
    ASSERT_EQ(driver.tap(titleBarBack(driver)).failure, "");
    driver.runPending();
    EXPECT_EQ(top(), college());
    EXPECT_TRUE(tabBarShown());
    EXPECT_EQ(openRecords(driver)->dataSource().size(), 16u);
}

TEST_F(CollegeScreens, InstituteBackLeavesOnlyFromAStack) {
    auto& driver = launch();
    auto institute = std::make_shared<FinanceInstituteVC>();
    stack()->pushViewController(institute, true);
    driver.runPending();
    ASSERT_EQ(top(), institute);
    EXPECT_EQ(driver.expectText("金融学院"), "");
    ASSERT_EQ(driver.tap(titleBarBack(driver)).failure, "");
    driver.runPending();
    EXPECT_EQ(top(), college());

    // Presented on its own, its back button has nowhere to go.
    auto alone = std::make_shared<FinanceInstituteVC>();
    // Presented rather than pushed, so there is no stack for back to pop.
    college()->presentViewController(alone, false);
    driver.runPending();
    ASSERT_EQ(driver.tap(titleBarBack(driver)).failure, "");
    driver.runPending();
    EXPECT_EQ(college()->presentedViewController(), alone);
    // Dismissed by hand so the test ends with the college screen on top.
    college()->dismissViewController(false);
    driver.runPending();
}

}  // namespace
}  // namespace collegetest
