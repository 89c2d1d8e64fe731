#include "app/products/ProductViewController.h"

#include "app/frame/AppConfig.h"
#include "app/frame/Network.h"
#include "app/frame/ServerReply.h"
#include "app/frame/Theme.h"
#include "app/products/ProductCardCell.h"
#include "app/products/ProductDetailViewController.h"
#include "platform/foundation/JsonValue.h"
#include "platform/foundation/Log.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationController.h"

namespace {

const ui::Color kRefreshTextColor = ui::Color::rgb(128, 128, 128);
constexpr const char* kNoMore = "没有更多";

}  // namespace

std::shared_ptr<ProductViewController> ProductViewController::self() {
    return std::static_pointer_cast<ProductViewController>(shared_from_this());
}

void ProductViewController::viewDidLoad() {
    RootViewController::viewDidLoad();
    pagesize_ = "10";
    page_ = 1;
    jieguoDic_ = nlohmann::json::object();
    createUI();
    createSource();
}

// MARK: - Views

void ProductViewController::createUI() {
    const double W = DesignScale::W();
    const double H = DesignScale::H();
    headView_ = HeaderView::initViewWithFrame({0, 0, W, 64}, "产品");
    headView_->leftBtnHiden();
    view()->addSubview(headView_);

    tableView_ = ui::TableView::initWithFrame({0, 64, W, H - 64 - 49}, ui::TableViewStyle::Grouped);
    tableView_->setBackgroundColor(ui::Color::rgb(240, 240, 240));
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView_->setShowsVerticalScrollIndicator(false);
    tableView_->setShowsHorizontalScrollIndicator(false);
    tableView_->registerClass<ProductCellOne>(ProductCellOne::kReuseIdentifier);
    tableView_->registerClass<ProdectCellTwo>(ProdectCellTwo::kReuseIdentifier);
    tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self()));
    tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self()));
    view()->addSubview(tableView_);

    addHeaderRefresh();
    addFooterRefresh();
}

void ProductViewController::addHeaderRefresh() {
    auto header = ui::RefreshHeader::headerWithRefreshingTarget(
        weak_from_this(), &ProductViewController::loadNewData);
    header->setTitle("下拉刷新", ui::RefreshState::Idle);
    header->setTitle("松开刷新", ui::RefreshState::Pulling);
    header->setTitle("加载中 ...", ui::RefreshState::Refreshing);
    header->stateLabel()->setFont(ui::Font::systemFont(15));
    header->stateLabel()->setTextColor(kRefreshTextColor);
    header->lastUpdatedTimeLabel()->setFont(ui::Font::systemFont(14));
    header->lastUpdatedTimeLabel()->setTextColor(kRefreshTextColor);
    // Asked before it is on screen: it refreshes, once, when the tab first shows the table.
    header->beginRefreshing();
    ui::ScrollViewRefresh::setHeader(tableView_, header);
}

void ProductViewController::addFooterRefresh() {
    footer_ = ui::RefreshFooter::footerWithRefreshingTarget(weak_from_this(),
                                                            &ProductViewController::loadMoreData);
    setFooterTitles("上拉加载", "松开加载", "No more data");
    footer_->stateLabel()->setFont(ui::Font::systemFont(15));
    footer_->stateLabel()->setTextColor(kRefreshTextColor);
    ui::ScrollViewRefresh::setFooter(tableView_, footer_);
}

void ProductViewController::setFooterTitles(const std::string& idle,
                                            const std::string& refreshing,
                                            const std::string& noMoreData) {
    footer_->setTitle(idle, ui::RefreshState::Idle);
    footer_->setTitle(refreshing, ui::RefreshState::Refreshing);
    footer_->setTitle(noMoreData, ui::RefreshState::NoMoreData);
}

// MARK: - Requests

void ProductViewController::loadNewData() {
    page_ = 1;
    dataSource_.clear();
    tableView_->reloadData();
    createSource();
}

void ProductViewController::loadMoreData() {
    ++page_;
    createSource();
}

void ProductViewController::createSource() {
    auto form = RequestEnvelope::form("product/list");
    form["page"] = page();
    form["pagesize"] = pagesize_;
    const int requestedPage = page_;
    const unsigned serial = ++lastSerial_;
    auto screen = self();
    Network::shareNetWork().afPostRequestWithUrlString(
        ServerBaseURL(), form,
        [screen, requestedPage, serial](const std::string& body) {
            screen->handleListReply(body, requestedPage, serial);
        },
        [weak = weak_from_this(), requestedPage, serial](const std::string& description) {
            ns::log(description);
            if (auto screen = std::static_pointer_cast<ProductViewController>(weak.lock())) {
                screen->requestFailed(requestedPage, serial);
            }
        },
        [screen, requestedPage, serial](const std::shared_ptr<ui::AlertController>& noNetwork) {
            screen->presentViewController(noNetwork, true);
            screen->requestFailed(requestedPage, serial);
        });
}

// MARK: - Replies

bool ProductViewController::isCurrent(int requestedPage, unsigned serial) const {
    return requestedPage == page_ && serial > lastAppliedSerial_;
}

void ProductViewController::requestFailed(int requestedPage, unsigned serial) {
    if (!isCurrent(requestedPage, serial)) return;
    lastAppliedSerial_ = serial;
    if (page_ > 1) --page_;
    endRefreshing();
}

void ProductViewController::handleListReply(const std::string& body, int requestedPage,
                                            unsigned serial) {
    if (!isCurrent(requestedPage, serial)) return;
    const ns::Reply reply = ns::decodeReply(body);
    if (!reply.success) {
        ServerReply::showMessage(self(), reply.resMsg);
        requestFailed(requestedPage, serial);
        tableView_->reloadData();
    } else {
        lastAppliedSerial_ = serial;
        if (page_ == 1) dataSource_.clear();
        for (const auto& entry : ns::arrayValue(reply.data, "list")) {
            if (entry.is_object()) dataSource_.push_back(ProductModel::fromDictionary(entry));
        }
        applyFooterRule();
        tableView_->reloadData();
        endRefreshing();
    }
    if (ns::textValue(reply.data, "is_evaluate") == "0") {
        h5Url_ = ns::textValue(reply.data, "evaluate_url").value_or("");
        guardWithType(kEvaluatePrompt, "icon_text");
    }
}

void ProductViewController::endRefreshing() {
    // A header still waiting to be on screen keeps its first refresh: it asks for page 1 again
    // when the tab first shows the table.
    auto header = ui::ScrollViewRefresh::header(*tableView_);
    if (header && header->state() != ui::RefreshState::WillRefresh) header->endRefreshing();
    footer_->endRefreshing();
}

void ProductViewController::applyFooterRule() {
    const size_t held = dataSource_.size();
    if (page_ == 1) {
        if (held < 5) {
            setFooterTitles("", "", "");
            footer_->setHidden(true);
        } else if (held < 10) {
            setFooterTitles(kNoMore, kNoMore, kNoMore);
            footer_->setHidden(false);
        } else {
            // A full first page: more may follow, whatever an earlier page 1 said.
            setFooterTitles("上拉加载", "松开加载", "No more data");
            footer_->setHidden(false);
        }
    } else if (held < static_cast<size_t>(page_) * 10) {
        setFooterTitles(kNoMore, kNoMore, kNoMore);
    }
}

// MARK: - Table

int ProductViewController::numberOfSectionsInTableView(const std::shared_ptr<ui::TableView>&) {
    return static_cast<int>(dataSource_.size());
}

int ProductViewController::numberOfRowsInSection(const std::shared_ptr<ui::TableView>&, int) {
    return 1;
}

std::shared_ptr<ui::TableViewCell> ProductViewController::cellForRowAtIndexPath(
    const std::shared_ptr<ui::TableView>& tableView, const ui::IndexPath& indexPath) {
    const ProductModel& product = dataSource_.at(static_cast<size_t>(indexPath.section));
    auto cell = std::static_pointer_cast<ProductCardCell>(tableView->dequeueReusableCellWithIdentifier(
        product.isMajor() ? ProductCellOne::kReuseIdentifier : ProdectCellTwo::kReuseIdentifier,
        indexPath));
    cell->loadDataFromModel(product);
    return cell;
}

double ProductViewController::heightForRowAtIndexPath(const std::shared_ptr<ui::TableView>&,
                                                      const ui::IndexPath& indexPath) {
    const auto section = static_cast<size_t>(indexPath.section);
    const bool major = section < dataSource_.size() && dataSource_[section].isMajor();
    return major ? ProductCellOne::rowHeight() : ProdectCellTwo::rowHeight();
}

double ProductViewController::heightForHeaderInSection(const std::shared_ptr<ui::TableView>&,
                                                       int section) {
    return section == 0 ? DesignScale::y(13.5) : DesignScale::y(9);
}

double ProductViewController::heightForFooterInSection(const std::shared_ptr<ui::TableView>&,
                                                       int) {
    return 0.01;
}

void ProductViewController::didSelectRowAtIndexPath(const std::shared_ptr<ui::TableView>& tableView,
                                                    const ui::IndexPath& indexPath) {
    const auto section = static_cast<size_t>(indexPath.section);
    if (section < dataSource_.size()) {
        auto detail = std::make_shared<ProductDetailViewController>();
        detail->setProductId(dataSource_[section].product_id.value_or(""));
        setHidesBottomBarWhenPushed(true);
        if (auto navigation = navigationController()) {
            navigation->pushViewController(detail, true);
        }
        setHidesBottomBarWhenPushed(false);
    }
    tableView->deselectRowAtIndexPath(indexPath, false);
}
