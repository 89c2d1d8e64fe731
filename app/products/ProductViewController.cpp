/*
 * Drives the product tab's list. viewDidLoad builds the title bar and a grouped table, attaches
 * pull-down and load-more refreshers, then asks for the first page. Every request goes through
 * createSource, which posts "product/list" with a page and page size from paging_ and gives
 * PagedRequest three callbacks: one turns the objects in data."list" into ProductModel rows, one
 * reloads the table and settles the refresh indicators, and one may lay the questionnaire prompt.
 * Each product fills a section of one row, drawn as a picture or compact card by isMajor, and a
 * tap pushes its detail page.
 */
#include "app/products/ProductViewController.h"

#include <nlohmann/json.hpp>

#include "app/frame/Network.h"
#include "app/frame/PagedListRefresh.h"
#include "app/frame/PagedRequest.h"
#include "app/frame/Theme.h"
#include "app/products/ProductCardCell.h"
#include "app/products/ProductDetailViewController.h"
#include "platform/foundation/JsonValue.h"
#include "platform/ui/NavigationController.h"

// The cast of shared_from_this needs the controller to be owned by a shared_ptr before createUI
// runs, since the table's data source and delegate are made from it.
std::shared_ptr<ProductViewController> ProductViewController::self() {
    return std::static_pointer_cast<ProductViewController>(shared_from_this());
}

void ProductViewController::viewDidLoad() {
    RootViewController::viewDidLoad();
    // createUI must come first: the reply handling started by loadNewData reloads tableView_ and
    // settles footer_.
    createUI();
    loadNewData();
}

// Views

void ProductViewController::createUI() {
    const double W = DesignScale::W();
    const double H = DesignScale::H();
    headView_ = HeaderView::initViewWithFrame({0, 0, W, 64}, "产品");
    headView_->leftBtnHidden();
    view()->addSubview(headView_);

    // The table starts under the 64-point title bar and leaves 49 points free at the bottom; on a
    // 667-point screen it is 554 points tall.
    tableView_ = ui::TableView::initWithFrame({0, 64, W, H - 64 - 49}, ui::TableViewStyle::Grouped);
    tableView_->setBackgroundColor(ui::Color::rgb(240, 240, 240));
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView_->setShowsVerticalScrollIndicator(false);
    tableView_->setShowsHorizontalScrollIndicator(false);
    tableView_->registerClass<ProductCellOne>(ProductCellOne::kReuseIdentifier);
    tableView_->registerClass<ProductCellTwo>(ProductCellTwo::kReuseIdentifier);
    // Weak pointers, so the table does not keep its controller alive.
    tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self()));
    tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self()));
    view()->addSubview(tableView_);

    addHeaderRefresh();
    addFooterRefresh();
}

void ProductViewController::addHeaderRefresh() {
    PagedListRefresh::addHeader(tableView_, weak_from_this(), &ProductViewController::loadNewData);
}

void ProductViewController::addFooterRefresh() {
    // footer_ is kept so loadMoreData can stop its spinner when no request is sent.
    footer_ = PagedListRefresh::addFooter(tableView_, weak_from_this(),
                                          &ProductViewController::loadMoreData);
}

// Requests

void ProductViewController::loadNewData() {
    // reload() gives the request that starts the list over.
    createSource(paging_.reload());
}

void ProductViewController::loadMoreData() {
    if (auto request = paging_.loadMore()) {
        createSource(*request);
    } else {
        // That page is asked for already; its outcome ends the footer too.
        footer_->endRefreshing();
    }
}

void ProductViewController::createSource(const PagedList<ProductModel>::Request& request) {
    auto form = RequestEnvelope::form("product/list");
    // The page number comes from the request, not from paging_, so the reply is matched to the
    // page that was asked for.
    form["page"] = request.pageText();
    form["pagesize"] = std::to_string(paging_.pageSize());
    // A transport failure does not keep the screen: one that has gone has nothing to settle.
    PagedRequest::post<ProductModel>(
        self(), paging_, request, form, {.failureHoldsScreen = false},
        {.records =
             [](const ns::Reply& reply) {
                 std::vector<ProductModel> products;
                 // Entries of "list" that are not JSON objects are skipped, not turned into empty
                 // products.
                 for (const auto& entry : ns::arrayValue(*reply.data, "list")) {
                     if (entry.is_object()) products.push_back(ProductModel::fromDictionary(entry));
                 }
                 return products;
             },
         .settled = [this] { settle(); },
         // A reply too old for its rows still says whether the user must take the
         // questionnaire.
         .replied = [this](const ns::Reply& reply) { showPromptIfAsked(reply); }});
}

// Replies

bool ProductViewController::gateOpen() const {
    const auto shown = [](const std::shared_ptr<ui::View>& view) {
        return view && view->superview();
    };
    // A card counts only while it is in a view hierarchy, so a card that was removed no longer
    // blocks a prompt; any existing web view does.
    return shown(backgroundViewOne_) || shown(backgroundViewTwo_) || webView_;
}

void ProductViewController::showPromptIfAsked(const ns::Reply& reply) {
    // A missing "is_evaluate" gives an empty optional, which differs from "0", so no prompt is
    // laid.
    if (ns::textValue(*reply.data, "is_evaluate") != "0") return;
    // One prompt at a time: a second would cover the questionnaire the user opened from the
    // first, and its button would start the answers again.
    if (gateOpen()) return;
    // A missing "evaluate_url" leaves h5Url_ empty.
    h5Url_ = ns::textValue(*reply.data, "evaluate_url").value_or("");
    guardWithType(kEvaluatePrompt, "icon_text");
}

void ProductViewController::settle() {
    // The rows are reloaded before the footer is settled, so the footer state is set against the
    // new row count.
    tableView_->reloadData();
    PagedListRefresh::settle(tableView_, paging_.footer());
}

// Table

int ProductViewController::numberOfSectionsInTableView(const std::shared_ptr<ui::TableView>&) {
    // One section per record; with no records the table is empty.
    return static_cast<int>(paging_.records().size());
}

int ProductViewController::numberOfRowsInSection(const std::shared_ptr<ui::TableView>&, int) {
    return 1;
}

std::shared_ptr<ui::TableViewCell> ProductViewController::cellForRowAtIndexPath(
    const std::shared_ptr<ui::TableView>& tableView, const ui::IndexPath& indexPath) {
    // record() gives null for a section with no record; the default ProductModel then still gives
    // the cell something to load.
    const ProductModel* held = paging_.record(static_cast<size_t>(indexPath.section));
    const ProductModel none;
    const ProductModel& product = held ? *held : none;
    auto cell = std::static_pointer_cast<ProductCardCell>(tableView->dequeueReusableCellWithIdentifier(
        product.isMajor() ? ProductCellOne::kReuseIdentifier : ProductCellTwo::kReuseIdentifier,
        indexPath));
    cell->loadDataFromModel(product);
    return cell;
}

double ProductViewController::heightForRowAtIndexPath(const std::shared_ptr<ui::TableView>&,
                                                      const ui::IndexPath& indexPath) {
    const ProductModel* product = paging_.record(static_cast<size_t>(indexPath.section));
    // With no record the row takes the compact card's height.
    const bool major = product && product->isMajor();
    return major ? ProductCellOne::rowHeight() : ProductCellTwo::rowHeight();
}

double ProductViewController::heightForHeaderInSection(const std::shared_ptr<ui::TableView>&,
                                                       int section) {
    // The first section's header is 13.5 design points, each later one 9.
    return section == 0 ? DesignScale::y(13.5) : DesignScale::y(9);
}

double ProductViewController::heightForFooterInSection(const std::shared_ptr<ui::TableView>&,
                                                       int) {
    return 0.01;
}

void ProductViewController::didSelectRowAtIndexPath(const std::shared_ptr<ui::TableView>& tableView,
                                                    const ui::IndexPath& indexPath) {
    if (const ProductModel* product = paging_.record(static_cast<size_t>(indexPath.section))) {
        auto detail = std::make_shared<ProductDetailViewController>();
        detail->setProductId(product->product_id.value_or(""));
        // The flag is set only around the push, so the pushed page hides the bottom bar, then
        // cleared so it does not stay on this controller.
        setHidesBottomBarWhenPushed(true);
        if (auto navigation = navigationController()) {
            navigation->pushViewController(detail, true);
        }
        setHidesBottomBarWhenPushed(false);
    }
    // The row is deselected even when its section has no record.
    tableView->deselectRowAtIndexPath(indexPath, false);
}
