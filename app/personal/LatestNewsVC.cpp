#include "app/personal/LatestNewsVC.h"

#include "app/frame/AppConfig.h"
#include "app/frame/Network.h"
#include "app/frame/ServerReply.h"
#include "app/frame/Theme.h"
#include "app/personal/NewDetailViewController.h"
#include "app/personal/SystemNewsTableViewCell.h"
#include "platform/foundation/JsonValue.h"
#include "platform/foundation/Log.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/ImageViewWebImage.h"
#include "platform/ui/NavigationController.h"

namespace {

using S = DesignScale;

constexpr const char* kNewsCell = "Cell";
const ui::Color kRefreshTextColor = ui::Color::rgb(128, 128, 128);

void setFooterTitles(ui::RefreshFooter& footer, const std::string& idle,
                     const std::string& refreshing, const std::string& noMore) {
    footer.setTitle(idle, ui::RefreshState::Idle);
    footer.setTitle(refreshing, ui::RefreshState::Refreshing);
    footer.setTitle(noMore, ui::RefreshState::NoMoreData);
}

}  // namespace

void LatestNewsVC::viewDidLoad() {
    BaseHeaderViewController::viewDidLoad();
    setCreatUIWithTitle("消息");

    tableView_ = ui::TableView::initWithFrame({0, 64, S::W(), S::H() - 64});
    const auto self = shared_from_this();
    tableView_->setDataSource(std::dynamic_pointer_cast<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::dynamic_pointer_cast<ui::TableViewDelegate>(self));
    tableView_->setBackgroundColor(ui::Color::gray(0.92));
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView_->setRowHeight(80);
    tableView_->setTableFooterView(std::make_shared<ui::View>());
    // The pull-down header waits above the rows and shows only when they are pulled down.
    tableView_->setClipsToBounds(true);
    view()->addSubview(tableView_);

    addHeaderRefresh();
    addFooterRefresh();
    postData(paging_.reload());
}

void LatestNewsVC::addHeaderRefresh() {
    header_ = ui::RefreshHeader::headerWithRefreshingTarget(weak_from_this(),
                                                            &LatestNewsVC::loadNewData);
    header_->setTitle("下拉刷新", ui::RefreshState::Idle);
    header_->setTitle("松开刷新", ui::RefreshState::Pulling);
    header_->setTitle("加载中 ...", ui::RefreshState::Refreshing);
    header_->stateLabel()->setFont(ui::Font::systemFont(15));
    header_->stateLabel()->setTextColor(kRefreshTextColor);
    header_->lastUpdatedTimeLabel()->setFont(ui::Font::systemFont(14));
    header_->lastUpdatedTimeLabel()->setTextColor(kRefreshTextColor);
    // Asked before it is installed: the first page is asked for again once the list shows.
    header_->beginRefreshing();
    ui::ScrollViewRefresh::setHeader(tableView_, header_);
}

void LatestNewsVC::addFooterRefresh() {
    footer_ = ui::RefreshFooter::footerWithRefreshingTarget(weak_from_this(),
                                                            &LatestNewsVC::loadMoreData);
    setFooterTitles(*footer_, "上拉加载", "松开加载", "No more data");
    footer_->stateLabel()->setFont(ui::Font::systemFont(15));
    footer_->stateLabel()->setTextColor(kRefreshTextColor);
    ui::ScrollViewRefresh::setFooter(tableView_, footer_);
}

void LatestNewsVC::loadNewData() {
    headerHasAsked_ = true;
    postData(paging_.reload());
}

void LatestNewsVC::loadMoreData() {
    if (auto request = paging_.loadMore()) {
        postData(*request);
    } else {
        // Another request is out; its outcome decides what the list shows.
        footer_->endRefreshing();
    }
}

void LatestNewsVC::postData(const MessagePaging::Request& request) {
    auto form = RequestEnvelope::form("personal/msglist");
    form["page"] = request.pageText();
    auto self = std::static_pointer_cast<LatestNewsVC>(shared_from_this());
    Network::shareNetWork().afPostRequestWithUrlString(
        ServerBaseURL(), form,
        [self, request](const std::string& body) { self->applyReply(request, body); },
        [self, request](const std::string& description) {
            ns::log(description);
            if (self->paging_.refuse(request)) self->endRefreshing();
        },
        [self, request](const std::shared_ptr<ui::AlertController>& noNetwork) {
            self->presentViewController(noNetwork, true);
            if (self->paging_.refuse(request)) self->endRefreshing();
        });
}

void LatestNewsVC::applyReply(const MessagePaging::Request& request, const std::string& body) {
    const ns::Reply reply = ns::decodeReply(body);
    if (!reply.success) {
        ServerReply::showMessage(shared_from_this(), reply.resMsg);
        if (!paging_.refuse(request)) return;
    } else {
        std::vector<LatestNewsModel> messages;
        for (const auto& record : ns::arrayValue(reply.data, "msg")) {
            if (record.is_object()) messages.push_back(LatestNewsModel::fromServer(record));
        }
        if (!paging_.accept(request, std::move(messages))) return;
        showFooter();
    }
    tableView_->reloadData();
    endRefreshing();
}

void LatestNewsVC::showFooter() {
    switch (paging_.footer()) {
        case MessagePaging::Footer::Hidden:
            setFooterTitles(*footer_, "", "", "");
            footer_->setHidden(true);
            break;
        case MessagePaging::Footer::NoMore:
            setFooterTitles(*footer_, "没有更多", "没有更多", "没有更多");
            footer_->setHidden(false);
            break;
        case MessagePaging::Footer::Normal:
            setFooterTitles(*footer_, "上拉加载", "松开加载", "No more data");
            footer_->setHidden(false);
            footer_->resetNoMoreData();
            break;
    }
}

void LatestNewsVC::endRefreshing() {
    // Until the header has run its first refresh, a reply to the load's own request must not
    // stop it: the list asks for its first page twice, whichever answer comes first.
    if (headerHasAsked_) header_->endRefreshing();
    if (paging_.footer() == MessagePaging::Footer::NoMore) {
        footer_->endRefreshingWithNoMoreData();
    } else {
        footer_->endRefreshing();
    }
}

int LatestNewsVC::numberOfRowsInSection(const std::shared_ptr<ui::TableView>&, int) {
    return static_cast<int>(paging_.messages().size());
}

std::shared_ptr<ui::TableViewCell> LatestNewsVC::cellForRowAtIndexPath(
    const std::shared_ptr<ui::TableView>& tableView, const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<SystemNewsTableViewCell>(
        tableView->dequeueReusableCellWithIdentifier(kNewsCell));
    if (!cell) {
        cell = std::make_shared<SystemNewsTableViewCell>(ui::TableViewCellStyle::Default, kNewsCell);
    }
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    const LatestNewsModel* message = paging_.message(static_cast<size_t>(indexPath.row));
    const LatestNewsModel empty;
    const LatestNewsModel& m = message ? *message : empty;
    const auto& card = cell->cellView();
    card->titleLabel()->setText(m.msg_title);
    card->contentLabel()->setText(m.msg_content);
    card->timeLabel()->setText(m.time);
    ui::ImageViewWebImage::setImageWithURL(card->imgView(), m.img_url,
                                           ui::Image::named("myNewsList_pho"));
    return cell;
}

void LatestNewsVC::didSelectRowAtIndexPath(const std::shared_ptr<ui::TableView>&,
                                           const ui::IndexPath& indexPath) {
    const LatestNewsModel* message = paging_.message(static_cast<size_t>(indexPath.row));
    if (!message) return;
    auto page = std::make_shared<NewDetailViewController>();
    page->setIds(message->msg_id);
    setHidesBottomBarWhenPushed(true);
    if (auto navigation = navigationController()) navigation->pushViewController(page, true);
}
