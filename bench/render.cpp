// Rendering one full phone screen of about forty views at 2 pixels per point: the cost of every
// screenshot the driver takes; and one frame halfway through a push, with two such screens
// sliding: the cost of each frame the window draws while a screen slides in.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/core/RunLoop.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace {

// The one accent colour, shared by the title bar, each row's like button (title and border) and
// the selected tab's title.
const ui::Color kThemeBlue = ui::Color::rgb(80, 140, 238);

// The news picture: a 120 by 90 ARGB32 surface painted with a diagonal orange-to-blue gradient,
// made once per screen and handed to all four rows' image views.
std::shared_ptr<ui::Image> pictureImage() {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 120, 90);
    cairo_t* cr = cairo_create(surface);
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 120, 90);
    cairo_pattern_add_color_stop_rgb(gradient, 0, 0.9, 0.5, 0.2);
    cairo_pattern_add_color_stop_rgb(gradient, 1, 0.2, 0.4, 0.9);
    cairo_set_source(cr, gradient);
    cairo_paint(cr);
    cairo_pattern_destroy(gradient);
    // The pattern and context go before the surface is wrapped; the surface's own reference is
    // dropped only after ui::Image::fromSurface has been given it.
    cairo_destroy(cr);
    auto image = ui::Image::fromSurface(surface);
    cairo_surface_destroy(surface);
    return image;
}

// Each text in the screen goes through this, so all labels use the system font at the given point
// size.
std::shared_ptr<ui::Label> label(const std::string& text, const ui::Rect& frame, double size,
                                 const ui::Color& color) {
    auto view = ui::Label::initWithFrame(frame);
    view->setText(text);
    view->setFont(ui::Font::systemFont(size));
    view->setTextColor(color);
    return view;
}

// A title bar, a form, a list of news rows with pictures and a tab bar: 40-odd views.
std::shared_ptr<ui::View> screenContent() {
    // 375 by 667 points; at the scale of 2 used below, that is a 750 by 1334 pixel screen.
    auto root = ui::View::initWithFrame({0, 0, 375, 667});
    root->setBackgroundColor(ui::Color::rgb(248, 248, 248));

    auto bar = ui::View::initWithFrame({0, 0, 375, 64});
    bar->setBackgroundColor(kThemeBlue);
    // An x of 87.5 centres the 200-point-wide title: (375 - 200) / 2.
    auto title = label("行业资讯", {87.5, 27, 200, 20}, 17, ui::Color::white());
    title->setTextAlignment(text::Alignment::Center);
    bar->addSubview(title);
    root->addSubview(bar);

    auto field = std::make_shared<ui::TextField>();
    field->setFrame({20, 74, 335, 30});
    field->setPlaceholder("请输入手机号码");
    field->setBackgroundColor(ui::Color::white());
    root->addSubview(field);

    auto picture = pictureImage();
    for (int row = 0; row < 4; ++row) {
        // Rows start 10 points below the field, which ends at 104, and step by 92 (90 high plus a
        // 2-point gap), so the fourth ends at 114 + 3 * 92 + 90 = 480, clear of the tab bar.
        auto cell = ui::View::initWithFrame({0, 114.0 + row * 92, 375, 90});
        cell->setBackgroundColor(ui::Color::white());
        auto image = ui::ImageView::initWithImage(picture);
        image->setFrame({12, 10, 100, 70});
        image->layer().setCornerRadius(4);
        image->setClipsToBounds(true);
        cell->addSubview(image);
        auto headline = label("资本市场周报：新能源板块持续走强，机构看好下半年行情",
                              {122, 8, 240, 44}, 15, ui::Color::black());
        headline->setNumberOfLines(2);
        cell->addSubview(headline);
        cell->addSubview(label("2017-06-0" + std::to_string(row + 1), {122, 58, 120, 16}, 12,
                               ui::Color::rgb(128, 128, 128)));
        auto like = ui::Button::buttonWithType(ui::ButtonType::Custom);
        like->setFrame({300, 56, 60, 22});
        like->setTitle("赞 12", ui::ControlState::Normal);
        like->setTitleColor(kThemeBlue, ui::ControlState::Normal);
        like->layer().setBorderWidth(1);
        like->layer().setBorderColor(kThemeBlue);
        // A radius of 11 is half the button's 22-point height, which rounds both ends fully.
        like->layer().setCornerRadius(11);
        cell->addSubview(like);
        root->addSubview(cell);
    }

    // 618 is 667 - 49, which puts the bar flush with the bottom edge.
    auto tabBar = ui::View::initWithFrame({0, 618, 375, 49});
    tabBar->setBackgroundColor(ui::Color::rgb(250, 250, 250));
    const char* tabs[] = {"首页", "学院", "产品", "我的"};
    for (int tab = 0; tab < 4; ++tab) {
        auto item = ui::Button::buttonWithType(ui::ButtonType::Custom);
        // Four tabs of 375 / 4 = 93.75 points fill the width exactly.
        item->setFrame({tab * 93.75, 0, 93.75, 49});
        item->setTitle(tabs[tab], ui::ControlState::Normal);
        item->setTitleColor(tab == 0 ? kThemeBlue : ui::Color::gray(0.5), ui::ControlState::Normal);
        item->titleLabel()->setFont(ui::Font::systemFont(11));
        tabBar->addSubview(item);
    }
    root->addSubview(tabBar);
    return root;
}

std::shared_ptr<ui::Window> fullScreen() {
    auto window = std::make_shared<ui::Window>(ui::Rect{0, 0, 375, 667});
    window->setBackgroundColor(ui::Color::white());
    window->makeKeyAndVisible();
    window->addSubview(screenContent());
    return window;
}

// screenContent builds new views on every call, so the root and pushed controllers each get their
// own copy of the same screen.
class ContentScreen : public ui::ViewController {
  public:
    void loadView() override { setView(screenContent()); }
};

void BM_RenderFullScreen(benchmark::State& state) {
    auto window = fullScreen();
    // Lays out and warms the font caches once; a snapshot can be asked for to look at.
    auto first = render::renderWindow(*window, 2);
    // The snapshot is written only when the variable names a path, and outside the timed loop.
    if (const char* png = std::getenv("VANTORO_BENCH_RENDER_PNG")) first.writePng(png);
    for (auto _ : state) {
        // A new bitmap every iteration; touching its pixel data keeps the render from being
        // optimised away.
        render::Bitmap bitmap = render::renderWindow(*window, 2);
        benchmark::DoNotOptimize(bitmap.argb.data());
    }
}
BENCHMARK(BM_RenderFullScreen)->Unit(benchmark::kMillisecond);

void BM_RenderFrameDuringPush(benchmark::State& state) {
    auto& loop = ns::RunLoop::main();
    // With a manual clock starting at 0, the animation's progress depends only on the advance
    // calls below, not on how long setup takes.
    loop.useManualClock(0);
    auto window = std::make_shared<ui::Window>(ui::Rect{0, 0, 375, 667});
    auto navigation =
        ui::NavigationController::initWithRootViewController(std::make_shared<ContentScreen>());
    // With the navigation bar hidden, the frame holds only the two content screens.
    navigation->setNavigationBarHidden(true, false);
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    navigation->pushViewController(std::make_shared<ContentScreen>(), true);
    // Halfway: both screens on screen, the title bar's contents fading.
    loop.advance(0.175);
    auto first = render::renderWindow(*window, 2);
    if (const char* png = std::getenv("VANTORO_BENCH_PUSH_PNG")) first.writePng(png);
    for (auto _ : state) {
        render::Bitmap bitmap = render::renderWindow(*window, 2);
        benchmark::DoNotOptimize(bitmap.argb.data());
    }
    // The window and controller are released first; then advancing the clock a further second lets
    // whatever the push still has scheduled on the main loop run out before the next benchmark
    // uses that loop.
    window.reset();
    navigation.reset();
    loop.advance(1);
}
BENCHMARK(BM_RenderFrameDuringPush)->Unit(benchmark::kMillisecond);

}  // namespace
