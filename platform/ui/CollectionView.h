#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/ui/CollectionReusableView.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/CollectionViewLayout.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/ListSelection.h"
#include "platform/ui/ListView.h"
#include "platform/ui/ReuseQueue.h"
#include "platform/ui/ScrollView.h"

namespace ui {

class CollectionView;

// Where a grid's items come from. The grid asks for the counts at `reloadData` (and the first
// layout) and for a cell or supplementary view when it comes into view.
class CollectionViewDataSource {
  public:
    virtual ~CollectionViewDataSource() = default;

    virtual int numberOfItemsInSection(const std::shared_ptr<CollectionView>& collectionView,
                                       int section) = 0;
    // A cell from `dequeueReusableCellWithReuseIdentifier`.
    virtual std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(
        const std::shared_ptr<CollectionView>& collectionView, const IndexPath& indexPath) = 0;

    virtual int numberOfSectionsInCollectionView(const std::shared_ptr<CollectionView>&) {
        return 1;
    }
    // A view from `dequeueReusableSupplementaryViewOfKind`; asked only for the kinds and
    // sections the layout gives a size.
    virtual std::shared_ptr<CollectionReusableView> viewForSupplementaryElementOfKind(
        const std::shared_ptr<CollectionView>&, const std::string& /*kind*/, const IndexPath&) {
        return nullptr;
    }
};

// Selection reports; every method is optional. A grid's delegate is also its scroll view
// delegate (and, for a flow layout, its layout delegate: CollectionViewDelegateFlowLayout).
class CollectionViewDelegate : public ScrollViewDelegate {
  public:
    // Reported for selection changes the user makes by touch, never for those made in code.
    virtual void didSelectItemAtIndexPath(const std::shared_ptr<CollectionView>&,
                                          const IndexPath&) {}
    virtual void didDeselectItemAtIndexPath(const std::shared_ptr<CollectionView>&,
                                            const IndexPath&) {}
};

// A scrolling grid whose layout object places the items and supplementary views; only what is
// in view is built, and what leaves the view is recycled. Like a table, it reads its counts at
// `reloadData` (and the first layout) and shows what it built until the next one. Touch and
// selection follow ListView's rules.
class CollectionView : public ListView {
  public:
    CollectionView(const Rect& frame, std::shared_ptr<CollectionViewLayout> layout);
    ~CollectionView() override;
    static std::shared_ptr<CollectionView> initWithFrame(
        const Rect& frame, std::shared_ptr<CollectionViewLayout> layout);

    const std::shared_ptr<CollectionViewLayout>& collectionViewLayout() const { return layout_; }

    std::shared_ptr<CollectionViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(const std::weak_ptr<CollectionViewDataSource>& dataSource);
    std::shared_ptr<CollectionViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::weak_ptr<CollectionViewDelegate>& delegate);

    // Cells of class `Cell` for `identifier`, made with a frame when `Cell` has that
    // constructor, else with its default constructor.
    template <class Cell>
    void registerClass(const std::string& identifier) {
        static_assert(std::is_base_of_v<CollectionViewCell, Cell>);
        cellQueue_.registerFactory(identifier, [identifier] {
            std::shared_ptr<CollectionViewCell> cell = make<Cell>();
            cell->setReuseIdentifier(identifier);
            return cell;
        });
    }
    // Supplementary views of class `Supplementary` for `kind` under `identifier`.
    template <class Supplementary>
    void registerClassForSupplementaryViewOfKind(const std::string& kind,
                                                 const std::string& identifier) {
        static_assert(std::is_base_of_v<CollectionReusableView, Supplementary>);
        supplementaryQueue_.registerFactory(
            kind + "\n" + identifier, [identifier]() -> std::shared_ptr<CollectionReusableView> {
                std::shared_ptr<CollectionReusableView> view = make<Supplementary>();
                view->setReuseIdentifier(identifier);
                return view;
            });
    }
    // A cell that left the view (prepared for reuse), else a new one of the registered class,
    // else nullptr.
    std::shared_ptr<CollectionViewCell> dequeueReusableCellWithReuseIdentifier(
        const std::string& identifier, const IndexPath& indexPath);
    std::shared_ptr<CollectionReusableView> dequeueReusableSupplementaryViewOfKind(
        const std::string& kind, const std::string& identifier, const IndexPath& indexPath);

    // Model
    // Forgets every item, asks the data source again, lays out and rebuilds what is in view.
    // The selection is cleared.
    void reloadData() override;
    int numberOfSections() const;
    int numberOfItemsInSection(int section) const;

    // Visible items
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(const IndexPath& indexPath) const;
    std::vector<std::shared_ptr<CollectionViewCell>> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleItems() const;
    std::optional<IndexPath> indexPathForCell(const std::shared_ptr<CollectionViewCell>& cell) const;
    // In content coordinates.
    std::optional<IndexPath> indexPathForItemAtPoint(Point point) const;
    // The visible supplementary view of `kind` for the section, or nullptr.
    std::shared_ptr<CollectionReusableView> supplementaryViewForElementKind(
        const std::string& kind, const IndexPath& indexPath) const;

    // Selection
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool allows);
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    void setAllowsMultipleSelection(bool allows);
    std::vector<IndexPath> indexPathsForSelectedItems() const;
    // Selection in code: nothing is reported.
    void selectItemAtIndexPath(const IndexPath& indexPath, bool animated);
    void deselectItemAtIndexPath(const IndexPath& indexPath, bool animated);

    // A finger lifted on the item, as the touch pipeline delivers it (see the class comment).
    void userSelectItemAtIndexPath(const IndexPath& indexPath);

    size_t reusableCellCount() const { return cellQueue_.queuedCount(); }

    void layoutSubviews() override;

  protected:
    void updateVisibleCells() override;
    std::optional<IndexPath> indexPathAtPoint(Point point) const override;
    bool holds(const IndexPath& indexPath) const override;
    std::shared_ptr<View> shownCell(const IndexPath& indexPath) const override;
    bool selectionAllowedNow() const override { return allowsSelection_; }
    bool multipleSelectionNow() const override { return allowsMultipleSelection_; }
    void reportSelection(const IndexPath& indexPath, bool selected) override;
    void showSelected(const IndexPath& indexPath, bool selected) override;
    void showHighlighted(const IndexPath& indexPath, bool highlighted) override;

  private:
    template <class T>
    static std::shared_ptr<T> make() {
        if constexpr (std::is_constructible_v<T, Rect>) {
            return std::make_shared<T>(Rect{});
        } else {
            return std::make_shared<T>();
        }
    }
    struct SupplementaryKey {
        std::string kind;
        IndexPath indexPath;
        auto operator<=>(const SupplementaryKey&) const = default;
    };

    std::shared_ptr<CollectionView> self();
    void prepareLayout();

    std::shared_ptr<CollectionViewLayout> layout_;
    std::weak_ptr<CollectionViewDataSource> dataSource_;
    std::weak_ptr<CollectionViewDelegate> delegate_;
    bool allowsSelection_ = true;
    bool allowsMultipleSelection_ = false;

    double preparedWidth_ = -1;
    std::vector<int> itemCounts_;
    VisibleCells<CollectionViewCell> visible_;
    std::map<SupplementaryKey, std::shared_ptr<CollectionReusableView>> visibleSupplementaries_;
    ReuseQueue<CollectionViewCell> cellQueue_;
    ReuseQueue<CollectionReusableView> supplementaryQueue_;
    bool updating_ = false;
};

}  // namespace ui
