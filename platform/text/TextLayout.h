#pragma once

#include <string>
#include <string_view>
#include <vector>

typedef struct _cairo cairo_t;

namespace text {

// The one text service: layout measures with it and the renderer draws with it, so what a
// label measures is what it shows. Backed by Pango with the bundled CJK font.

enum class Weight { Regular, Medium, Bold };
enum class Alignment { Left, Center, Right };

struct FontSpec {
    std::string family;  // empty: the system font (Noto Sans CJK SC)
    double size = 17;    // points
    Weight weight = Weight::Regular;
};

struct ColorRun {
    // A colour over a range of the text counted in UTF-16 units, as the label's attributed
    // text gives it; ranges outside the text are clipped.
    size_t location = 0;
    size_t length = 0;
    double r = 0, g = 0, b = 0, a = 1;
};

struct Paragraph {
    std::string utf8;
    FontSpec font;
    Alignment alignment = Alignment::Left;
    double maxWidth = 0;       // 0: unbounded (one line per hard line break)
    int numberOfLines = 1;     // 0: as many as needed; otherwise wrap, then cut with "…" at the tail
    std::vector<ColorRun> colorRuns;
};

struct Extent {
    double width = 0;
    double height = 0;
};

// What the server sends can be longer than any screen can show, and laying out a whole
// paragraph costs time and memory in its length. So measuring and drawing look only at the
// start of the text that its lines can hold: `numberOfLines` lines (kMaxLaidOutLines when it is
// 0), each of at most as many characters as glyphs of a tenth of the font's size fit into
// `maxWidth` (kMaxLineCharacters when the width is unbounded). A text cut there is ended with
// "…" as one cut at its lines is; a text within the bound is laid out whole, so ordinary text
// looks exactly as it would without the bound.
inline constexpr int kMaxLaidOutLines = 200;
inline constexpr size_t kMaxLineCharacters = 1000;

// The start of the paragraph's text that measuring and drawing look at (the whole text when it
// is within the bound); it ends on a character boundary, so a surrogate pair is never split.
std::string_view laidOutText(const Paragraph& paragraph);

// Size the paragraph needs, in points, after wrapping and truncation.
Extent measure(const Paragraph& paragraph);

// Line height of the font (ascent plus descent), in points.
double lineHeight(const FontSpec& font);

// Draw the paragraph with its top-left corner at (x, y) in `cr`'s user space, wrapped to
// `paragraph.maxWidth` and aligned inside it, in the given base colour.
void draw(cairo_t* cr, const Paragraph& paragraph, double x, double y, double r, double g, double b,
          double a);

}  // namespace text
