/*
 * Tests a Label's defaults, its fitting size against the measured text, cutting versus wrapping at
 * a narrow width, colour ranges being cleared by new plain text, and the text colour switching
 * with the highlighted state. Each test starts from a fresh label made by the fixture.
 */
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

#include "platform/text/TextLayout.h"
#include "tests/support/TestEnvironment.h"

namespace ui {
namespace {

class LabelTest : public test::EnvironmentTest {
  protected:
    // Created anew for each test, so no setting carries over from one test to the next.
    std::shared_ptr<Label> label = std::make_shared<Label>();
};

TEST_F(LabelTest, DefaultsAreThePlatformsOwn) {
    EXPECT_FALSE(label->isUserInteractionEnabled());
    EXPECT_EQ(label->numberOfLines(), 1);
    EXPECT_EQ(label->font(), Font::systemFont(17));
    EXPECT_EQ(label->textColor(), Color::black());
    EXPECT_TRUE(label->backgroundColor().isClear());
    EXPECT_EQ(label->sizeThatFits({}), (Size{0, 0}));
}

TEST_F(LabelTest, FittingSizeIsTheMeasuredTextRoundedUp) {
    label->setText("有新的版本,请更新");
    label->setFont(Font::systemFont(14.5));

    const text::Extent measured = text::measure(label->paragraph(0));
    const Size fits = label->sizeThatFits({});

    EXPECT_GE(fits.width, measured.width);
    // The fitting size is the measured size rounded up, so it must stay below measured plus one: a
    // measured width of 120.3 may give 121 but not 122.
    EXPECT_LT(fits.width, measured.width + 1);
    EXPECT_GE(fits.height, measured.height);
    EXPECT_LT(fits.height, measured.height + 1);
}

TEST_F(LabelTest, OneLineIsCutWhileManyLinesWrap) {
    label->setText("一段很长的文字需要在较窄的宽度里换成好几行才能完整显示出来");
    const Size oneLine = label->sizeThatFits({100, 0});
    EXPECT_LE(oneLine.width, 100);

    label->setNumberOfLines(0);
    const Size wrapped = label->sizeThatFits({100, 0});
    EXPECT_LE(wrapped.width, 100);
    // Wrapping at width 100 must take at least three lines; the minus 3 leaves three points of
    // slack for rounding across those lines.
    EXPECT_GE(wrapped.height, 3 * oneLine.height - 3);
}

TEST_F(LabelTest, PlainTextForgetsTheColourRanges) {
    label->setText("您的风险类型为稳健型投资者");
    label->setColorRanges({{8, 3, 80 / 255.0, 140 / 255.0, 238 / 255.0, 1}});
    // The one range set on the text shows up as one colour run in the first paragraph.
    EXPECT_EQ(label->paragraph(0).colorRuns.size(), 1u);

    label->setText("其他");
    EXPECT_TRUE(label->colorRanges().empty());
}

TEST_F(LabelTest, HighlightedLabelShowsItsHighlightedColour) {
    label->setHighlightedTextColor(Color::rgb(80, 140, 238));
    EXPECT_EQ(label->currentTextColor(), Color::black());
    label->setHighlighted(true);
    EXPECT_EQ(label->currentTextColor(), Color::rgb(80, 140, 238));
}

}  // namespace
}  // namespace ui
