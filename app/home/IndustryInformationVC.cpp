/*
 * Builds the news screen and switches among its five lists. viewDidLoad makes the header, adds the
 * five list controllers as children, puts the title strip at y 64 and lays a full-size paging view
 * over it whose content is five page widths wide. A list's view is attached only when showVc first
 * reaches its page. A title tap moves the paging view and then shows the page; a swipe works out
 * the page from the offset and highlights the matching title. The back button sits on the last
 * window, so backvcs takes it off before popping.
 */
#include "app/home/IndustryInformationVC.h"

#include "app/frame/Theme.h"
#include "app/home/IndustryBaseTableViewController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Constraints.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

void IndustryInformationVC::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    auto page = view();
    page->setBackgroundColor(ui::Color::gray(0.9));
    createHeadView();
    vcArr_.clear();
    setupChildViewController();
    // The titles are in the same order as vcArr_, so title i and list i are the same page; their
    // count also sets the content width.
    titles_ = {"所有", "最热", "投资", "中国", "国际"};

    const ui::Rect bounds = page->bounds();
    topTitleView_ =
        TopTitleView::topTitleViewWithFrame({0, 64, bounds.width, DesignScale::y(40)});
    topTitleView_->setStaticTitleArr(titles_);
    topTitleView_->setTitleDelegate(std::dynamic_pointer_cast<TopTitleViewDelegate>(shared_from_this()));
    page->addSubview(topTitleView_);

    mainScrollView_ = ui::ScrollView::initWithFrame({0, 0, bounds.width, bounds.height});
    // With five titles and a 375-wide screen the content is 1875 wide, one page per list.
    mainScrollView_->setContentSize(
        {bounds.width * static_cast<double>(titles_.size()), 0});
    mainScrollView_->setBackgroundColor(ui::Color::clear());
    mainScrollView_->setPagingEnabled(true);
    mainScrollView_->setBounces(false);
    mainScrollView_->setShowsHorizontalScrollIndicator(false);
    mainScrollView_->setDelegate(
        std::dynamic_pointer_cast<ui::ScrollViewDelegate>(shared_from_this()));
    page->addSubview(mainScrollView_);
    showVc(0);
    // Above the title bar, which shows through the lists' upper part, and below the strip.
    page->insertSubview(mainScrollView_, 1);

    // didSelectTitleAtIndex only moves the pages and builds the list, so the strip's label has to
    // be highlighted separately.
    if (where_ == "1") {
        didSelectTitleAtIndex(topTitleView_, 1);
        topTitleView_->staticTitleLabelSelected(topTitleView_->allTitleLabel()[1]);
    }
}

// The header's own left button is hidden; the back button is made on the window instead, so it
// stays above the paging view.
void IndustryInformationVC::createHeadView() {
    const double W = DesignScale::W();
    head_ = HeaderView::initViewWithFrame({0, 0, W, 64}, "行业资讯");
    head_->leftBtnHidden();
    view()->addSubview(head_);

    auto window = ui::Application::shared().lastWindow();
    // With no window there is no back button, and backvcs copes with a null backButton_.
    if (!window) return;
    backButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    backButton_->setBackgroundColor(ui::Color::clear());
    window->addSubview(backButton_);
    // The button is a subview of the window, not of this screen's view, so popping the screen does
    // not remove it; backvcs must.
    backButton_->addTarget(weak_from_this(), &IndustryInformationVC::backvcs,
                         ui::ControlEvent::TouchUpInside);
    backButton_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(window).offset(0);
        make.top().equalTo(window).offset(25);
        make.width().equalTo(DesignScale::x(100));
        make.height().equalTo(DesignScale::y(30));
    });
    auto icon = std::make_shared<ui::ImageView>(ui::Image::named("icon_return"));
    icon->setUserInteractionEnabled(true);
    backButton_->addSubview(icon);
    icon->makeConstraints([&](ui::ConstraintMaker& make) {
        make.width().equalTo(DesignScale::x(9));
        make.height().equalTo(DesignScale::y(16));
        make.left().equalTo(backButton_).offset(DesignScale::x(13.5));
        make.centerY().equalTo(backButton_);
    });
}

// The list order must match titles_. The lists become children here, but their views are attached
// later by showVc.
void IndustryInformationVC::setupChildViewController() {
    const std::vector<std::shared_ptr<ui::ViewController>> lists{
        std::make_shared<AllVC>(), std::make_shared<HottestNewsVC>(),
        std::make_shared<InvestmentVC>(), std::make_shared<ChinaVC>(),
        std::make_shared<InternationalVC>()};
    for (const auto& list : lists) addChildViewController(list);
    vcArr_ = lists;
}

void IndustryInformationVC::showVc(size_t index) {
    // A list whose view is already loaded keeps its place, so each page is built once. For index 2
    // on a 375-wide screen the list goes at x 750.
    if (index >= vcArr_.size()) return;
    const auto& list = vcArr_[index];
    if (list->isViewLoaded()) return;
    const ui::Rect bounds = view()->bounds();
    mainScrollView_->addSubview(list->view());
    list->view()->setFrame(
        {bounds.width * static_cast<double>(index), 0, bounds.width, bounds.height});
}

void IndustryInformationVC::didSelectTitleAtIndex(const std::shared_ptr<TopTitleView>&,
                                                  long index) {
    // The offset changes without animation, and then the page's list is built.
    if (index < 0) return;
    mainScrollView_->setContentOffset(
        {view()->bounds().width * static_cast<double>(index), 0}, false);
    showVc(static_cast<size_t>(index));
}

void IndustryInformationVC::scrollViewDidEndDecelerating(
    const std::shared_ptr<ui::ScrollView>& scrollView) {
    if (scrollView != mainScrollView_) return;
    const double width = scrollView->frame().width;
    // A zero width would divide by zero.
    if (width <= 0) return;
    // The division truncates: offset 750 over width 375 gives page 2. A paging view comes to rest
    // on whole multiples of the width.
    const auto index = static_cast<size_t>(scrollView->contentOffset().x / width);
    if (index >= topTitleView_->allTitleLabel().size()) return;
    showVc(index);
    topTitleView_->staticTitleLabelSelected(topTitleView_->allTitleLabel()[index]);
}

void IndustryInformationVC::backvcs() {
    if (backButton_) backButton_->removeFromSuperview();
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}
