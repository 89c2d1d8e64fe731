#include "platform/ui/WebView.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "platform/ui/Drawing.h"

namespace ui {

WebView::WebView() : WebView(Rect{}) {}

WebView::WebView(const Rect& frame) : View(frame) {}

std::shared_ptr<WebView> WebView::initWithFrame(const Rect& frame) {
    return std::make_shared<WebView>(frame);
}

void WebView::loadRequest(const std::string& url) {
    lastRequestURL_ = url;
    loadedHTML_.clear();
    baseURL_ = url;
}

void WebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
    lastRequestURL_.clear();
    loadedHTML_ = html;
    baseURL_ = baseURL;
}

void WebView::loadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    if (in) contents << in.rdbuf();
    lastRequestURL_ = "file://" + std::filesystem::absolute(path).string();
    loadedHTML_ = contents.str();
    baseURL_ = lastRequestURL_;
}

std::string WebView::documentText() const {
    return textOfHtml(loadedHTML_);
}

namespace {

std::string lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

void appendUtf8(std::string& out, unsigned long code) {
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Appends the character an entity at html[i] ("&...;") stands for and returns the index after
// it; an unknown entity is kept as written.
size_t decodeEntity(const std::string& html, size_t i, std::string& out) {
    const size_t end = html.find(';', i);
    if (end == std::string::npos || end - i > 10) {
        out += '&';
        return i + 1;
    }
    const std::string name = html.substr(i + 1, end - i - 1);
    static const std::pair<const char*, const char*> named[] = {
        {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", " "}};
    for (const auto& [entity, text] : named) {
        if (name == entity) {
            out += text;
            return end + 1;
        }
    }
    if (name.size() > 1 && name[0] == '#') {
        const bool hex = name[1] == 'x' || name[1] == 'X';
        const std::string digits = name.substr(hex ? 2 : 1);
        if (!digits.empty() && std::all_of(digits.begin(), digits.end(), [hex](unsigned char c) {
                return hex ? std::isxdigit(c) : std::isdigit(c);
            })) {
            appendUtf8(out, std::stoul(digits, nullptr, hex ? 16 : 10));
            return end + 1;
        }
    }
    out += '&';
    return i + 1;
}

bool isBlockTag(const std::string& name) {
    static const char* blocks[] = {"p",  "br",    "div",     "li",      "ul", "ol",
                                   "tr", "table", "h1",      "h2",      "h3", "h4",
                                   "h5", "h6",    "section", "article", "hr"};
    return std::any_of(std::begin(blocks), std::end(blocks),
                       [&](const char* block) { return name == block; });
}

}  // namespace

std::string textOfHtml(const std::string& html) {
    // First the raw text with a marker for each block boundary, then white space collapsed.
    constexpr char kBlock = '\x01';
    std::string raw;
    size_t i = 0;
    while (i < html.size()) {
        const char c = html[i];
        if (c == '<') {
            if (html.compare(i, 4, "<!--") == 0) {
                const size_t end = html.find("-->", i + 4);
                i = end == std::string::npos ? html.size() : end + 3;
                continue;
            }
            const size_t end = html.find('>', i);
            if (end == std::string::npos) break;
            std::string tag = html.substr(i + 1, end - i - 1);
            const bool closing = !tag.empty() && tag[0] == '/';
            size_t nameStart = closing ? 1 : 0;
            size_t nameEnd = nameStart;
            while (nameEnd < tag.size() && std::isalnum(static_cast<unsigned char>(tag[nameEnd]))) {
                ++nameEnd;
            }
            const std::string name = lowercase(tag.substr(nameStart, nameEnd - nameStart));
            i = end + 1;
            if (!closing &&
                (name == "script" || name == "style" || name == "head" || name == "title")) {
                const size_t close = lowercase(html).find("</" + name, i);
                const size_t closeEnd = close == std::string::npos ? close : html.find('>', close);
                i = closeEnd == std::string::npos ? html.size() : closeEnd + 1;
                continue;
            }
            if (isBlockTag(name)) raw += kBlock;
            continue;
        }
        if (c == '&') {
            i = decodeEntity(html, i, raw);
            continue;
        }
        raw += c;
        ++i;
    }

    std::string text;
    bool pendingSpace = false;
    bool pendingLine = false;
    for (char c : raw) {
        if (c == kBlock) {
            pendingLine = true;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            pendingSpace = true;
        } else {
            if (!text.empty()) {
                if (pendingLine) {
                    text += '\n';
                } else if (pendingSpace) {
                    text += ' ';
                }
            }
            pendingLine = pendingSpace = false;
            text += c;
        }
    }
    return text;
}

namespace {

constexpr double kWebPageMargin = 8;
constexpr double kWebPageFontSize = 14;

}  // namespace

std::vector<std::string> WebView::shownTexts() const {
    std::vector<std::string> lines;
    std::istringstream in(documentText());
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

void WebView::drawContent(cairo_t* cr) const {
    const Rect box = contentBox(*this);
    text::Paragraph paragraph;
    paragraph.utf8 = documentText();
    paragraph.font.size = kWebPageFontSize;
    paragraph.maxWidth = std::max(1.0, box.width - 2 * kWebPageMargin);
    paragraph.numberOfLines = 0;
    if (paragraph.utf8.empty()) return;
    cairo_rectangle(cr, box.x, box.y, box.width, box.height);
    cairo_clip(cr);
    // The page scrolls with the view's bounds origin, as a scroll view's content does.
    const Point offset = bounds().origin();
    text::draw(cr, paragraph, kWebPageMargin - offset.x, kWebPageMargin - offset.y, 0, 0, 0, 1);
}

}  // namespace ui
