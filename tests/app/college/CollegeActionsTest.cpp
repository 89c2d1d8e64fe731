// The college tab's actions that no control sends yet.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "tests/app/college/CollegeAppSupport.h"
#include "tests/support/LogCapture.h"

namespace collegetest {
namespace {

using CollegeActions = CollegeApp;

TEST_F(CollegeActions, PlayerActionLogsTheCategoryOfItsSendersTagAndTheLeftActionTheCacheList) {
    launch();
    struct Case {
        int tag;
        std::vector<std::string> logged;
    };
    // Tags 0, 5 and 110 lie outside the four named categories and must log nothing.
    const Case cases[] = {
        {1, {"产品培训"}}, {2, {"财富前沿"}}, {3, {"管理培训"}}, {4, {"金融知识"}},
        {0, {}},           {5, {}},           {110, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        auto sender = std::make_shared<ui::Button>();
        sender->setTag(c.tag);
        // A fresh capture for each case, so that each case compares only the lines its own call
        // logged.
        test::LogCapture log;
        // Taken before the call, so that the check below shows the call pushes no screen for any
        // tag.
        const auto stackDepth = college()->navigationController()->viewControllers().size();
        college()->pushPlayer(sender);
        EXPECT_EQ(log.lines(), c.logged);
        EXPECT_EQ(college()->navigationController()->viewControllers().size(), stackDepth);
    }
    // A new capture, so that the left button's line is not mixed with any case's lines.
    test::LogCapture log;
    college()->leftBtnAction();
    EXPECT_EQ(log.lines(), std::vector<std::string>{"缓存列表"});
}

}  // namespace
}  // namespace collegetest
