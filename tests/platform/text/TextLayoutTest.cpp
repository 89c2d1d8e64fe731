/*
 * Tests text::measure, text::draw and text::laidOutText against each other. Canvas draws a
 * paragraph into a white cairo ARGB32 surface at a chosen pixel scale. It then reports, in points,
 * the bounding box of dark or reddish pixels, so drawn ink can be compared with measured extents.
 * The measurement tests cover growth with text and font size, wrapping and truncation to width and
 * line limits, and sameness across threads. The drawing tests cover alignment and colour runs
 * given in UTF-16 units. The TextBound tests check that text past what the lines can hold is cut
 * on a character start and changes neither measurement nor pixels.
 */
#include "platform/text/TextLayout.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using text::Alignment;
using text::Paragraph;

Paragraph paragraph(std::string utf8, double size = 17, double maxWidth = 0, int lines = 1) {
    Paragraph p;
    p.utf8 = std::move(utf8);
    p.font.size = size;
    p.maxWidth = maxWidth;
    p.numberOfLines = lines;
    return p;
}

int lineCount(const Paragraph& p) {
    // Recovers the line count from the measured height. For example, a height of three line
    // heights gives 3. Rounding absorbs any fractional spacing.
    return static_cast<int>(std::lround(text::measure(p).height / text::lineHeight(p.font)));
}

// A white canvas in points, drawn at `scale` device pixels per point.
class Canvas {
  public:
    // The pixel size is rounded up, so 300 by 200 points at scale 2 gives a 600 by 400 surface.
    // The white paint fills the whole surface, and the scale set afterwards lets later drawing use
    // points.
    Canvas(double widthPoints, double heightPoints, double scale) : scale_(scale) {
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32,
                                              static_cast<int>(std::ceil(widthPoints * scale)),
                                              static_cast<int>(std::ceil(heightPoints * scale)));
        cr_ = cairo_create(surface_);
        cairo_set_source_rgb(cr_, 1, 1, 1);
        cairo_paint(cr_);
        cairo_scale(cr_, scale, scale);
    }
    ~Canvas() {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }

    void draw(const Paragraph& p, double x, double y, double r = 0, double g = 0, double b = 0) {
        text::draw(cr_, p, x, y, r, g, b, 1);
        // The flush makes pending drawing visible in the raw data that at() and pixels() read.
        cairo_surface_flush(surface_);
    }

    struct Pixel {
        int r, g, b;
    };
    Pixel at(int px, int py) const {
        const unsigned char* data = cairo_image_surface_get_data(surface_);
        int stride = cairo_image_surface_get_stride(surface_);
        // ARGB32 pixels are native-endian 32-bit words, so the shifts take red from bits 16-23,
        // green from 8-15 and blue from 0-7. Alpha is ignored.
        uint32_t argb = *reinterpret_cast<const uint32_t*>(data + py * stride + px * 4);
        return {static_cast<int>((argb >> 16) & 0xff), static_cast<int>((argb >> 8) & 0xff),
                static_cast<int>(argb & 0xff)};
    }

    struct Ink {
        // These start values are sentinels. maxX stays -1 until some pixel matches, which is what
        // any() tests.
        double minX = 1e9, minY = 1e9, maxX = -1, maxY = -1;
        bool any() const { return maxX >= 0; }
    };
    // Bounding box, in points, of the pixels matching `inked`.
    template <typename Predicate>
    Ink ink(Predicate inked, double fromX = 0, double toX = 1e9) const {
        Ink box;
        int w = cairo_image_surface_get_width(surface_);
        int h = cairo_image_surface_get_height(surface_);
        for (int py = 0; py < h; ++py) {
            for (int px = std::max(0, static_cast<int>(fromX * scale_));
                 px < std::min(w, static_cast<int>(toX * scale_)); ++px) {
                if (!inked(at(px, py))) continue;
                box.minX = std::min(box.minX, px / scale_);
                box.maxX = std::max(box.maxX, (px + 1) / scale_);
                box.minY = std::min(box.minY, py / scale_);
                box.maxY = std::max(box.maxY, (py + 1) / scale_);
            }
        }
        return box;
    }
    Ink darkInk(double fromX = 0, double toX = 1e9) const {
        // Dark means all three channels are below 160, so pale antialiased edges against the white
        // background are not counted.
        return ink([](Pixel p) { return p.r < 160 && p.g < 160 && p.b < 160; }, fromX, toX);
    }

    std::vector<uint32_t> pixels() const {
        const int h = cairo_image_surface_get_height(surface_);
        const int stride = cairo_image_surface_get_stride(surface_);
        const auto* data = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface_));
        // Copies whole rows, including any stride padding. Two canvases of the same size are
        // therefore compared word for word.
        return {data, data + static_cast<size_t>(h) * stride / 4};
    }

  private:
    double scale_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// Strong red with weak green and blue. Dark base-colour ink fails the red test, and the white
// background fails the green and blue tests.
bool reddish(Canvas::Pixel p) {
    return p.r > 150 && p.g < 110 && p.b < 110;
}

TEST(TextMeasure, GrowsWithTextAndFontSize) {
    text::Extent shortText = text::measure(paragraph("Vantoro"));
    text::Extent longText = text::measure(paragraph("Vantoro Vantoro"));
    text::Extent bigText = text::measure(paragraph("Vantoro", 34));

    EXPECT_GT(shortText.width, 0);
    EXPECT_GT(longText.width, shortText.width * 1.8);
    // The height of one line depends only on the font, so the longer single-line text has the same
    // height.
    EXPECT_DOUBLE_EQ(longText.height, shortText.height);
    // Doubling the font size doubles both dimensions, within half a point.
    EXPECT_NEAR(bigText.width, shortText.width * 2, 0.5);
    EXPECT_NEAR(bigText.height, shortText.height * 2, 0.5);
    // An empty string measures zero in both directions, not as one empty line.
    EXPECT_EQ(text::measure(paragraph("")).width, 0);
    EXPECT_EQ(text::measure(paragraph("")).height, 0);
}

TEST(TextMeasure, ChineseTextUsesTheFontSizeInPoints) {
    // Ideographs are square: each is one em wide, and the em is the font size in points.
    text::Extent chinese = text::measure(paragraph("请输入手机号码", 17));
    // Seven ideographs at 17 points give 119 points of width, within one point.
    EXPECT_NEAR(chinese.width, 7 * 17, 1);
    EXPECT_NEAR(chinese.height, text::lineHeight(paragraph("", 17).font), 0.01);
    EXPECT_GT(text::lineHeight(paragraph("", 17).font), 17);
}

TEST(TextMeasure, BoldAndNamedFontsStillMeasure) {
    Paragraph bold = paragraph("Login 登录");
    bold.font.weight = text::Weight::Bold;
    Paragraph unknownFamily = paragraph("Login 登录");
    unknownFamily.font.family = "NoSuchFamily";
    // Bold glyphs are wider than regular ones for the same text.
    EXPECT_GT(text::measure(bold).width, text::measure(paragraph("Login 登录")).width);
    // An unknown family falls back to the system font.
    EXPECT_DOUBLE_EQ(text::measure(unknownFamily).width,
                     text::measure(paragraph("Login 登录")).width);
}

TEST(TextMeasure, WrapsAndTruncatesToTheLineLimit) {
    const std::string longLine = "The quick brown fox jumps over the lazy dog near the river bank";
    const std::string chinese = "一个很长很长的中文标题会被截断或者换成好几行显示出来";
    struct Case {
        std::string name;
        Paragraph p;
        int minLines, maxLines;
    };
    // Each case accepts a range of line counts. The wrapped cases only require at least five lines
    // at a width of 100.
    const Case cases[] = {
        {"one line cut at the width", paragraph(longLine, 17, 100, 1), 1, 1},
        {"unlimited lines wrap", paragraph(longLine, 17, 100, 0), 5, 99},
        {"two lines cut at the second", paragraph(longLine, 17, 100, 2), 2, 2},
        {"chinese wraps between ideographs", paragraph(chinese, 17, 100, 0), 5, 99},
        {"chinese cut to one line", paragraph(chinese, 17, 100, 1), 1, 1},
        {"hard breaks without width", paragraph("one\ntwo\nthree", 17, 0, 0), 3, 3},
        {"hard breaks cut to two", paragraph("one\ntwo\nthree", 17, 0, 2), 2, 2},
        {"hard breaks cut inside wrapped width", paragraph("one\ntwo\nthree", 17, 100, 1), 1, 1},
        {"single unbreakable word", paragraph(std::string(40, 'W'), 17, 100, 1), 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The width limit is checked only when the paragraph has one.
        if (c.p.maxWidth > 0) {
            EXPECT_LE(text::measure(c.p).width, c.p.maxWidth);
        }
        EXPECT_GE(lineCount(c.p), c.minLines);
        EXPECT_LE(lineCount(c.p), c.maxLines);
    }
}

TEST(TextMeasure, TextThatFitsIsNotTruncated) {
    Paragraph fits = paragraph("登录", 17, 100, 1);
    Paragraph unbounded = paragraph("登录", 17, 0, 1);
    // "登录" is two ideographs, about 34 points wide, which fits within 100 and so is laid out
    // exactly as when unbounded.
    EXPECT_DOUBLE_EQ(text::measure(fits).width, text::measure(unbounded).width);
    EXPECT_NEAR(text::measure(fits).width, 34, 0.5);
}

TEST(TextMeasure, IsTheSameOnEveryThread) {
    Paragraph p = paragraph("The quick brown fox 快速注册", 15, 120, 0);
    text::Extent here = text::measure(p);
    text::Extent there;
    // A fresh thread must give bit-identical results, so measurement cannot depend on per-thread
    // font state.
    std::thread([&] { there = text::measure(p); }).join();
    EXPECT_DOUBLE_EQ(here.width, there.width);
    EXPECT_DOUBLE_EQ(here.height, there.height);
}

// What is measured is what is drawn: the ink lies inside the measured box and fills most of
// its width, at either drawing scale.
TEST(TextDraw, InkStaysInsideTheMeasuredBoxAtEveryScale) {
    struct Case {
        std::string name;
        Paragraph p;
    };
    const Case cases[] = {
        {"latin line", paragraph("Vantoro login", 17)},
        {"chinese line", paragraph("忘记密码?", 15)},
        {"truncated line", paragraph("The quick brown fox jumps over the lazy dog", 17, 100, 1)},
        {"wrapped paragraph", paragraph("The quick brown fox jumps over the lazy dog", 14, 120, 0)},
    };
    for (double scale : {1.0, 2.0}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name + " at scale " + std::to_string(scale));
            const double x = 10, y = 20;
            text::Extent extent = text::measure(c.p);
            Canvas canvas(300, 200, scale);
            canvas.draw(c.p, x, y);
            Canvas::Ink ink = canvas.darkInk();
            ASSERT_TRUE(ink.any());
            // One point of slack on the left and one device pixel at the bottom allow for
            // antialiasing past the measured box.
            EXPECT_GE(ink.minX, x - 1);
            EXPECT_GE(ink.minY, y);
            EXPECT_LE(ink.maxX, x + extent.width + 1);
            EXPECT_LE(ink.maxY, y + extent.height + 1 / scale);
            // Ink covering over 80% of the measured width shows that measure does not overstate
            // the width.
            EXPECT_GT(ink.maxX - x, extent.width * 0.8);
        }
    }
}

TEST(TextDraw, AlignsInsideTheMaximumWidth) {
    struct Case {
        Alignment alignment;
        double expectedCentre;
    };
    const double x = 20, width = 200;
    // The two ideographs span 34 points, so a centred ink box sits 17 points in from whichever
    // edge it is aligned to. Centre gives 20 + 100 = 120, and Right gives 20 + 200 - 17 = 203.
    const Case cases[] = {{Alignment::Left, x + 17},
                          {Alignment::Center, x + width / 2},
                          {Alignment::Right, x + width - 17}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        Paragraph p = paragraph("登录", 17, width, 1);
        p.alignment = c.alignment;
        Canvas canvas(260, 60, 2);
        canvas.draw(p, x, 10);
        Canvas::Ink ink = canvas.darkInk();
        ASSERT_TRUE(ink.any());
        // 2.5 points of slack allow for glyph side bearings.
        EXPECT_NEAR((ink.minX + ink.maxX) / 2, c.expectedCentre, 2.5);
    }
}

TEST(TextDraw, ColorRunsColourTheirUtf16RangeOnly) {
    // "😀" is two UTF-16 units; a run starting inside the pair must not colour it.
    const std::string emoji = "\xF0\x9F\x98\x80";
    Paragraph p = paragraph(emoji + "AB", 20);
    p.colorRuns.push_back({1, 2, 1, 0, 0, 1});  // half of the pair, then "A"
    // Measuring the prefixes gives the x positions where the emoji ends and where "A" ends, which
    // serve as column bounds for the ink checks.
    const double afterEmoji = text::measure(paragraph(emoji, 20)).width;
    const double afterA = text::measure(paragraph(emoji + "A", 20)).width;

    Canvas canvas(120, 40, 2);
    canvas.draw(p, 0, 0);
    // The half-point margins keep antialiased edges of the neighbouring glyphs out of each range.
    EXPECT_FALSE(canvas.ink(reddish, 0, afterEmoji - 0.5).any());
    EXPECT_TRUE(canvas.ink(reddish, afterEmoji, afterA).any());
    EXPECT_FALSE(canvas.ink(reddish, afterA + 0.5).any());
    EXPECT_TRUE(canvas.darkInk(afterA + 0.5).any());  // "B" keeps the base colour
}

TEST(TextDraw, ColorRunReachingTheCutColoursTheEllipsis) {
    // Twenty-four W glyphs at 17 points overflow 100 points, so the single line is cut and ends in
    // an ellipsis.
    Paragraph p = paragraph("WWWWWWWWWWWWWWWWWWWWWWWW", 17, 100, 1);
    p.colorRuns.push_back({0, 100, 1, 0, 0, 1});  // past the end: clipped to the text
    Canvas canvas(120, 40, 2);
    canvas.draw(p, 0, 0);
    Canvas::Ink red = canvas.ink(reddish);
    ASSERT_TRUE(red.any());
    // Red ink must end within a point of the 100-point width limit.
    EXPECT_LE(red.maxX, 101);
    // No dark ink may lie to the right of the red ink, so the ellipsis at the cut is drawn in the
    // run's red too.
    EXPECT_FALSE(canvas.darkInk().any() && canvas.darkInk().maxX > red.maxX);
}

}  // namespace

namespace {

std::string repeated(std::string_view piece, size_t times) {
    std::string text;
    // Reserving once avoids repeated reallocation when building the million-piece strings below.
    text.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

}  // namespace

// Whatever follows the part of a text that its lines can show changes nothing that is drawn or
// measured: a title a million characters long looks like one of a few hundred.
TEST(TextBound, TextPastWhatTheLinesHoldChangesNothingDrawn) {
    const std::string ordinary = repeated("央行公布最新利率 Market news, 市场整体平稳。", 12);
    const std::string title = repeated("央行公布最新利率 Market news, 市场整体平稳。", 3);
    const std::string broken = repeated("第一行\nsecond line\n", 20);
    struct Case {
        std::string name;
        Paragraph p;
        std::string filler;
    };
    const Case cases[] = {
        {"one line", paragraph(title, 17, 200, 1), repeated("字", 1'000'000)},
        {"two lines", paragraph(ordinary, 15, 300, 2), repeated("a ", 500'000)},
        {"lines as needed", paragraph(ordinary, 17, 300, 0), repeated("字", 1'000'000)},
        {"hard breaks", paragraph(broken, 13, 250, 3), repeated("\n", 1'000'000)},
        {"unbounded width", paragraph(broken, 17, 0, 2), repeated("x", 1'000'000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Text that fits within the limits is laid out whole, so only the giant copy is cut.
        EXPECT_EQ(text::laidOutText(c.p), c.p.utf8);
        Paragraph giant = c.p;
        giant.utf8 += c.filler;
        // A million characters of filler must still leave well under 200,000 bytes laid out.
        EXPECT_LT(text::laidOutText(giant).size(), 200'000u);
        // Sizes are compared only when the line count is limited.
        if (c.p.numberOfLines > 0) {
            EXPECT_DOUBLE_EQ(text::measure(giant).width, text::measure(c.p).width);
            EXPECT_DOUBLE_EQ(text::measure(giant).height, text::measure(c.p).height);
        }
        // The canvas shows fewer lines than the ordinary text has.
        Canvas shown(320, 80, 2), shownGiant(320, 80, 2);
        shown.draw(c.p, 4, 4);
        shownGiant.draw(giant, 4, 4);
        // Each case contains non-ASCII or letter text, so whatever is drawn first is dark ink and
        // the shown canvas cannot be blank.
        EXPECT_TRUE(shown.pixels() == shownGiant.pixels());
        EXPECT_TRUE(shownGiant.darkInk().any());
    }
}

// A giant text is cut on a character boundary and still ends with the ellipsis, even where what
// is left of it fits its lines (characters that take no room).
TEST(TextBound, GiantTextIsCutWholeCharactersAndEndsWithTheEllipsis) {
    struct Case {
        std::string name;
        std::string piece;
        int lines;
    };
    const Case cases[] = {
        {"surrogate pairs", "\U0001F600", 1},
        {"ideographs without breaks", "字", 0},
        {"zero-width spaces", "\u200B", 1},
        {"combining marks", "a\u0301\u0301\u0301", 2},
    };
    const text::FontSpec font;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A million copies of each piece far exceed what 300 points of width can show in the given
        // lines.
        Paragraph p = paragraph(repeated(c.piece, 1'000'000), 17, 300, c.lines);
        const std::string_view shown = text::laidOutText(p);
        ASSERT_LT(shown.size(), p.utf8.size());
        // Cut before a character's first byte.
        EXPECT_NE(static_cast<unsigned char>(p.utf8[shown.size()]) & 0xC0, 0x80);
        const text::Extent extent = text::measure(p);
        // A limit of 0 lines is bounded by kMaxLaidOutLines when checking the height.
        const int lines = c.lines > 0 ? c.lines : text::kMaxLaidOutLines;
        // One point of slack covers rounding in the line heights.
        EXPECT_LE(extent.height, lines * text::lineHeight(font) + 1);
        EXPECT_GT(extent.width, 0);
        if (c.name == "zero-width spaces") {
            // Nothing but the ellipsis takes room.
            Canvas canvas(320, 40, 1), alone(320, 40, 1);
            Paragraph last = p;
            last.numberOfLines = 1;
            canvas.draw(last, 0, 0);
            alone.draw(paragraph("\u2026", 17, 300, 1), 0, 0);
            EXPECT_TRUE(canvas.pixels() == alone.pixels());
        }
    }
}
