#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/IndexPath.h"

namespace ui {

class CollectionView;

// Where one element of a grid goes: a cell (empty kind) or a supplementary view of a kind.
struct CollectionViewLayoutAttributes {
    IndexPath indexPath;
    std::string representedElementKind;  // empty for a cell
    Rect frame;

    bool isCell() const { return representedElementKind.empty(); }
    bool operator==(const CollectionViewLayoutAttributes&) const = default;
};

// Places a grid's elements. The grid calls `prepareLayout` after every `reloadData` and width
// change, then asks for the content size and the elements in its visible rectangle.
class CollectionViewLayout {
  public:
    virtual ~CollectionViewLayout() = default;

    // The grid this layout serves (set by the grid).
    std::shared_ptr<CollectionView> collectionView() const { return collectionView_.lock(); }
    void setCollectionView(const std::weak_ptr<CollectionView>& view) { collectionView_ = view; }

    virtual void prepareLayout() {}
    virtual Size collectionViewContentSize() const = 0;
    // Every element whose frame meets `rect`, cells and supplementary views, in index order.
    virtual std::vector<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(
        const Rect& rect) const = 0;
    virtual std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(
        const IndexPath& indexPath) const = 0;
    virtual std::optional<CollectionViewLayoutAttributes>
    layoutAttributesForSupplementaryViewOfKind(const std::string& kind,
                                               const IndexPath& indexPath) const = 0;

  private:
    std::weak_ptr<CollectionView> collectionView_;
};

}  // namespace ui
