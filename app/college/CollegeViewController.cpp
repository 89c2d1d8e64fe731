/*
 * Runs the college tab: a title bar over a grid whose section header holds a banner and four
 * category tiles, followed by a title row and course tiles in two columns. Courses come page by
 * page through CourseListRefresh with type "1" and are kept in paging_; pull-down reloads them and
 * pull-up extends them. The banner's picture is read in the background and reaches the current
 * header whether the header or the address comes first. Category tiles push a category list, and
 * course tiles hand their record to opener_.
 */
#include "app/college/CollegeViewController.h"

#include <nlohmann/json.hpp>

#include "app/college/CollegeCollectionViewCellHeader.h"
#include "app/college/CollegeCategoryViewController.h"
#include "app/college/CollegeGridCells.h"
#include "app/college/CollegeRotation.h"
#include "app/college/CourseListRefresh.h"
#include "app/college/PlayRecordViewController.h"
#include "app/frame/PagedListRefresh.h"
#include "app/frame/StartPage.h"
#include "app/frame/Theme.h"
#include "platform/foundation/JsonValue.h"
#include "platform/foundation/Log.h"
#include "platform/ui/NavigationController.h"

namespace {

using S = DesignScale;

// Links a category button's tag to the title and type given to the category list it pushes.
struct CategoryOfTag {
    int tag;
    const char* titles;
    const char* type;
};
// Listed in the tiles' order: the button at index i gets the tag of kCategories[i].
constexpr CategoryOfTag kCategories[] = {
    {110, "产品培训", "3"}, {111, "财富前沿", "4"}, {112, "管理培训", "5"}, {113, "金融知识", "6"}};

// The first college entry's picture, when the stored start-up record has one.
std::optional<std::string> firstCollegePicture(const StartPage::Stored& record) {
    return record.firstEntryText(&StartPage::college, "college_url");
}

}  // namespace

void CollegeViewController::viewDidLoad() {
    RootViewController::viewDidLoad();
    setCreateUI();
    std::weak_ptr<CollegeViewController> weak =
        std::static_pointer_cast<CollegeViewController>(shared_from_this());
    // The refresh controls go on after setCreateUI has made the collection view, and before the
    // first load, so its settle finds the footer.
    PagedListRefresh::addHeader(myCollectionView_, weak, &CollegeViewController::loadNewData);
    footer_ = PagedListRefresh::addFooter(myCollectionView_, weak,
                                          &CollegeViewController::loadMoreData);
    loadNewData();
    view()->setBackgroundColor(ui::Color::black());
    CollegeRotation::keepOffWhileShown(shared_from_this());
    // Only the start screen writes the record, before the tab bar exists: read once, off the
    // main loop, it holds for every header the grid supplies.
    StartPage::readInBackground<std::optional<std::string>>(
        firstCollegePicture, [weak](std::optional<std::string>& address) {
            auto screen = weak.lock();
            if (!screen) return;
            // The address is kept, so a header supplied later still gets it in
            // viewForSupplementaryElementOfKind.
            screen->bannerAddress_ = std::move(address);
            // A header already on screen gets the banner now.
            if (auto header = screen->header_.lock()) screen->showBanner(*header);
        });
}

void CollegeViewController::showBanner(CollegeCollectionViewCellHeader& header) const {
    // Does nothing until the background read has found an address.
    if (bannerAddress_) header.bannerView()->setImageURLStringsGroup({*bannerAddress_});
}

void CollegeViewController::viewWillAppear(bool animated) {
    RootViewController::viewWillAppear(animated);
    // Rotation goes off on each appearance, which undoes the course page's allow(true) on the way
    // back.
    CollegeRotation::allow(false);
}

void CollegeViewController::setCreateUI() {
    const double W = DesignScale::W();
    const double H = DesignScale::H();
    headerView_ = HeaderView::initViewWithFrame({0, 0, W, 64}, "金融学院");
    // The college tab is a root screen, so its title bar shows no back button.
    headerView_->leftBtnHidden();
    view()->addSubview(headerView_);

    auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
    layout->setMinimumLineSpacing(0);
    layout->setMinimumInteritemSpacing(0);
    layout->setSectionInset({0, 0, 0, 0});
    // The height leaves 64 points for the title bar above and 48 below; on a 667-high screen the
    // grid is 555 high.
    myCollectionView_ = ui::CollectionView::initWithFrame({0, 64, W, H - 64 - 48}, layout);
    myCollectionView_->setBackgroundColor(ui::Color::white());
    myCollectionView_->setShowsVerticalScrollIndicator(false);
    myCollectionView_->setShowsHorizontalScrollIndicator(false);
    myCollectionView_->registerClass<TitleCollectionViewCell>(kTitleCell);
    myCollectionView_->registerClass<CollegeCollectionViewCell>(kCell);
    // The header and the footer share one class and one reuse identifier, so both are built with
    // the banner and tiles.
    myCollectionView_->registerClassForSupplementaryViewOfKind<CollegeCollectionViewCellHeader>(
        ui::CollectionElementKindSectionHeader, kHeadAndFoot);
    myCollectionView_->registerClassForSupplementaryViewOfKind<CollegeCollectionViewCellHeader>(
        ui::CollectionElementKindSectionFooter, kHeadAndFoot);
    auto self = std::static_pointer_cast<CollegeViewController>(shared_from_this());
    myCollectionView_->setDataSource(std::static_pointer_cast<ui::CollectionViewDataSource>(self));
    myCollectionView_->setDelegate(
        std::static_pointer_cast<ui::CollectionViewDelegateFlowLayout>(self));
    view()->addSubview(myCollectionView_);
}

void CollegeViewController::loadNewData() {
    createSource(paging_.reload());
}

void CollegeViewController::loadMoreData() {
    // As in the category list, when there is no further request the footer stops refreshing at
    // once.
    if (auto request = paging_.loadMore()) {
        createSource(*request);
    } else if (footer_) {
        footer_->endRefreshing();
    }
}

void CollegeViewController::createSource(const CourseListRefresh::Paging::Request& request) {
    // "1" is the type this grid asks for; category lists pass their own type from kCategories.
    CourseListRefresh::postPage(
        shared_from_this(), paging_, request, "1",
        [weak = std::weak_ptr<CollegeViewController>(
             std::static_pointer_cast<CollegeViewController>(shared_from_this()))] {
            if (auto screen = weak.lock()) screen->settle();
        });
}

void CollegeViewController::settle() {
    myCollectionView_->reloadData();
    PagedListRefresh::settle(myCollectionView_, paging_.footer());
}

int CollegeViewController::numberOfItemsInSection(const std::shared_ptr<ui::CollectionView>&,
                                                  int) {
    // One extra item for the title row at item 0, so six records give seven items.
    return static_cast<int>(paging_.records().size()) + 1;
}

std::shared_ptr<ui::CollectionViewCell> CollegeViewController::cellForItemAtIndexPath(
    const std::shared_ptr<ui::CollectionView>& collectionView, const ui::IndexPath& indexPath) {
    if (indexPath.item() == 0) {
        return collectionView->dequeueReusableCellWithReuseIdentifier(kTitleCell, indexPath);
    }
    auto cell = collectionView->dequeueReusableCellWithReuseIdentifier(kCell, indexPath);
    // Item n shows record n-1, so item 1 shows the first record.
    if (const auto* record = paging_.record(static_cast<size_t>(indexPath.item() - 1))) {
        std::static_pointer_cast<CollegeCollectionViewCell>(cell)->setModel(*record);
    }
    return cell;
}

std::shared_ptr<ui::CollectionReusableView> CollegeViewController::viewForSupplementaryElementOfKind(
    const std::shared_ptr<ui::CollectionView>& collectionView, const std::string& kind,
    const ui::IndexPath& indexPath) {
    auto view = std::static_pointer_cast<CollegeCollectionViewCellHeader>(
        collectionView->dequeueReusableSupplementaryViewOfKind(kind, kHeadAndFoot, indexPath));
    // Only the section header is remembered and given the banner; a footer just gets its buttons
    // wired.
    if (kind == ui::CollectionElementKindSectionHeader) {
        // Held weakly, so a header the grid lets go of is not kept alive.
        header_ = view;
        showBanner(*view);
    }
    auto self = std::static_pointer_cast<CollegeViewController>(shared_from_this());
    const auto& buttons = view->optionView()->buttons();
    for (size_t i = 0; i < buttons.size(); ++i) {
        // A view supplied again keeps one action per button.
        buttons[i]->removeTarget(self, ui::ControlEvent::TouchUpInside);
        buttons[i]->addTarget(std::weak_ptr<CollegeViewController>(self),
                              &CollegeViewController::push, ui::ControlEvent::TouchUpInside);
        // Tags come from kCategories by index, so push can map the pressed button back to its
        // category.
        buttons[i]->setTag(kCategories[i].tag);
    }
    return view;
}

ui::Size CollegeViewController::sizeForItemAtIndexPath(
    const std::shared_ptr<ui::CollectionView>&, const std::shared_ptr<ui::CollectionViewFlowLayout>&,
    const ui::IndexPath& indexPath) {
    const double W = DesignScale::W();
    // The title row spans the full width. Course tiles take half each, so they sit two to a row
    // with zero spacing; at W 375 each is 187.5 wide.
    if (indexPath.item() == 0) return {W, S::y(35)};
    return {W * 0.5, S::y(150)};
}

ui::Size CollegeViewController::referenceSizeForHeaderInSection(
    const std::shared_ptr<ui::CollectionView>&, const std::shared_ptr<ui::CollectionViewFlowLayout>&,
    int section) {
    // Only section 0 has a header, sized the way the header view builds itself: banner plus tile
    // strip.
    if (section != 0) return {0, 0};
    return {DesignScale::W(), S::y(150) + S::y(114)};
}

void CollegeViewController::push(const std::shared_ptr<ui::Control>& sender) {
    for (const auto& category : kCategories) {
        // A sender whose tag matches no category pushes nothing.
        if (category.tag != sender->tag()) continue;
        auto list = std::make_shared<CollegeCategoryViewController>();
        list->setTitles(category.titles);
        list->setType(category.type);
        // The flag is on only for the push call and is off again right after it.
        setHidesBottomBarWhenPushed(true);
        if (auto navigation = navigationController()) navigation->pushViewController(list, true);
        setHidesBottomBarWhenPushed(false);
        return;
    }
}

void CollegeViewController::rightBtnAction() {
    setHidesBottomBarWhenPushed(true);
    if (auto navigation = navigationController()) {
        // The play-record screen is pushed the same way as a category list.
        navigation->pushViewController(std::make_shared<PlayRecordViewController>(), true);
    }
    setHidesBottomBarWhenPushed(false);
    ns::log("播放列表");
}

void CollegeViewController::pushPlayer(const std::shared_ptr<ui::Control>& sender) {
    // Tags 1 to 4 name the categories in the buttons' order.
    const int tag = sender ? sender->tag() : 0;
    if (tag >= 1 && tag <= static_cast<int>(std::size(kCategories))) {
        ns::log(kCategories[tag - 1].titles);
    }
}

void CollegeViewController::leftBtnAction() {
    ns::log("缓存列表");
}

void CollegeViewController::didSelectItemAtIndexPath(const std::shared_ptr<ui::CollectionView>&,
                                                     const ui::IndexPath& indexPath) {
    // The title row opens nothing.
    if (indexPath.item() == 0) return;
    if (const auto* record = paging_.record(static_cast<size_t>(indexPath.item() - 1))) {
        opener_.open(shared_from_this(), *record, CourseOpener::selectionOf(myCollectionView_));
    }
}
