// The insertion point of an edited field as a person sees it: a caret in the tint colour after
// the typed text, moved by the arrow keys, blinking on the main loop's clock.

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/RunLoop.h"
#include "platform/render/Renderer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "tests/platform/render/BitmapTesting.h"
#include "tests/support/TestEnvironment.h"

namespace {

using render::testing::findInk;
using render::testing::isDark;
using ui::Color;

const Color kTint = Color::rgb(255, 0, 128);

bool isTint(const Color& c) {
    return render::testing::near(c, kTint, 0.05);
}

class CaretDrawing : public test::EnvironmentTest {
  protected:
    CaretDrawing() {
        window->setBackgroundColor(Color::white());
        window->setTintColor(kTint);
        field->setFrame({10, 30, 180, 40});
        window->addSubview(field);
        window->makeKeyAndVisible();
    }

    render::testing::Ink caret() {
        return findInk(render::renderView(*window, 2), {0, 0, 200, 100}, isTint);
    }
    render::testing::Ink text() {
        return findInk(render::renderView(*window, 2), {0, 0, 200, 100}, isDark);
    }

    std::shared_ptr<ui::Window> window = ui::Window::initWithFrame({0, 0, 200, 100});
    std::shared_ptr<ui::TextField> field = std::make_shared<ui::TextField>();
};

TEST_F(CaretDrawing, AnEditedFieldShowsItsCaretAfterTheTypedTextInTheTint) {
    field->setPlaceholder("请输入手机号码");
    EXPECT_FALSE(caret().any());

    ASSERT_TRUE(field->becomeFirstResponder());
    // Empty: at the start of the line, over the placeholder, as tall as a line of the font.
    auto atStart = caret();
    ASSERT_TRUE(atStart.any());
    EXPECT_NEAR(atStart.box.minX(), 10, 1);
    EXPECT_NEAR(atStart.box.midY(), 50, 2);
    EXPECT_GT(atStart.box.height, 15);

    field->userInsertText("138");
    const auto typed = text();
    const auto afterText = caret();
    ASSERT_TRUE(afterText.any());
    EXPECT_GE(afterText.box.minX(), typed.box.maxX() - 1);
    EXPECT_LE(afterText.box.minX(), typed.box.maxX() + 3);

    // A field that ends editing, or that is not in a window, shows none.
    ASSERT_TRUE(field->resignFirstResponder());
    EXPECT_FALSE(caret().any());
}

TEST_F(CaretDrawing, ArrowsMoveTheCaretAndTypingGoesInWhereItStands) {
    ASSERT_TRUE(field->becomeFirstResponder());
    field->userInsertText("1😀9");
    const double atEnd = caret().box.minX();

    EXPECT_TRUE(field->userMoveInsertionPoint(-1));
    EXPECT_EQ(field->insertionPoint(), 3u);  // before the "9", after the pair
    EXPECT_TRUE(field->userMoveInsertionPoint(-1));
    EXPECT_EQ(field->insertionPoint(), 1u);  // the pair is passed whole
    const double inside = caret().box.minX();
    EXPECT_LT(inside, atEnd - 5);

    field->userInsertText("2");
    EXPECT_EQ(field->text(), "12😀9");
    field->userDeleteBackward();
    field->userDeleteBackward();
    EXPECT_EQ(field->text(), "😀9");
    EXPECT_FALSE(field->userMoveInsertionPoint(-1));
    EXPECT_TRUE(field->userMoveInsertionPoint(5));
    EXPECT_EQ(field->insertionPoint(), 3u);
    EXPECT_NEAR(caret().box.minX(), text().box.maxX(), 3);
}

TEST_F(CaretDrawing, TheCaretBlinksOnTheMainLoopsClockAndShowsAtOnceAfterAChange) {
    ASSERT_TRUE(field->becomeFirstResponder());
    auto& loop = ns::RunLoop::main();
    EXPECT_TRUE(caret().any());
    loop.advance(ui::TextField::kCaretBlinkInterval);
    EXPECT_FALSE(caret().any());
    loop.advance(ui::TextField::kCaretBlinkInterval);
    EXPECT_TRUE(caret().any());
    loop.advance(ui::TextField::kCaretBlinkInterval);
    EXPECT_FALSE(caret().any());
    field->userInsertText("1");
    EXPECT_TRUE(caret().any());

    // Leaving editing stops the blinking: nothing is left on the clock.
    ASSERT_TRUE(field->resignFirstResponder());
    EXPECT_EQ(loop.outstanding().timers, 0u);
}

}  // namespace
