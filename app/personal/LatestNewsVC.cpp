/*
 * Shows the message list. viewDidLoad builds the table, adds the pull-down header and the footer,
 * and asks for page 1. Every load goes through postData, which posts "personal/msglist" and leaves
 * PagedRequest and paging_ to match each reply to its request. When a load ends, settle reloads
 * the table and sets the footer. The row count, the cells and the taps all read paging_'s records,
 * so the table always reflects that one list.
 */
#include "app/personal/LatestNewsVC.h"

#include <nlohmann/json.hpp>

#include "app/frame/Network.h"
#include "app/frame/PagedListRefresh.h"
#include "app/frame/PagedRequest.h"
#include "app/frame/Theme.h"
#include "app/personal/NewDetailViewController.h"
#include "app/personal/SystemNewsTableViewCell.h"
#include "platform/foundation/JsonValue.h"
#include "platform/ui/ImageViewWebImage.h"
#include "platform/ui/NavigationController.h"

namespace {

using S = DesignScale;

constexpr const char* kNewsCell = "Cell";

}  // namespace

void LatestNewsVC::viewDidLoad() {
    BaseHeaderViewController::viewDidLoad();
    setCreateUIWithTitle("消息");

    // The table starts 64 points down and runs full width to the bottom of the screen.
    tableView_ = ui::TableView::initWithFrame({0, 64, S::W(), S::H() - 64});
    const auto self = shared_from_this();
    tableView_->setDataSource(std::dynamic_pointer_cast<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::dynamic_pointer_cast<ui::TableViewDelegate>(self));
    tableView_->setBackgroundColor(ui::Color::gray(0.92));
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    // Every row is 80 high, because the screen gives no height per row.
    tableView_->setRowHeight(80);
    tableView_->setTableFooterView(std::make_shared<ui::View>());
    // The pull-down header waits above the rows and shows only when they are pulled down.
    tableView_->setClipsToBounds(true);
    view()->addSubview(tableView_);

    addHeaderRefresh();
    addFooterRefresh();
    // The first page is requested as soon as the view loads, without waiting for a pull.
    postData(paging_.reload());
}

void LatestNewsVC::addHeaderRefresh() {
    header_ = PagedListRefresh::addHeader(tableView_, weak_from_this(), &LatestNewsVC::loadNewData);
}

void LatestNewsVC::addFooterRefresh() {
    footer_ =
        PagedListRefresh::addFooter(tableView_, weak_from_this(), &LatestNewsVC::loadMoreData);
}

void LatestNewsVC::loadNewData() {
    postData(paging_.reload());
}

void LatestNewsVC::loadMoreData() {
    if (auto request = paging_.loadMore()) {
        postData(*request);
    } else {
        // That page is asked for already; its outcome decides what the list shows.
        footer_->endRefreshing();
    }
}

void LatestNewsVC::postData(const Paging::Request& request) {
    auto form = RequestEnvelope::form("personal/msglist");
    // The page number is sent as text, and no page size is sent.
    form["page"] = request.pageText();
    PagedRequest::post<LatestNewsModel>(
        shared_from_this(), paging_, request, form, {},
        {.records =
             [](const ns::Reply& reply) {
                 std::vector<LatestNewsModel> messages;
                 for (const auto& record : ns::arrayValue(*reply.data, "msg")) {
                     // Entries of "msg" that are not objects are skipped.
                     if (record.is_object()) messages.push_back(LatestNewsModel::fromServer(record));
                 }
                 return messages;
             },
         .settled = [this] { settle(); }});
}

void LatestNewsVC::settle() {
    tableView_->reloadData();
    // The list asks for no page size, so a short page does not mean the end: "没有更多" is
    // only a title, and the end of the list still asks for the next page.
    PagedListRefresh::settle(tableView_, paging_.footer());
}

int LatestNewsVC::numberOfRowsInSection(const std::shared_ptr<ui::TableView>&, int) {
    return static_cast<int>(paging_.records().size());
}

std::shared_ptr<ui::TableViewCell> LatestNewsVC::cellForRowAtIndexPath(
    const std::shared_ptr<ui::TableView>& tableView, const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<SystemNewsTableViewCell>(
        tableView->dequeueReusableCellWithIdentifier(kNewsCell));
    if (!cell) {
        cell = std::make_shared<SystemNewsTableViewCell>(ui::TableViewCellStyle::Default, kNewsCell);
    }
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // A row past the end of the records gets an empty model, so a cell with blank texts still
    // comes back.
    const LatestNewsModel* message = paging_.record(static_cast<size_t>(indexPath.row));
    const LatestNewsModel empty;
    const LatestNewsModel& m = message ? *message : empty;
    const auto& card = cell->cellView();
    card->titleLabel()->setText(m.msg_title);
    card->contentLabel()->setText(m.msg_content);
    card->timeLabel()->setText(m.time);
    // "myNewsList_pho" is passed as the card's placeholder image.
    ui::ImageViewWebImage::setImageWithURL(card->imgView(), m.img_url,
                                           ui::Image::named("myNewsList_pho"));
    return cell;
}

void LatestNewsVC::didSelectRowAtIndexPath(const std::shared_ptr<ui::TableView>&,
                                           const ui::IndexPath& indexPath) {
    const LatestNewsModel* message = paging_.record(static_cast<size_t>(indexPath.row));
    // Taps on rows that have no record do nothing.
    if (!message) return;
    auto page = std::make_shared<NewDetailViewController>();
    page->setIds(message->msg_id);
    setHidesBottomBarWhenPushed(true);
    // Without a navigation controller, the message page is built but never shown.
    if (auto navigation = navigationController()) navigation->pushViewController(page, true);
}
