// A sign-in-like screen built by hand, rendered as the driver renders screenshots, and checked
// by what a user would see. The PNGs land in the build tree for a look by eye.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/core/RunLoop.h"
#include "platform/render/Renderer.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/platform/render/BitmapTesting.h"
#include "tests/support/TestEnvironment.h"

namespace {

using render::testing::findInk;
using render::testing::IsColor;
using render::testing::isDark;
using render::testing::isLight;
using ui::Color;
using ui::Rect;

// Shared by the title bar and the button, so both are checked against one colour.
const Color kThemeBlue = Color::rgb(80, 140, 238);
using render::testing::kPlaceholderGray;
const Rect kScreen{0, 0, 375, 667};
const Rect kTitleBar{0, 0, 375, 64};
// Centred on the screen, since 87.5 + 200 / 2 = 187.5 is kScreen's midX, which the title's ink is
// later checked against.
const Rect kTitle{87.5, 27, 200, 20};
const Rect kGreeting{20, 90, 200, 24};
const Rect kField{20, 140, 335, 30};
const Rect kButton{41, 200, 292, 47};

class SampleScreen : public ui::ViewController {
  public:
    // Builds the view tree once the controller's view loads: a blue bar with a centred white
    // title, a greeting label, a text field showing only its placeholder, and a blue button with
    // rounded, clipped corners. Each piece lies in one of the fixed rects above, which the tests
    // read back as the expected places of its ink.
    void viewDidLoad() override {
        view()->setBackgroundColor(Color::white());

        auto bar = ui::View::initWithFrame(kTitleBar);
        bar->setBackgroundColor(kThemeBlue);
        auto title = ui::Label::initWithFrame(kTitle);
        title->setText("登录");
        title->setTextColor(Color::white());
        title->setTextAlignment(text::Alignment::Center);
        bar->addSubview(title);
        view()->addSubview(bar);

        auto greeting = ui::Label::initWithFrame(kGreeting);
        greeting->setText("欢迎使用 Vantoro");
        view()->addSubview(greeting);

        auto field = ui::TextField::initWithFrame(kField);
        field->setPlaceholder("请输入手机号码");
        view()->addSubview(field);

        auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        button->setFrame(kButton);
        button->setBackgroundColor(kThemeBlue);
        // With clipsToBounds, the 5-point radius cuts the corners, so a pixel 0.2 points inside
        // the button's top-left corner shows the white screen.
        button->layer().setCornerRadius(5);
        button->setClipsToBounds(true);
        button->setTitle("登录", ui::ControlState::Normal);
        button->setTitleColor(Color::white(), ui::ControlState::Normal);
        button->titleLabel()->setFont(ui::Font::systemFont(16));
        view()->addSubview(button);
    }
};

// What the tests expect a colour to become under the message box's dimming: each channel scaled to
// 60% and fully opaque, so white gives 0.6 grey.
Color dimmed(const Color& c) {
    return {c.r * 0.6, c.g * 0.6, c.b * 0.6, 1};
}

class SampleScreenTest : public test::EnvironmentTest {
  protected:
    void SetUp() override {
        // The window spans kScreen, 375 × 667 points, which at the scale of 2 used by every render
        // gives the 750 × 1334 bitmap checked in the first test.
        window = std::make_shared<ui::Window>(kScreen);
        window->makeKeyAndVisible();
        window->setRootViewController(screen);
    }
    // How long a message box takes to fade in or out.
    static constexpr double kFade = 0.3;

    // Presents an animated alert with an empty title and a fixed message over the sample screen.
    // It then moves the main run loop's clock by kFade, so the returned box is fully faded in
    // before anything renders it.
    std::shared_ptr<ui::AlertController> showMessageBox() {
        auto box = ui::AlertController::alertControllerWithTitle("", "请输入正确的手机号",
                                                                 ui::AlertController::Style::Alert);
        screen->presentViewController(box, true);
        // Past its fade-in.
        ns::RunLoop::main().advance(kFade);
        return box;
    }

    // Renders at scale 2 and writes the PNG under the build's render output directory. A failed
    // write fails the test, but the bitmap is still returned and checked.
    render::Bitmap renderAndSave(const std::string& name) {
        auto bitmap = render::renderWindow(*window, 2);
        EXPECT_TRUE(bitmap.writePng(std::filesystem::path(VANTORO_RENDER_OUTPUT_DIR) / name));
        return bitmap;
    }

    std::shared_ptr<SampleScreen> screen = std::make_shared<SampleScreen>();
    std::shared_ptr<ui::Window> window;
};

TEST_F(SampleScreenTest, TitleBarIsThemeBlueWithItsWhiteTitleCentred) {
    auto bitmap = renderAndSave("sample-screen.png");
    EXPECT_EQ(bitmap.width, 750);
    EXPECT_EQ(bitmap.height, 1334);
    // Samples take point coordinates, like the frames: (2, 2) and (372, 62) lie just inside the
    // bar's top-left and bottom-right corners.
    EXPECT_THAT(bitmap.pixel(2, 2), IsColor(kThemeBlue));
    EXPECT_THAT(bitmap.pixel(372, 62), IsColor(kThemeBlue));
    EXPECT_THAT(bitmap.pixel(2, 64.5), IsColor(Color::white()));  // the bar ends at 64

    // Light ink within the bar is the white title. Its box must be centred on x 187.5 within 1.5
    // points and stay within a point of the title label's 27 to 47 band.
    auto title = findInk(bitmap, kTitleBar, isLight);
    ASSERT_TRUE(title.any());
    EXPECT_NEAR(title.box.midX(), kTitle.midX(), 1.5);
    EXPECT_GE(title.box.minY(), kTitle.minY() - 1);
    EXPECT_LE(title.box.maxY(), kTitle.maxY() + 1);
}

TEST_F(SampleScreenTest, FormShowsDarkLabelTextGreyPlaceholderAndBlueButton) {
    auto bitmap = render::renderWindow(*window, 2);
    // Everything below the bar, y 64 to 667, so the bar's white title never counts as ink here.
    Rect form{0, kTitleBar.maxY(), 375, 667 - kTitleBar.maxY()};

    EXPECT_THAT(bitmap.pixel(5, 300), IsColor(Color::white()));
    EXPECT_THAT(bitmap.pixel(370, 600), IsColor(Color::white()));

    // The label's text is the only dark ink on the screen.
    auto dark = findInk(bitmap, form, isDark);
    ASSERT_TRUE(dark.any());
    EXPECT_GE(dark.box.minX(), kGreeting.minX());
    EXPECT_GE(dark.box.minY(), kGreeting.minY());
    EXPECT_LE(dark.box.maxX(), kGreeting.maxX());
    EXPECT_LE(dark.box.maxY(), kGreeting.maxY());
    // Over 100 points wide, so more than a fragment of the greeting is drawn.
    EXPECT_GT(dark.box.width, 100);

    auto placeholder = findInk(bitmap, form, [](const Color& c) {
        // Only pixels within 0.008 of the placeholder grey count, so the grey edges of dark
        // strokes are not taken for placeholder text.
        return render::testing::near(c, kPlaceholderGray, 0.008);
    });
    ASSERT_TRUE(placeholder.any());
    EXPECT_GE(placeholder.box.minX(), kField.minX());
    EXPECT_GE(placeholder.box.minY(), kField.minY());
    EXPECT_LE(placeholder.box.maxY(), kField.maxY());

    EXPECT_THAT(bitmap.pixel(kButton.x + 3, kButton.midY()), IsColor(kThemeBlue));
    EXPECT_THAT(bitmap.pixel(kButton.x + 0.2, kButton.y + 0.2), IsColor(Color::white()));
    auto buttonTitle = findInk(bitmap, kButton, isLight);
    ASSERT_TRUE(buttonTitle.any());
    EXPECT_NEAR(buttonTitle.box.midX(), kButton.midX(), 1.5);
    EXPECT_NEAR(buttonTitle.box.midY(), kButton.midY(), 2);
}

TEST_F(SampleScreenTest, MessageBoxDimsTheScreenUnderAWhiteCardWithItsText) {
    auto box = showMessageBox();
    auto bitmap = renderAndSave("sample-screen-alert.png");

    // Everything outside the card is under the dim, so the bar, the background and the button all
    // come out at 60% of their colour.
    EXPECT_THAT(bitmap.pixel(2, 2), IsColor(dimmed(kThemeBlue)));
    EXPECT_THAT(bitmap.pixel(5, 300), IsColor(dimmed(Color::white())));
    EXPECT_THAT(bitmap.pixel(kButton.x + 3, kButton.midY()), IsColor(dimmed(kThemeBlue)));

    ASSERT_TRUE(box->cardView());
    // The card's bounds are converted into screen coordinates, the space the bitmap is sampled in.
    // Its middle must sit within a point of the screen's (187.5, 333.5).
    const Rect card = box->cardView()->convertRectToView(box->cardView()->bounds(), nullptr);
    EXPECT_NEAR(card.midX(), kScreen.midX(), 1);
    EXPECT_NEAR(card.midY(), kScreen.midY(), 1);
    EXPECT_THAT(bitmap.pixel(card.x + 15, card.midY()), IsColor(Color::white()));
    // Dark ink inside the card is the message. It must be centred in the card and not run past its
    // sides.
    auto message = findInk(bitmap, card, isDark);
    ASSERT_TRUE(message.any());
    EXPECT_NEAR(message.box.midX(), card.midX(), 2);
    EXPECT_GE(message.box.minX(), card.minX());
    EXPECT_LE(message.box.maxX(), card.maxX());
}

TEST_F(SampleScreenTest, ClosedMessageBoxLeavesTheScreenAsItWas) {
    auto before = render::renderWindow(*window, 2);
    auto box = showMessageBox();
    // Compares the raw ARGB buffers, so any pixel the box changes makes the renders differ.
    ASSERT_NE(render::renderWindow(*window, 2).argb, before.argb);
    box->dismissViewController(true);
    // Lets the dismissal start without moving the clock, so the box is caught partway through its
    // fade-out.
    ns::RunLoop::main().runPending();
    // It fades out, and then nothing of it is left.
    EXPECT_NE(render::renderWindow(*window, 2).argb, before.argb);
    ns::RunLoop::main().advance(kFade);
    // After kFade more seconds, the renders match byte for byte, so no dim layer or card is left
    // behind.
    EXPECT_EQ(render::renderWindow(*window, 2).argb, before.argb);
}

}  // namespace
