/*
 * Tests Carousel, a paging view that shows images or text lines one item at a time, advances every
 * 6 s on the main run loop while it is in a window, and loops from the last item back to the
 * first. The fixture's window hosts each carousel, built either as a horizontal image banner with
 * a placeholder or as a vertical text-only ticker, then added and laid out by onScreen. The tests
 * expect at most three pages to be made: the item on show and its neighbours, with the last item
 * before the first. Tests read the content offset, the pages' labels or loading addresses, the
 * dots and the delegate's reports, and check that all name the same item. Further tests cover
 * dragging, taps, edges without the loop, and image loading through ImageCache and a fixture
 * server.
 */
#include "platform/ui/Carousel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageViewWebImage.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TouchDispatch.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/ImageTesting.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/HeldReplies.h"
#include "tests/support/TestEnvironment.h"

namespace ui {
namespace {

ns::RunLoop& loop() {
    // The main run loop, whose clock the tests move by hand with advance.
    return ns::RunLoop::main();
}

// Records each tapped index and each index scrolled to, in order, for comparison with expected
// sequences.
class Reports : public CarouselDelegate {
  public:
    void didSelectItemAtIndex(const std::shared_ptr<Carousel>&, int index) override {
        taps.push_back(index);
    }
    void didScrollToIndex(const std::shared_ptr<Carousel>&, int index) override {
        shown.push_back(index);
    }
    std::vector<int> taps;
    std::vector<int> shown;
};

class CarouselTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window = std::make_shared<Window>();
        window->makeKeyAndVisible();
        root = std::make_shared<ViewController>();
        window->setRootViewController(root);
    }
    void TearDown() override {
        // Image loads the test gave up on; the carousels go with the window.
        ImageCache::shared().reset();
        window.reset();
    }

    std::shared_ptr<Carousel> banner(int items) {
        // reports is the delegate and placeholder the background image; the items are named
        // banner0, banner1 and so on.
        auto carousel = Carousel::initWithFrame({0, 0, 375, 190}, reports, placeholder);
        std::vector<std::string> names;
        for (int i = 0; i < items; ++i)
            names.push_back("banner" + std::to_string(i));
        carousel->setLocalizationImageNamesGroup(names);
        return carousel;
    }
    std::shared_ptr<Carousel> ticker(std::vector<std::string> titles) {
        // The delegate is set after init here, unlike the banner; titles are black 14-point text
        // on a clear background.
        auto carousel = Carousel::initWithFrame({33.5, 10, 281.5, 20});
        carousel->setDelegate(reports);
        carousel->setTitleLabelBackgroundColor(Color::clear());
        carousel->setTitleLabelTextColor(Color::black());
        carousel->setTitleLabelTextFont(Font::systemFont(14));
        carousel->setScrollDirection(CarouselScrollDirection::Vertical);
        carousel->setOnlyDisplayText(true);
        carousel->setTitlesGroup(std::move(titles));
        return carousel;
    }
    std::shared_ptr<Carousel> onScreen(std::shared_ptr<Carousel> carousel) {
        // Being in a window starts the timer when there is more than one item; the layout gives
        // the pages their frames.
        root->view()->addSubview(carousel);
        window->layoutIfNeeded();
        return carousel;
    }
    // The offset along the carousel's axis at which the page showing `item` rests, between
    // the loop copies.
    static Point restingOffset(const Carousel& carousel, int item) {
        const Rect box = carousel.bounds();
        // item + 1 pages along: item 2 rests at x 3 × 375 = 1125 in a banner and at y 3 × 20 = 60
        // in a ticker.
        const double page = item + 1;
        return carousel.scrollDirection() == CarouselScrollDirection::Vertical
                   ? Point{0, page * box.height}
                   : Point{page * box.width, 0};
    }

    ::test::Environment environment;
    std::shared_ptr<Window> window;
    std::shared_ptr<ViewController> root;
    std::shared_ptr<Reports> reports = std::make_shared<Reports>();
    // A 2 × 1 PNG, compared by pointer to show that the placeholder is on show.
    std::shared_ptr<Image> placeholder = Image::fromPngData(uitest::pngBytes(2, 1));
};

// Banner and ticker advance alike: every 6.0 s, forward, from the last item to the first.
class CarouselAdvanceTest : public CarouselTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CarouselAdvanceTest, AdvancesEverySixSecondsAndLoopsFromTheLastToTheFirst) {
    const bool textOnly = GetParam();
    auto carousel = onScreen(textOnly ? ticker({"一", "二", "三"}) : banner(3));
    EXPECT_EQ(carousel->currentIndex(), 0);
    EXPECT_EQ(carousel->scrollView()->contentOffset(), restingOffset(*carousel, 0));

    // Nothing at 5.9 s. The first step's 0.1 reaches 6.0 s and each later step adds 6 s, giving
    // items 1 and 2, then 0 across the seam, then 1.
    loop().advance(5.9);
    EXPECT_EQ(carousel->currentIndex(), 0);
    const std::vector<int> expected{1, 2, 0, 1};
    for (size_t step = 0; step < expected.size(); ++step) {
        loop().advance(step == 0 ? 0.1 : 6.0);
        EXPECT_EQ(carousel->currentIndex(), expected[step]) << "after step " << step;
        EXPECT_EQ(carousel->scrollView()->contentOffset(),
                  restingOffset(*carousel, expected[step]));
    }
    // Every automatic advance is reported, the wrap to 0 included.
    EXPECT_EQ(reports->shown, expected);
    EXPECT_EQ(carousel->pageControl()->currentPage(), 1);
}

INSTANTIATE_TEST_SUITE_P(BannerAndTicker, CarouselAdvanceTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Ticker" : "Banner"; });

TEST_F(CarouselTest, AdvancesOnlyWhileInAWindow) {
    auto carousel = banner(3);
    loop().advance(20);
    EXPECT_EQ(carousel->currentIndex(), 0);
    // Outside a window the timer never runs, however far the loop advances.
    EXPECT_FALSE(carousel->isAutoScrolling());

    onScreen(carousel);
    EXPECT_TRUE(carousel->isAutoScrolling());
    loop().advance(6);
    EXPECT_EQ(carousel->currentIndex(), 1);

    carousel->removeFromSuperview();
    // Leaving the window stops the timer at once, and the index stays at 1.
    EXPECT_FALSE(carousel->isAutoScrolling());
    loop().advance(20);
    EXPECT_EQ(carousel->currentIndex(), 1);
}

TEST_F(CarouselTest, StopsWhenItsWindowGoesWhileSomethingElseHoldsIt) {
    auto carousel = onScreen(banner(3));
    auto holder = View::initWithFrame({});
    // Moves the carousel into a holder that the test keeps, so the carousel outlives the screen.
    holder->addSubview(carousel);
    root->view()->addSubview(holder);
    ASSERT_TRUE(carousel->isAutoScrolling());

    // The screen and its window go; only this test still holds the holder.
    root.reset();
    // The application also holds the key window, so it is reset before the test drops its own
    // pointer; the carousel then has no window and must stop.
    Application::shared().resetForTesting();
    window.reset();
    EXPECT_EQ(carousel->window(), nullptr);
    EXPECT_FALSE(carousel->isAutoScrolling());
    loop().advance(20);
    // The index stays 0 because the loop never advanced while the carousel was in a window.
    EXPECT_EQ(carousel->currentIndex(), 0);
}

TEST_F(CarouselTest, TheNumberOfItemsDecidesPagesDotsScrollingAndThePlaceholder) {
    struct Case {
        int items;
        size_t pages;  // made: the one on show and its neighbours, loop copies included
        bool placeholderShown;
        bool dotsShown;
        bool scrolls;
    };
    // No items gives no pages and only the placeholder; one item gives one page with no dots and
    // no scrolling; three items give three pages, dots and the timer.
    const Case cases[] = {
        {0, 0, true, false, false},
        {1, 1, false, false, false},
        {3, 3, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.items) + " items");
        auto carousel = onScreen(banner(c.items));
        EXPECT_EQ(carousel->pageViews().size(), c.pages);
        EXPECT_EQ(!carousel->backgroundImageView()->isHidden(), c.placeholderShown);
        EXPECT_EQ(carousel->backgroundImageView()->image(), placeholder);
        EXPECT_EQ(!carousel->pageControl()->isHidden(), c.dotsShown);
        EXPECT_EQ(carousel->scrollView()->isScrollEnabled(), c.scrolls);
        EXPECT_EQ(carousel->isAutoScrolling(), c.scrolls);
        // 12 s is two advances, so a scrolling carousel stands at item 2.
        loop().advance(12);
        EXPECT_EQ(carousel->currentIndex(), c.items > 1 ? 2 : 0);
        // Removed so that it stops and leaves the root view before the next case.
        carousel->removeFromSuperview();
    }
}

TEST_F(CarouselTest, TheSameListAgainKeepsThePageOnShowAndANewListStartsAtItsFirst) {
    auto carousel = onScreen(banner(3));
    loop().advance(12);
    const auto pages = carousel->pageViews();
    // An equal list changes nothing: the same item and the same page views.
    carousel->setLocalizationImageNamesGroup({"banner0", "banner1", "banner2"});
    EXPECT_EQ(carousel->currentIndex(), 2);
    EXPECT_EQ(carousel->pageViews(), pages);

    // A different list, even a prefix of the old one, starts over at item 0.
    carousel->setLocalizationImageNamesGroup({"banner0", "banner1"});
    EXPECT_EQ(carousel->currentIndex(), 0);
    EXPECT_EQ(carousel->scrollView()->contentOffset(), restingOffset(*carousel, 0));
    EXPECT_EQ(carousel->pageControl()->numberOfPages(), 2);
}

TEST_F(CarouselTest, ImagePagesShowThePlaceholderUntilTheirImageArrives) {
    auto carousel = Carousel::initWithFrame({0, 0, 375, 190}, reports, placeholder);
    // Nothing listens there: the loads fail and the placeholder stays.
    carousel->setImageURLStringsGroup({"http://127.0.0.1:1/a.png", "http://127.0.0.1:1/b.png"});
    onScreen(carousel);
    // Two images still make three pages: the item on show with a neighbour on each side.
    ASSERT_EQ(carousel->pageViews().size(), 3u);
    for (const auto& page : carousel->pageViews()) {
        EXPECT_EQ(std::static_pointer_cast<ImageView>(page)->image(), placeholder);
    }
    // Waits up to 10 for every load to fail; the placeholder must still be there afterwards.
    ASSERT_TRUE(loop().waitUntil([] { return ImageCache::shared().pendingLoadCount() == 0; }, 10));
    for (const auto& page : carousel->pageViews()) {
        EXPECT_EQ(std::static_pointer_cast<ImageView>(page)->image(), placeholder);
    }
}

// The pages' addresses in scroll order; "" for a page that loads nothing.
std::vector<std::string> loadingAddresses(const Carousel& carousel) {
    std::vector<std::string> addresses;
    for (const auto& page : carousel.pageViews()) {
        addresses.push_back(
            ImageViewWebImage::loadingURL(std::static_pointer_cast<ImageView>(page)));
    }
    return addresses;
}

TEST_F(CarouselTest, TenThousandPicturesLoadOnlyThePageOnShowAndItsNeighbours) {
    test::FixtureServer server;
    test::HeldReplies held;  // no picture arrives: each page keeps loading
    server.route("/banner.png", held.handler());
    auto address = [&](int item) {
        return server.baseUrl() + "/banner.png?item=" + std::to_string(item);
    };
    std::vector<std::string> addresses;
    // Ten thousand distinct addresses, so the item query tells each page's request apart.
    for (int item = 0; item < 10'000; ++item)
        addresses.push_back(address(item));
    auto carousel = Carousel::initWithFrame({0, 0, 375, 190}, reports, placeholder);
    carousel->setImageURLStringsGroup(addresses);
    onScreen(carousel);

    // At item 0 the pages are the last item, the first and the second; only three of the 10 000
    // are asked for.
    EXPECT_EQ(loadingAddresses(*carousel),
              (std::vector<std::string>{address(9'999), address(0), address(1)}));
    EXPECT_LE(ImageCache::shared().pendingLoadCount(), 3u);
    // The server must see all three requests before the carousel moves.
    ASSERT_TRUE(held.waitForArrivals(3));

    loop().advance(6.0);
    EXPECT_EQ(carousel->currentIndex(), 1);
    // After one advance the pages show items 0, 1 and 2.
    EXPECT_EQ(loadingAddresses(*carousel),
              (std::vector<std::string>{address(0), address(1), address(2)}));
    // The page that went out of reach stops loading; the next one's picture is asked for.
    EXPECT_EQ(ImageCache::shared().pendingLoadCount(), 3u);
    ASSERT_TRUE(held.waitForArrivals(4));
    EXPECT_TRUE(loop().waitUntil([] { return ImageCache::shared().downloadCount() == 3; }, 10));
    // The dots still count every item, though only three pages exist.
    EXPECT_EQ(carousel->pageControl()->numberOfPages(), 10'000);
    EXPECT_EQ(carousel->pageControl()->currentPage(), 1);
    // Cleared while server and held still exist; TearDown runs only after these locals have been
    // destroyed.
    ImageCache::shared().reset();
}

// The text of the first label in `view` and its subviews; "" when there is none.
std::string firstText(const View& view) {
    // A label answers with its own text, even when that is empty; otherwise the search goes
    // depth-first and passes over subtrees whose text is empty.
    if (const auto* label = dynamic_cast<const Label*>(&view)) return label->text();
    for (const auto& subview : view.subviews()) {
        if (auto text = firstText(*subview); !text.empty()) return text;
    }
    return "";
}

// Banner (with titles, so that a page says which item it shows) and ticker alike: paging on
// across the seam from the last item to the first and back, the page on show, its neighbours,
// the dots and a tap all name the same item.
class CarouselSeamTest : public CarouselTest, public ::testing::WithParamInterface<bool> {
  protected:
    // The texts of the pages made, in scroll order.
    static std::vector<std::string> pageTexts(const Carousel& carousel) {
        std::vector<std::string> texts;
        for (const auto& page : carousel.pageViews())
            texts.push_back(firstText(*page));
        return texts;
    }
    const std::vector<std::string> titles{"一", "二", "三", "四"};
    // A banner or a ticker of the four titles.
    std::shared_ptr<Carousel> titled(bool textOnly) {
        auto carousel = textOnly ? ticker(titles) : banner(4);
        // The banner gets the titles too, so that its pages carry labels that firstText can read.
        if (!textOnly) carousel->setTitlesGroup(titles);
        return carousel;
    }
    // The text of the page at the scroll view's offset.
    static std::string textOnShow(const Carousel& carousel) {
        for (const auto& page : carousel.pageViews()) {
            // The page whose origin equals the content offset is the one in view.
            if (page->frame().origin() == carousel.scrollView()->contentOffset())
                return firstText(*page);
        }
        return "(no page on show)";
    }
};

TEST_P(CarouselSeamTest, ThePageOnShowTheDotsAndATapStayRightAcrossTheSeam) {
    const bool textOnly = GetParam();
    auto carousel = onScreen(titled(textOnly));
    // A point in window coordinates that lies within each carousel's frame: the ticker starts at y
    // 10 and is 20 tall, and the banner is 190 tall.
    const Point inside = textOnly ? Point{100, 20} : Point{100, 100};
    // Wraps item indexes: −1 gives the fourth title and 4 gives the first.
    auto title = [&](int item) { return titles[static_cast<size_t>((item + 4) % 4)]; };
    auto check = [&](int item) {
        SCOPED_TRACE("item " + std::to_string(item));
        EXPECT_EQ(carousel->currentIndex(), item);
        EXPECT_EQ(textOnShow(*carousel), title(item));
        EXPECT_EQ(pageTexts(*carousel),
                  (std::vector<std::string>{title(item - 1), title(item), title(item + 1)}));
        EXPECT_EQ(carousel->pageControl()->currentPage(), item);
        // Taps accumulate across checks, so only the latest one is compared.
        window->sendTap(inside);
        ASSERT_FALSE(reports->taps.empty());
        EXPECT_EQ(reports->taps.back(), item);
    };
    // Six advances pass 0, 1, 2, 3, 0 and 1, crossing the seam once; the check after the loop
    // finds item 2.
    for (int step = 0; step < 6; ++step) {
        check(step % 4);
        loop().advance(6.0);
    }
    check(2);
    // Back by hand across the seam: before the first comes the last.
    const Size page = carousel->bounds().size();
    // A drag of one page length in the positive direction goes back one item: 2 → 1 → 0 → 3 → 2.
    for (int item : {1, 0, 3, 2}) {
        if (textOnly) {
            carousel->scrollView()->userDrag(0, page.height);
        } else {
            carousel->scrollView()->userDrag(page.width, 0);
        }
        check(item);
    }
}

// What is drawn while the pages slide on from the last item to the first: at every moment the
// part of the content in view lies on made pages, and they show those two items alone.
TEST_P(CarouselSeamTest, TheSlideFromTheLastItemToTheFirstShowsOnlyThoseTwo) {
    const bool textOnly = GetParam();
    auto carousel = onScreen(titled(textOnly));
    // Starts at the last item, so the next advance slides across the seam to the first.
    carousel->scrollToIndex(3);
    loop().advance(6.0);  // the advance from "四" begins
    const double length = textOnly ? carousel->bounds().height : carousel->bounds().width;
    // Eleven samples 0.05 s apart cover 0.5 s of the slide.
    for (int step = 0; step <= 10; ++step) {
        const Rect drawn = carousel->scrollView()->presentationBounds();
        // The drawn origin measured in page lengths; a value of 4.5 means pages 4 and 5 share the
        // view.
        const double at = (textOnly ? drawn.y : drawn.x) / length;
        SCOPED_TRACE("step " + std::to_string(step) + ", pages in view from " +
                     std::to_string(at));
        for (int page : {static_cast<int>(std::floor(at)), static_cast<int>(std::ceil(at))}) {
            std::string shown = "(no page made)";
            for (const auto& view : carousel->pageViews()) {
                const Point origin = view->frame().origin();
                // A made page counts as page p when its origin lies p page lengths along.
                if (std::lround((textOnly ? origin.y : origin.x) / length) == page)
                    shown = firstText(*view);
            }
            // Both pages in view must exist and show only the last title or the first.
            EXPECT_TRUE(shown == "四" || shown == "一") << "page " << page << ": " << shown;
        }
        loop().advance(0.05);
    }
    EXPECT_EQ(carousel->currentIndex(), 0);
}

INSTANTIATE_TEST_SUITE_P(BannerAndTicker, CarouselSeamTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Ticker" : "Banner"; });

TEST_F(CarouselTest, DotsAreTenPointsAndSitTenPointsInFromTheRightOrCentred) {
    auto carousel = onScreen(banner(3));
    carousel->setCurrentPageDotColor(Color::white());
    // Centred by default: midX is 187.5 and the bottom is at 180, 10 above the banner's 190.
    const Rect centred = carousel->pageControl()->frame();
    EXPECT_DOUBLE_EQ(centred.midX(), 375.0 / 2);
    EXPECT_DOUBLE_EQ(centred.maxY(), 180);
    EXPECT_EQ(carousel->pageControl()->dotRect(0).size(), (Size{10, 10}));

    carousel->setPageControlAlignment(CarouselPageControlAlignment::Right);
    window->layoutIfNeeded();
    const auto& dots = *carousel->pageControl();
    // Right-aligned, the last dot ends 10 in from the right edge: 375 − 10 = 365.
    EXPECT_DOUBLE_EQ(dots.convertRectToView(dots.dotRect(2), carousel.get()).maxX(), 365);
    EXPECT_EQ(dots.currentDotColor(), Color::white());
    EXPECT_EQ(dots.dotColor(), Color::gray(2.0 / 3));
}

TEST_F(CarouselTest, TheTickerShowsEachTitleAfterThreeSpacesOnAClearBackgroundWithoutDots) {
    auto carousel = onScreen(ticker({"一", "二", "三"}));
    EXPECT_TRUE(carousel->backgroundColor().isClear());
    EXPECT_TRUE(carousel->pageControl()->isHidden());
    EXPECT_TRUE(carousel->backgroundImageView()->isHidden());
    text::Paragraph spaces;
    spaces.utf8 = "   ";
    spaces.font = Font::systemFont(14).textFont();
    // The label's inset is the width of three spaces in the 14-point system font.
    const double indent = text::measure(spaces).width;
    ASSERT_GT(indent, 0);
    std::vector<std::string> texts;
    for (const auto& page : carousel->pageViews()) {
        EXPECT_EQ(page->frame().size(), (Size{281.5, 20}));
        EXPECT_TRUE(page->backgroundColor().isClear());
        ASSERT_EQ(page->subviews().size(), 1u);
        auto label = std::dynamic_pointer_cast<Label>(page->subviews().front());
        ASSERT_NE(label, nullptr);
        // The label starts after the inset and fills the rest of the 281.5-point page.
        EXPECT_EQ(label->frame(), (Rect{indent, 0, 281.5 - indent, 20}));
        EXPECT_EQ(label->font().pointSize, 14);
        EXPECT_EQ(label->textColor(), Color::black());
        texts.push_back(label->text());
    }
    // The line on show between its neighbours; before the first comes the last.
    EXPECT_EQ(texts, (std::vector<std::string>{"三", "一", "二"}));
    // A banner keeps a background that is not clear, unlike the ticker.
    EXPECT_FALSE(banner(2)->backgroundColor().isClear());
}

TEST_F(CarouselTest, ATapReportsTheItemOnShow) {
    auto carousel = onScreen(banner(3));
    std::vector<int> blockTaps;
    carousel->clickItemOperationBlock = [&](int index) { blockTaps.push_back(index); };
    // After 12 s, item 2 is on show.
    loop().advance(12);

    window->sendTap({100, 100});
    loop().advance(6);  // the loop copy of the first item is on show for a moment only
    window->sendTap({100, 100});
    // The tap on the loop copy reports item 0, not a page index, and the block receives the same
    // indexes as the delegate.
    EXPECT_EQ(reports->taps, (std::vector<int>{2, 0}));
    EXPECT_EQ(blockTaps, reports->taps);
}

TEST_F(CarouselTest, DraggingPagesByHandInBothDirectionsAndRestartsTheInterval) {
    auto carousel = onScreen(banner(3));
    // 4 s into the interval, a drag of −375, one page forward, moves to item 1.
    loop().advance(4);
    carousel->scrollView()->userDrag(-375, 0);
    EXPECT_EQ(carousel->currentIndex(), 1);

    // Had the interval kept running, the timer would have fired 2 s after the drag; 5.9 s later it
    // still has not fired.
    loop().advance(5.9);
    EXPECT_EQ(carousel->currentIndex(), 1) << "a drag starts the interval anew";
    // Two drags back go 1 → 0 → 2.
    carousel->scrollView()->userDrag(375, 0);
    carousel->scrollView()->userDrag(375, 0);
    EXPECT_EQ(carousel->currentIndex(), 2) << "backwards from the first comes the last";
    EXPECT_EQ(carousel->scrollView()->contentOffset(), restingOffset(*carousel, 2));
    EXPECT_EQ(reports->shown, (std::vector<int>{1, 0, 2}));
}

// Without the loop the first and last pages are edges, and pages dragged past them resist as
// any scroll view's content does: a finger `distance` points past puts them
// (1 − 1/(distance·0.55/extent + 1))·extent past, extent being the page's length.
struct CarouselEdgeCase {
    const char* name;
    bool textOnly;
    int item;      // the page the finger starts on
    Point finger;  // where the finger goes down, in the window
    Point move;    // how far it moves, past the edge all the way
};

class CarouselEdgeTest : public CarouselTest,
                         public ::testing::WithParamInterface<CarouselEdgeCase> {};

TEST_P(CarouselEdgeTest, PagesDraggedPastTheEndResistAndComeBack) {
    const CarouselEdgeCase& c = GetParam();
    auto carousel = c.textOnly ? ticker({"一", "二", "三"}) : banner(3);
    // Without the loop, the first and last items have nothing beyond them.
    carousel->setInfiniteLoop(false);
    onScreen(carousel);
    carousel->scrollToIndex(c.item);
    // The offset at rest on the starting item, to which the content must return.
    const Point rest = carousel->scrollView()->contentOffset();
    const Size page = carousel->bounds().size();

    Finger finger(window);
    finger.down(c.finger);
    // Three moves, each a frame interval apart, carry the finger the whole move.
    for (int step = 1; step <= 3; ++step) {
        loop().advance(ScrollView::frameInterval());
        finger.moveTo({c.finger.x + c.move.x * step / 3, c.finger.y + c.move.y * step / 3});
    }
    // Example, BannerBeforeTheFirst: 100 × 0.55 / 375 ≈ 0.1467, 1 − 1/1.1467 ≈ 0.1279, and × 375 ≈
    // 47.97 points; the ticker's −30 over 20 gives −9.04.
    auto past = [](double distance, double extent) {
        return (distance < 0 ? -1 : 1) * (1 - 1 / (std::abs(distance) * 0.55 / extent + 1)) *
               extent;
    };
    // The content moves against the finger.
    const Point offset = carousel->scrollView()->contentOffset();
    // So a 100-point pull to the right leaves content x about 47.97 below rest.
    EXPECT_NEAR(offset.x, rest.x - past(c.move.x, page.width), 1e-9);
    EXPECT_NEAR(offset.y, rest.y - past(c.move.y, page.height), 1e-9);

    finger.up();
    // After release, one deceleration duration brings the content back exactly to rest on the same
    // item.
    loop().advance(ScrollView::decelerationDuration());
    EXPECT_EQ(carousel->scrollView()->contentOffset(), rest);
    EXPECT_EQ(carousel->currentIndex(), c.item);
}

// The banner cases start at items 0 and 2 with horizontal pulls outward; the ticker case starts at
// item 2 with an upward pull.
INSTANTIATE_TEST_SUITE_P(
    Edges, CarouselEdgeTest,
    ::testing::Values(CarouselEdgeCase{"BannerBeforeTheFirst", false, 0, {100, 100}, {100, 0}},
                      CarouselEdgeCase{"BannerAfterTheLast", false, 2, {300, 100}, {-150, 0}},
                      CarouselEdgeCase{"TickerAfterTheLast", true, 2, {100, 25}, {0, -30}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ui
