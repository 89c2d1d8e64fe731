/*
 * Places a grid's items in rows that wrap at the view's width, section after section down the
 * content. Each section stacks an optional header, the top inset, lines of items, the bottom inset
 * and an optional footer. Sizes, insets and spacings come from the grid's delegate when it is a
 * CollectionViewDelegateFlowLayout, else from the layout's own properties. `prepareLayout` must
 * run before the queries, which read the stored sections. Each section keeps its lines' vertical
 * spans, so a rect query binary-searches to the first line it reaches.
 */
#include "platform/ui/CollectionViewFlowLayout.h"

#include <algorithm>

namespace ui {

// Delegate defaults: the layout's own properties.

Size CollectionViewDelegateFlowLayout::sizeForItemAtIndexPath(
    const std::shared_ptr<CollectionView>&, const std::shared_ptr<CollectionViewFlowLayout>& layout,
    const IndexPath&) {
    // The default answers return the layout's own properties, so a delegate overriding only some
    // methods gets layout values for the rest.
    return layout->itemSize();
}

EdgeInsets CollectionViewDelegateFlowLayout::insetForSectionAtIndex(
    const std::shared_ptr<CollectionView>&, const std::shared_ptr<CollectionViewFlowLayout>& layout,
    int) {
    return layout->sectionInset();
}

double CollectionViewDelegateFlowLayout::minimumLineSpacingForSectionAtIndex(
    const std::shared_ptr<CollectionView>&, const std::shared_ptr<CollectionViewFlowLayout>& layout,
    int) {
    return layout->minimumLineSpacing();
}

double CollectionViewDelegateFlowLayout::minimumInteritemSpacingForSectionAtIndex(
    const std::shared_ptr<CollectionView>&, const std::shared_ptr<CollectionViewFlowLayout>& layout,
    int) {
    return layout->minimumInteritemSpacing();
}

Size CollectionViewDelegateFlowLayout::referenceSizeForHeaderInSection(
    const std::shared_ptr<CollectionView>&, const std::shared_ptr<CollectionViewFlowLayout>& layout,
    int) {
    return layout->headerReferenceSize();
}

Size CollectionViewDelegateFlowLayout::referenceSizeForFooterInSection(
    const std::shared_ptr<CollectionView>&, const std::shared_ptr<CollectionViewFlowLayout>& layout,
    int) {
    return layout->footerReferenceSize();
}

namespace {

// Places one line of items (their sizes already in `line`) at `top`; returns the line's height.
double placeLine(std::vector<CollectionViewLayoutAttributes*>& line, double top, double left,
                 double width, double minimumSpacing, bool spread) {
    // The line is as tall as its tallest item, and each item is centred vertically within it.
    double used = 0, height = 0;
    for (const auto* item : line) {
        used += item->frame.width;
        height = std::max(height, item->frame.height);
    }
    double spacing = minimumSpacing;
    double x = left;
    // Spreading splits the leftover width among the gaps. In a 300-wide line of three 80-wide
    // items the spacing is 30, so x is 0, 110 and 220.
    if (spread && line.size() > 1) {
        spacing = (width - used) / static_cast<double>(line.size() - 1);
    } else if (spread) {
        // A lone item in a spread line is centred: one 100-wide item in 300 sits at x 100.
        x = left + (width - used) / 2;
    }
    for (auto* item : line) {
        item->frame.x = x;
        item->frame.y = top + (height - item->frame.height) / 2;
        x += item->frame.width + spacing;
    }
    return height;
}

}  // namespace

void CollectionViewFlowLayout::prepareLayout() {
    sections_.clear();
    contentSize_ = {};
    auto view = collectionView();
    // With no grid the layout stays empty, with zero content size.
    if (!view) return;
    auto me = shared_from_this();
    // Only a delegate deriving from CollectionViewDelegateFlowLayout is asked. Any other delegate
    // leaves the layout's properties in force.
    auto delegate = std::dynamic_pointer_cast<CollectionViewDelegateFlowLayout>(view->delegate());
    const double width = view->bounds().width;
    const int sectionCount = view->numberOfSections();
    double y = 0;
    for (int s = 0; s < sectionCount; ++s) {
        Section section;
        section.top = y;
        const Size header =
            delegate ? delegate->referenceSizeForHeaderInSection(view, me, s) : headerReferenceSize_;
        // A header appears only when both its dimensions are positive, and it spans the whole view
        // width whatever width it reports.
        if (header.height > 0 && header.width > 0) {
            section.header = CollectionViewLayoutAttributes{
                {s, 0}, CollectionElementKindSectionHeader, {0, y, width, header.height}};
            y += header.height;
        }
        const EdgeInsets inset =
            delegate ? delegate->insetForSectionAtIndex(view, me, s) : sectionInset_;
        const double lineSpacing =
            delegate ? delegate->minimumLineSpacingForSectionAtIndex(view, me, s)
                     : minimumLineSpacing_;
        const double itemSpacing =
            delegate ? delegate->minimumInteritemSpacingForSectionAtIndex(view, me, s)
                     : minimumInteritemSpacing_;
        y += inset.top;
        const double left = inset.left;
        // The inner width never goes below zero.
        const double available = std::max(0.0, width - inset.left - inset.right);
        const int count = view->numberOfItemsInSection(s);
        section.items.reserve(static_cast<size_t>(count));
        for (int item = 0; item < count; ++item) {
            const Size size = delegate ? delegate->sizeForItemAtIndexPath(view, me, {s, item})
                                       : itemSize_;
            // Items start at the origin. `placeLine` sets their x and y.
            section.items.push_back({{s, item}, "", {0, 0, size.width, size.height}});
        }
        // Lines: as many items as fit, at least one.
        std::vector<CollectionViewLayoutAttributes*> line;
        double lineWidth = 0;
        bool firstLine = true;
        size_t placed = 0;
        // Line spacing goes only between lines. Each line records its top, its bottom and its item
        // range [first, end).
        auto flush = [&](bool last) {
            if (line.empty()) return;
            if (!firstLine) y += lineSpacing;
            // Every line except the section's last is spread to the full width. The last line is
            // packed from the left at the minimum spacing.
            const double height = placeLine(line, y, left, available, itemSpacing, !last);
            section.lines.push_back({y, y + height, placed, placed + line.size()});
            placed += line.size();
            y += height;
            firstLine = false;
            line.clear();
            lineWidth = 0;
        };
        for (auto& item : section.items) {
            const double needed =
                line.empty() ? item.frame.width : lineWidth + itemSpacing + item.frame.width;
            // The tolerance keeps exact fits on one line. At width 300 with spacing 15, three
            // 90-wide items need 300 and fit, but a fourth would need 405 and starts a new line.
            if (!line.empty() && needed > available + 1e-9) flush(false);
            lineWidth = line.empty() ? item.frame.width : lineWidth + itemSpacing + item.frame.width;
            line.push_back(&item);
        }
        flush(true);
        y += inset.bottom;
        const Size footer =
            delegate ? delegate->referenceSizeForFooterInSection(view, me, s) : footerReferenceSize_;
        if (footer.height > 0 && footer.width > 0) {
            section.footer = CollectionViewLayoutAttributes{
                {s, 0}, CollectionElementKindSectionFooter, {0, y, width, footer.height}};
            y += footer.height;
        }
        section.bottom = y;
        sections_.push_back(std::move(section));
    }
    // The content is as wide as the view and as tall as all the sections together.
    contentSize_ = {width, y};
}

Size CollectionViewFlowLayout::collectionViewContentSize() const {
    return contentSize_;
}

std::vector<CollectionViewLayoutAttributes> CollectionViewFlowLayout::
    layoutAttributesForElementsInRect(const Rect& rect) const {
    std::vector<CollectionViewLayoutAttributes> found;
    auto meets = [&rect](const Rect& frame) {
        return frame.maxY() > rect.y && frame.y < rect.maxY() && frame.maxX() > rect.x &&
               frame.x < rect.maxX();
    };
    for (const auto& section : sections_) {
        // Sections entirely above or below the rect are skipped.
        if (section.bottom <= rect.y || section.top >= rect.maxY()) continue;
        if (section.header && meets(section.header->frame)) found.push_back(*section.header);
        // Lines go down the section: start at the first line that reaches below the rect's top.
        auto line = std::upper_bound(section.lines.begin(), section.lines.end(), rect.y,
                                     [](double y, const Line& l) { return y < l.bottom; });
        for (; line != section.lines.end() && line->top < rect.maxY(); ++line) {
            for (size_t item = line->first; item < line->end; ++item) {
                // Items in a line that meets the rect are still tested horizontally.
                if (meets(section.items[item].frame)) found.push_back(section.items[item]);
            }
        }
        if (section.footer && meets(section.footer->frame)) found.push_back(*section.footer);
    }
    return found;
}

std::optional<CollectionViewLayoutAttributes> CollectionViewFlowLayout::
    layoutAttributesForItemAtIndexPath(const IndexPath& indexPath) const {
    if (indexPath.section < 0 || indexPath.section >= static_cast<int>(sections_.size())) {
        return std::nullopt;
    }
    const auto& items = sections_[static_cast<size_t>(indexPath.section)].items;
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(items.size())) return std::nullopt;
    return items[static_cast<size_t>(indexPath.row)];
}

std::optional<CollectionViewLayoutAttributes> CollectionViewFlowLayout::
    layoutAttributesForSupplementaryViewOfKind(const std::string& kind,
                                               const IndexPath& indexPath) const {
    if (indexPath.section < 0 || indexPath.section >= static_cast<int>(sections_.size())) {
        return std::nullopt;
    }
    const auto& section = sections_[static_cast<size_t>(indexPath.section)];
    // Returns the section's header or footer attributes, which are empty when that section has
    // none.
    if (kind == CollectionElementKindSectionHeader) return section.header;
    if (kind == CollectionElementKindSectionFooter) return section.footer;
    return std::nullopt;
}

}  // namespace ui
