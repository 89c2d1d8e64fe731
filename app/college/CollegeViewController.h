#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/college/CollegeCollectionViewCellHeader.h"
#include "app/college/CourseListRefresh.h"
#include "app/college/CourseOpener.h"
#include "app/frame/HeaderView.h"
#include "app/frame/RootViewController.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/Control.h"
#include "platform/ui/RefreshFooter.h"

// The college tab's root: under "金融学院" one grid with the banner and the four category
// buttons as its header, the "推荐视频" row, and the recommended courses two to a row, page by
// page from "trade/videos". The tab bar creates it by name.
class CollegeViewController : public RootViewController,
                              public ui::CollectionViewDataSource,
                              public ui::CollectionViewDelegateFlowLayout {
  public:
    static constexpr const char* kTitleCell = "titleCell";
    static constexpr const char* kCell = "cell";
    static constexpr const char* kHeadAndFoot = "headAndFoot";

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void loadNewData();
    void loadMoreData();
    // A category button: opens the list of the sender's tag (110 to 113).
    void push(const std::shared_ptr<ui::Control>& sender);
    // Opens the play records.
    void rightBtnAction();
    // No control sends these two yet. The sender's tag (1 to 4) names a category in the log;
    // any other tag does nothing.
    void pushPlayer(const std::shared_ptr<ui::Control>& sender);
    // Logs "缓存列表".
    void leftBtnAction();

    const std::shared_ptr<ui::CollectionView>& myCollectionView() const {
        return myCollectionView_;
    }
    const CourseListRefresh::Paging& paging() const { return paging_; }
    const std::shared_ptr<ui::RefreshFooter>& footer() const { return footer_; }

    // Grid.
    int numberOfItemsInSection(const std::shared_ptr<ui::CollectionView>&, int section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(
        const std::shared_ptr<ui::CollectionView>& collectionView,
        const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::CollectionReusableView> viewForSupplementaryElementOfKind(
        const std::shared_ptr<ui::CollectionView>& collectionView, const std::string& kind,
        const ui::IndexPath& indexPath) override;
    ui::Size sizeForItemAtIndexPath(const std::shared_ptr<ui::CollectionView>&,
                                    const std::shared_ptr<ui::CollectionViewFlowLayout>&,
                                    const ui::IndexPath& indexPath) override;
    ui::Size referenceSizeForHeaderInSection(const std::shared_ptr<ui::CollectionView>&,
                                             const std::shared_ptr<ui::CollectionViewFlowLayout>&,
                                             int section) override;
    ui::Size referenceSizeForFooterInSection(const std::shared_ptr<ui::CollectionView>&,
                                             const std::shared_ptr<ui::CollectionViewFlowLayout>&,
                                             int) override {
        return {0, 0};
    }
    void didSelectItemAtIndexPath(const std::shared_ptr<ui::CollectionView>&,
                                  const ui::IndexPath& indexPath) override;

  private:
    void setCreateUI();
    void createSource(const CourseListRefresh::Paging::Request& request);
    void settle();
    // The banner shows the first stored college picture; until it has been read, or without
    // one, its placeholder.
    void showBanner(CollegeCollectionViewCellHeader& header) const;

    std::shared_ptr<HeaderView> headerView_;
    std::shared_ptr<ui::CollectionView> myCollectionView_;
    std::shared_ptr<ui::RefreshFooter> footer_;
    // A refused first page empties the grid, as a first page that came does.
    CourseListRefresh::Paging paging_{CourseListRefresh::Paging::Policy::EmptyOnRefusedFirstPage};
    CourseOpener opener_;
    std::optional<std::string> bannerAddress_;
    // The header the grid supplied last.
    std::weak_ptr<CollegeCollectionViewCellHeader> header_;
};
