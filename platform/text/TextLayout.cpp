#include "platform/text/TextLayout.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string_view>

namespace text {

namespace {

constexpr const char* kSystemFamily = "Noto Sans CJK SC";
constexpr std::string_view kEllipsis = "\u2026";

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
using LayoutPtr = std::unique_ptr<PangoLayout, GObjectUnref>;

struct FontDescriptionFree {
    void operator()(PangoFontDescription* description) const {
        pango_font_description_free(description);
    }
};
using FontDescriptionPtr = std::unique_ptr<PangoFontDescription, FontDescriptionFree>;

// Pango objects are not thread-safe, so each thread keeps its own font map and context. Creating
// them loads the font configuration, which is what makes the first measurement slow; keeping
// them makes every later one cheap.
class ThreadContext {
  public:
    ThreadContext() {
        fontMap_ = pango_cairo_font_map_new();
        context_ = pango_font_map_create_context(fontMap_);
        // Unhinted metrics and unrounded glyph positions keep advances independent of the
        // drawing scale, so a label measured in points lays out identically at 1x and 2x.
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(context_, options);
        cairo_font_options_destroy(options);
        pango_context_set_round_glyph_positions(context_, FALSE);
        pango_cairo_context_set_resolution(context_, 72);
        pango_context_set_language(context_, pango_language_from_string("zh-cn"));
    }
    ~ThreadContext() {
        g_object_unref(context_);
        g_object_unref(fontMap_);
    }
    ThreadContext(const ThreadContext&) = delete;
    ThreadContext& operator=(const ThreadContext&) = delete;

    PangoContext* context() const { return context_; }

  private:
    PangoFontMap* fontMap_ = nullptr;
    PangoContext* context_ = nullptr;
};

PangoContext* threadContext() {
    thread_local ThreadContext context;
    return context.context();
}

FontDescriptionPtr describe(const FontSpec& font) {
    FontDescriptionPtr description(pango_font_description_new());
    // A named font that is not installed falls back to the bundled one rather than to whatever
    // the machine's configuration prefers, so layout stays the same everywhere.
    std::string family =
        font.family.empty() ? kSystemFamily : font.family + "," + std::string(kSystemFamily);
    pango_font_description_set_family(description.get(), family.c_str());
    // Absolute size: a 17-point font is 17 user-space units tall whatever the resolution.
    pango_font_description_set_absolute_size(description.get(), font.size * PANGO_SCALE);
    PangoWeight weight = PANGO_WEIGHT_NORMAL;
    if (font.weight == Weight::Medium) weight = PANGO_WEIGHT_MEDIUM;
    if (font.weight == Weight::Bold) weight = PANGO_WEIGHT_BOLD;
    pango_font_description_set_weight(description.get(), weight);
    return description;
}

PangoAlignment pangoAlignment(Alignment alignment) {
    switch (alignment) {
        case Alignment::Left:
            return PANGO_ALIGN_LEFT;
        case Alignment::Center:
            return PANGO_ALIGN_CENTER;
        case Alignment::Right:
            return PANGO_ALIGN_RIGHT;
    }
    return PANGO_ALIGN_LEFT;
}

bool isTrailingSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

size_t withoutTrailingSpace(std::string_view text, size_t cut, size_t start) {
    while (cut > start && isTrailingSpace(text[cut - 1]))
        --cut;
    return cut;
}

void setLayoutText(PangoLayout* layout, std::string_view text) {
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
}

// Cuts the text after its `lines`-th line and ends it with "…", keeping as much of that line
// as leaves room for the ellipsis. A text that was already cut short (`cutShort`) gets its
// ellipsis even when what is left fits. Returns the byte length of the text that was kept
// before the ellipsis, or npos when nothing had to be cut.
size_t truncateToLines(PangoLayout* layout, std::string_view text, int lines, int maxWidth,
                       bool cutShort) {
    size_t limit = text.size();
    if (pango_layout_get_line_count(layout) <= lines) {
        if (!cutShort) return std::string::npos;
        limit = withoutTrailingSpace(text, text.size(), 0);
        setLayoutText(layout, std::string(text.substr(0, limit)) + std::string(kEllipsis));
        if (pango_layout_get_line_count(layout) <= lines) return limit;
    }
    PangoLayoutLine* last = pango_layout_get_line_readonly(layout, lines - 1);
    size_t start = std::min(static_cast<size_t>(last->start_index), limit);
    size_t cut = std::min(start + static_cast<size_t>(last->length), limit);

    if (maxWidth > 0) {
        PangoLayout* probe = pango_layout_copy(layout);
        pango_layout_set_width(probe, -1);
        setLayoutText(probe, kEllipsis);
        PangoRectangle ellipsis;
        pango_layout_get_extents(probe, nullptr, &ellipsis);
        g_object_unref(probe);

        PangoRectangle line;
        pango_layout_line_get_extents(last, nullptr, &line);
        int room = maxWidth - ellipsis.width;
        if (line.width > room) {
            int index = 0, trailing = 0;
            // The character under the limit straddles it, so the cut goes before it.
            if (room > 0 && pango_layout_line_x_to_index(last, room, &index, &trailing)) {
                cut = std::min(cut, static_cast<size_t>(index));
            } else if (room <= 0) {
                cut = start;
            }
        }
    }
    cut = withoutTrailingSpace(text, cut, start);
    setLayoutText(layout, std::string(text.substr(0, cut)) + std::string(kEllipsis));
    return cut;
}

// UTF-16 unit range → UTF-8 byte range. A character is inside only when all of its units are,
// so a range never splits a surrogate pair; each invalid byte counts as one unit.
bool byteRange(std::string_view utf8, size_t location, size_t length, size_t& first,
               size_t& last) {
    size_t end = location + length;
    size_t unit = 0;
    bool found = false;
    size_t i = 0;
    while (i < utf8.size()) {
        unsigned char lead = static_cast<unsigned char>(utf8[i]);
        size_t bytes = 1, units = 1;
        if (lead >= 0xF0 && lead <= 0xF4) {
            bytes = 4;
            units = 2;
        } else if (lead >= 0xE0) {
            bytes = 3;
        } else if (lead >= 0xC2 && lead < 0xE0) {
            bytes = 2;
        }
        if (bytes > 1) {
            bool complete = i + bytes <= utf8.size();
            for (size_t k = 1; complete && k < bytes; ++k) {
                complete = (static_cast<unsigned char>(utf8[i + k]) & 0xC0) == 0x80;
            }
            if (!complete) bytes = units = 1;
        }
        if (unit >= location && unit + units <= end) {
            if (!found) first = i;
            found = true;
            last = i + bytes;
        }
        unit += units;
        i += bytes;
        if (unit >= end) break;
    }
    return found;
}

void addColorRuns(PangoLayout* layout, const Paragraph& paragraph, std::string_view shown,
                  size_t cut) {
    if (paragraph.colorRuns.empty()) return;
    PangoAttrList* attributes = pango_attr_list_new();
    for (const ColorRun& run : paragraph.colorRuns) {
        size_t first = 0, last = 0;
        if (!byteRange(shown, run.location, run.length, first, last)) continue;
        if (cut != std::string::npos) {
            if (first >= cut) continue;
            // A run reaching the cut also colours the ellipsis that stands for the rest.
            last = last >= cut ? cut + kEllipsis.size() : last;
        }
        auto channel = [](double value) {
            return static_cast<guint16>(std::clamp(value, 0.0, 1.0) * 65535.0 + 0.5);
        };
        PangoAttribute* color =
            pango_attr_foreground_new(channel(run.r), channel(run.g), channel(run.b));
        PangoAttribute* alpha = pango_attr_foreground_alpha_new(channel(run.a));
        for (PangoAttribute* attribute : {color, alpha}) {
            attribute->start_index = static_cast<guint>(first);
            attribute->end_index = static_cast<guint>(last);
            pango_attr_list_insert(attributes, attribute);
        }
    }
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);
}

LayoutPtr makeLayout(const Paragraph& paragraph, bool withColors) {
    LayoutPtr layout(pango_layout_new(threadContext()));
    FontDescriptionPtr font = describe(paragraph.font);
    pango_layout_set_font_description(layout.get(), font.get());
    int maxWidth = paragraph.maxWidth > 0 ? static_cast<int>(paragraph.maxWidth * PANGO_SCALE) : 0;
    if (maxWidth > 0) {
        pango_layout_set_width(layout.get(), maxWidth);
        pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    }
    pango_layout_set_alignment(layout.get(), pangoAlignment(paragraph.alignment));
    const std::string_view shown = laidOutText(paragraph);
    const bool cutShort = shown.size() < paragraph.utf8.size();
    setLayoutText(layout.get(), shown);
    size_t cut = std::string::npos;
    const int lines = paragraph.numberOfLines > 0 ? paragraph.numberOfLines
                      : cutShort                  ? kMaxLaidOutLines
                                                  : 0;
    if (lines > 0) cut = truncateToLines(layout.get(), shown, lines, maxWidth, cutShort);
    if (withColors) addColorRuns(layout.get(), paragraph, shown, cut);
    return layout;
}

// The narrowest glyph that ordinary text sets (a space, an "i") is about a fifth of the font's
// size; counting a tenth leaves room for narrower ones.
constexpr double kNarrowestGlyphEm = 0.1;

size_t characterBudget(const Paragraph& paragraph) {
    const size_t lines =
        static_cast<size_t>(paragraph.numberOfLines > 0 ? paragraph.numberOfLines : kMaxLaidOutLines);
    size_t perLine = kMaxLineCharacters;
    if (paragraph.maxWidth > 0 && paragraph.font.size > 0) {
        const double fitting = std::ceil(paragraph.maxWidth / (paragraph.font.size * kNarrowestGlyphEm));
        // A line may also end with a hard break of two characters.
        perLine = static_cast<size_t>(std::min(fitting, static_cast<double>(kMaxLineCharacters))) + 2;
    }
    return lines > std::numeric_limits<size_t>::max() / perLine ? std::numeric_limits<size_t>::max()
                                                                 : lines * perLine;
}

}  // namespace

std::string_view laidOutText(const Paragraph& paragraph) {
    const std::string_view whole = paragraph.utf8;
    // Each byte that does not continue a sequence starts a character (an invalid byte is one on
    // its own), so cutting before one never splits a character.
    if (whole.size() <= characterBudget(paragraph)) return whole;
    size_t characters = 0;
    const size_t budget = characterBudget(paragraph);
    for (size_t i = 0; i < whole.size(); ++i) {
        if ((static_cast<unsigned char>(whole[i]) & 0xC0) == 0x80) continue;
        if (characters == budget) return whole.substr(0, i);
        ++characters;
    }
    return whole;
}

Extent measure(const Paragraph& paragraph) {
    if (paragraph.utf8.empty()) return {};
    LayoutPtr layout = makeLayout(paragraph, false);
    PangoRectangle logical;
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    return {static_cast<double>(logical.width) / PANGO_SCALE,
            static_cast<double>(logical.height) / PANGO_SCALE};
}

double lineHeight(const FontSpec& font) {
    FontDescriptionPtr description = describe(font);
    PangoContext* context = threadContext();
    PangoFontMetrics* metrics =
        pango_context_get_metrics(context, description.get(), pango_context_get_language(context));
    int height = pango_font_metrics_get_ascent(metrics) + pango_font_metrics_get_descent(metrics);
    pango_font_metrics_unref(metrics);
    return static_cast<double>(height) / PANGO_SCALE;
}

void draw(cairo_t* cr, const Paragraph& paragraph, double x, double y, double r, double g, double b,
          double a) {
    if (paragraph.utf8.empty()) return;
    LayoutPtr layout = makeLayout(paragraph, true);
    cairo_save(cr);
    cairo_set_source_rgba(cr, r, g, b, a);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout.get());
    cairo_restore(cr);
}

}  // namespace text
