#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewLayout.h"

namespace ui {

class CollectionViewFlowLayout;

// A grid delegate that sizes a flow layout's elements per item and per section; every method
// is optional and defaults to the layout's own property. Sizes of zero ask for no header or
// footer.
class CollectionViewDelegateFlowLayout : public CollectionViewDelegate {
  public:
    virtual Size sizeForItemAtIndexPath(const std::shared_ptr<CollectionView>& collectionView,
                                        const std::shared_ptr<CollectionViewFlowLayout>& layout,
                                        const IndexPath& indexPath);
    virtual EdgeInsets insetForSectionAtIndex(
        const std::shared_ptr<CollectionView>& collectionView,
        const std::shared_ptr<CollectionViewFlowLayout>& layout, int section);
    virtual double minimumLineSpacingForSectionAtIndex(
        const std::shared_ptr<CollectionView>& collectionView,
        const std::shared_ptr<CollectionViewFlowLayout>& layout, int section);
    virtual double minimumInteritemSpacingForSectionAtIndex(
        const std::shared_ptr<CollectionView>& collectionView,
        const std::shared_ptr<CollectionViewFlowLayout>& layout, int section);
    virtual Size referenceSizeForHeaderInSection(
        const std::shared_ptr<CollectionView>& collectionView,
        const std::shared_ptr<CollectionViewFlowLayout>& layout, int section);
    virtual Size referenceSizeForFooterInSection(
        const std::shared_ptr<CollectionView>& collectionView,
        const std::shared_ptr<CollectionViewFlowLayout>& layout, int section);
};

// Lays items out in lines from left to right, lines from top to bottom, section after section:
//
//   section header (the grid's width × the reference height; absent at height 0)
//   section inset top
//   lines of items: as many items as fit between the left and right insets with at least the
//     inter-item spacing between them; a line that is followed by another spreads its items
//     over the whole width (the first at the left inset, the last at the right one; a single
//     item is centred), the section's last line keeps the minimum spacing from the left;
//     items are centred vertically in their line; lines are the line spacing apart
//   section inset bottom
//   section footer (as the header)
//
// Only the vertical direction is built.
class CollectionViewFlowLayout : public CollectionViewLayout,
                                 public std::enable_shared_from_this<CollectionViewFlowLayout> {
  public:
    Size itemSize() const { return itemSize_; }
    void setItemSize(Size size) { itemSize_ = size; }
    double minimumLineSpacing() const { return minimumLineSpacing_; }
    void setMinimumLineSpacing(double spacing) { minimumLineSpacing_ = spacing; }
    double minimumInteritemSpacing() const { return minimumInteritemSpacing_; }
    void setMinimumInteritemSpacing(double spacing) { minimumInteritemSpacing_ = spacing; }
    const EdgeInsets& sectionInset() const { return sectionInset_; }
    void setSectionInset(const EdgeInsets& inset) { sectionInset_ = inset; }
    Size headerReferenceSize() const { return headerReferenceSize_; }
    void setHeaderReferenceSize(Size size) { headerReferenceSize_ = size; }
    Size footerReferenceSize() const { return footerReferenceSize_; }
    void setFooterReferenceSize(Size size) { footerReferenceSize_ = size; }

    void prepareLayout() override;
    Size collectionViewContentSize() const override;
    std::vector<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(
        const Rect& rect) const override;
    std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(
        const IndexPath& indexPath) const override;
    std::optional<CollectionViewLayoutAttributes> layoutAttributesForSupplementaryViewOfKind(
        const std::string& kind, const IndexPath& indexPath) const override;

  private:
    struct Line {
        double top = 0;
        double bottom = 0;
        size_t first = 0;  // items [first, end)
        size_t end = 0;
    };
    struct Section {
        std::optional<CollectionViewLayoutAttributes> header;
        std::vector<CollectionViewLayoutAttributes> items;
        std::vector<Line> lines;
        std::optional<CollectionViewLayoutAttributes> footer;
        double top = 0;
        double bottom = 0;
    };

    Size itemSize_{50, 50};
    double minimumLineSpacing_ = 10;
    double minimumInteritemSpacing_ = 10;
    EdgeInsets sectionInset_;
    Size headerReferenceSize_;
    Size footerReferenceSize_;

    std::vector<Section> sections_;
    Size contentSize_;
};

}  // namespace ui
