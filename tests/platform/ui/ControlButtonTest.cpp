/*
 * Tests Button's per-state titles, title colours and images, how it lays out its image and title,
 * and its hit testing. Each test runs in a shared environment fixture. The state tests are
 * parameterised: each case sets enabled, selected and highlighted, then expects the title that the
 * combination resolves to. A state with no title of its own falls back to the Normal one. The
 * layout tests check that the image sits directly left of the title, that both are centred
 * vertically, and that the alignment decides where the pair goes within the spare width.
 */
#include "platform/ui/Button.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include "tests/support/TestEnvironment.h"

namespace ui {
namespace {

// Only the width and height of the image matter to the tests. The local surface reference is
// released once the image has wrapped it.
std::shared_ptr<Image> solidImage(int width, int height) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    auto image = Image::fromSurface(surface);
    cairo_surface_destroy(surface);
    return image;
}

using ButtonTest = test::EnvironmentTest;

// The name becomes the suffix of the generated test name. The three flags are applied in the order
// enabled, selected, highlighted.
struct StateCase {
    const char* name;
    bool enabled;
    bool selected;
    bool highlighted;
    std::string title;
};

class ButtonStateTest : public ButtonTest, public ::testing::WithParamInterface<StateCase> {};

// Highlighted has no title of its own, so it shows the Normal title. When disabled and selected
// are both set, the Disabled title "(60s)" wins.
TEST_P(ButtonStateTest, ShowsTheTitleOfItsStateOrElseTheNormalOne) {
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setTitle("发送验证码", ControlState::Normal);
    button->setTitle("(60s)", ControlState::Disabled);
    button->setTitle("已选", ControlState::Selected);

    button->setEnabled(GetParam().enabled);
    button->setSelected(GetParam().selected);
    button->setHighlighted(GetParam().highlighted);

    EXPECT_EQ(button->currentTitle(), GetParam().title);
    // The label's text must follow the current title, not just the value returned by currentTitle.
    EXPECT_EQ(button->titleLabel()->text(), GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(
    States, ButtonStateTest,
    ::testing::Values(StateCase{"Normal", true, false, false, "发送验证码"},
                      StateCase{"Disabled", false, false, false, "(60s)"},
                      StateCase{"Selected", true, true, false, "已选"},
                      StateCase{"HighlightedFallsBackToNormal", true, false, true, "发送验证码"},
                      StateCase{"DisabledWinsOverSelected", false, true, false, "(60s)"},
                      StateCase{"BackToNormal", true, false, false, "发送验证码"}),
    [](const ::testing::TestParamInfo<StateCase>& info) { return std::string(info.param.name); });

TEST_F(ButtonTest, TitleForAStateWithoutOneIsTheNormalTitle) {
    auto button = Button::buttonWithType(ButtonType::Custom);
    // With no Normal title set, an unset state yields no title at all. Once Normal has one, every
    // unset state returns it.
    EXPECT_EQ(button->titleForState(ControlState::Selected), std::nullopt);
    button->setTitle("登录", ControlState::Normal);
    EXPECT_EQ(button->titleForState(ControlState::Selected), "登录");
}

TEST_F(ButtonTest, TitleColourDefaultsByTypeAndFollowsTheState) {
    auto custom = Button::buttonWithType(ButtonType::Custom);
    auto system = Button::buttonWithType(ButtonType::System);
    // The default title colour depends on the type: white for Custom and RGB 0, 122, 255 for
    // System.
    EXPECT_EQ(custom->currentTitleColor(), Color::white());
    EXPECT_EQ(system->currentTitleColor(), Color::rgb(0, 122, 255));

    custom->setTitleColor(Color::rgb(80, 140, 238), ControlState::Normal);
    custom->setTitleColor(Color::gray(0.5), ControlState::Disabled);
    custom->setEnabled(false);
    EXPECT_EQ(custom->titleLabel()->textColor(), Color::gray(0.5));
    custom->setEnabled(true);
    EXPECT_EQ(custom->titleLabel()->textColor(), Color::rgb(80, 140, 238));
}

// A System button's title colour follows the tint it inherits from its superview, until the button
// gets a tint of its own. After that, later changes to the parent's tint no longer reach it.
TEST_F(ButtonTest, SystemButtonTitleTakesTheInheritedTint) {
    auto bar = View::initWithFrame({0, 0, 375, 64});
    auto right = Button::buttonWithType(ButtonType::System);
    right->setTitle("保存", ControlState::Normal);
    bar->addSubview(right);

    bar->setTintColor(Color::white());
    EXPECT_EQ(right->titleLabel()->textColor(), Color::white());

    right->setTintColor(Color::black());
    EXPECT_EQ(right->titleLabel()->textColor(), Color::black());
    bar->setTintColor(Color::rgb(1, 2, 3));
    EXPECT_EQ(right->titleLabel()->textColor(), Color::black());
}

TEST_F(ButtonTest, SelectedImageReplacesTheNormalOne) {
    auto like = Button::buttonWithType(ButtonType::System);
    auto normal = solidImage(20, 20);
    auto selected = solidImage(22, 22);
    like->setImage(normal, ControlState::Normal);
    like->setImage(selected, ControlState::Selected);

    EXPECT_EQ(like->imageView()->image(), normal);
    like->setSelected(true);
    EXPECT_EQ(like->imageView()->image(), selected);
    EXPECT_EQ(like->currentImage(), selected);
}

struct AlignmentCase {
    const char* name;
    ContentHorizontalAlignment alignment;
    // This is the fraction of the spare width placed left of the pair: 0.5 for center, 0 for left
    // and 1 for right. For example, with 100 points spare, centring puts the image at x 50.
    double shareOfSpareRoomOnTheLeft;
};

class ButtonLayoutTest : public ButtonTest, public ::testing::WithParamInterface<AlignmentCase> {};

TEST_P(ButtonLayoutTest, ImageSitsLeftOfTheTitleAndThePairIsPlacedByTheAlignment) {
    auto button = Button::buttonWithType(ButtonType::System);
    button->setFrame({0, 0, 200, 49});
    button->setImage(solidImage(20, 16), ControlState::Normal);
    button->setTitle("分享", ControlState::Normal);
    button->titleLabel()->setFont(Font::systemFont(12));
    button->setContentHorizontalAlignment(GetParam().alignment);

    button->layoutIfNeeded();

    const Rect image = button->imageView()->frame();
    const Rect title = button->titleLabel()->frame();
    // The title keeps its natural fitted size, so the spare width is 200 minus 20 for the image
    // minus that width.
    const Size titleSize = button->titleLabel()->sizeThatFits({});
    EXPECT_EQ(title.size(), titleSize);
    EXPECT_EQ(image.size(), (Size{20, 16}));
    EXPECT_DOUBLE_EQ(image.maxX(), title.minX());
    // The frame is 49 high, so its vertical centre is 24.5.
    EXPECT_DOUBLE_EQ(image.midY(), 24.5);
    EXPECT_DOUBLE_EQ(title.midY(), 24.5);
    const double spareRoom = 200 - (20 + titleSize.width);
    EXPECT_DOUBLE_EQ(image.minX(), spareRoom * GetParam().shareOfSpareRoomOnTheLeft);
}

INSTANTIATE_TEST_SUITE_P(
    Alignments, ButtonLayoutTest,
    ::testing::Values(AlignmentCase{"Center", ContentHorizontalAlignment::Center, 0.5},
                      AlignmentCase{"Left", ContentHorizontalAlignment::Left, 0},
                      AlignmentCase{"Right", ContentHorizontalAlignment::Right, 1}),
    [](const ::testing::TestParamInfo<AlignmentCase>& info) {
        return std::string(info.param.name);
    });

// The 20 by 40 image is shrunk to 20 by 20 to fit the 20-point height. The title then gets the
// remaining 60 - 20 = 40 points, starting at x 20, however long the text is.
TEST_F(ButtonTest, LongTitleIsCutToTheRoomBesideTheImage) {
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setFrame({0, 0, 60, 20});
    button->setImage(solidImage(20, 40), ControlState::Normal);
    button->setTitle("一个很长很长的按钮标题", ControlState::Normal);

    button->layoutIfNeeded();

    EXPECT_EQ(button->imageView()->frame(), (Rect{0, 0, 20, 20}));
    EXPECT_DOUBLE_EQ(button->titleLabel()->frame().minX(), 20);
    EXPECT_DOUBLE_EQ(button->titleLabel()->frame().width, 40);
}

TEST_F(ButtonTest, PartsAreRealSubviewsThatTouchesPassThrough) {
    // Made with the constructor rather than buttonWithType, so this also covers a directly
    // constructed button.
    auto button = std::make_shared<Button>(ButtonType::Custom);
    auto parent = View::initWithFrame({0, 0, 100, 100});
    parent->addSubview(button);
    button->setFrame({0, 0, 100, 40});
    button->setTitle("关闭", ControlState::Normal);
    button->layoutIfNeeded();

    EXPECT_EQ(button->subviews().size(), 2u);
    EXPECT_EQ(button->titleLabel()->superview(), button);
    // A hit at the label's centre resolves to the button, so the label does not take the touch.
    EXPECT_EQ(button->hitTest(button->titleLabel()->frame().center()), button);
}

}  // namespace
}  // namespace ui
