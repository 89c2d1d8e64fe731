// The hot-article row view, the one-row hot-article screen and the empty article screen.

#include <gtest/gtest.h>

#include "app/frame/Theme.h"
#include "app/home/ArticleDetailsVC.h"
#include "app/home/HotArticleView.h"
#include "app/home/HotArticlesViewController.h"
#include "platform/ui/Image.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace {

using HotArticleViews = test::EnvironmentTest;

// Lays out a 375 by 44 row and checks its fixed texts, image names and frames against that width.
TEST_F(HotArticleViews, RowViewShowsIconTitleArrowAndLine) {
    auto row = HotArticleView::initWithFrame({0, 0, 375, 44});
    row->layoutIfNeeded();
    EXPECT_EQ(row->hotArticleLabel()->text(), "热门文章");
    EXPECT_EQ(row->hotArticleImageView()->image()->name(), "icon_hot");
    EXPECT_EQ(row->moreImageView()->image()->name(), "btn_right");
    // The icon's x is a plain 15.5, while its y and size go through DesignScale.
    EXPECT_EQ(row->hotArticleImageView()->frame(),
              (ui::Rect{15.5, DesignScale::y(13.6), DesignScale::x(14), DesignScale::y(14)}));
    // The arrow's right edge sits 15 in from the 375-wide row, at 360.
    EXPECT_EQ(row->moreImageView()->frame().maxX(), 375 - 15);
    // The line lies below a 13.6 gap, the 14-high icon and another 13.6 gap: 41.2, compared within
    // 1e-9 because the sum is in floating point.
    EXPECT_NEAR(row->lineLabelOne()->frame().y, 13.6 + 14 + 13.6, 1e-9);
    EXPECT_EQ(row->lineLabelOne()->frame().size(), (ui::Size{375, 1}));
    EXPECT_EQ(row->lineLabelOne()->backgroundColor(), ui::Color::rgb(240, 240, 240));
}

TEST_F(HotArticleViews, OneEmptyRowThatReportsItsTap) {
    auto screen = std::make_shared<HotArticlesViewController>();
    auto window = std::make_shared<ui::Window>();
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    // The screen sits in a visible key window and is laid out before its table is read.
    window->layoutIfNeeded();
    auto table = screen->tableView();
    ASSERT_EQ(table->numberOfRowsInSection(0), 1);
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}).height, 150);
    auto cell = std::dynamic_pointer_cast<HotArticlesTableViewCell>(
        table->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(cell);
    // With no content the single cell has an empty text and no separator line.
    EXPECT_EQ(cell->textLabel()->text(), "");
    EXPECT_FALSE(cell->labelLineOne());

    table->userSelectRowAtIndexPath({0, 0});  // without a callback: only deselected
    EXPECT_FALSE(table->indexPathForSelectedRow());
    // Starts at -1 so that a report of row 0 shows that the block really ran.
    long tapped = -1;
    screen->setDidSelectBlock([&tapped](long row) { tapped = row; });
    table->userSelectRowAtIndexPath({0, 0});
    EXPECT_EQ(tapped, 0);
    // The row ends deselected after the block runs, as it did without one.
    EXPECT_FALSE(table->indexPathForSelectedRow());
}

// A fresh article screen with nothing set builds no head view and adds no subviews, only a white
// background.
TEST_F(HotArticleViews, EmptyArticleScreenHasNoTitleBar) {
    auto screen = std::make_shared<ArticleDetailsVC>();
    screen->loadViewIfNeeded();
    EXPECT_FALSE(screen->headView());
    EXPECT_TRUE(screen->view()->subviews().empty());
    EXPECT_EQ(screen->view()->backgroundColor(), ui::Color::white());
}

}  // namespace
