/*
 * Runs the play-records screen: a header with a back button and an edit button over a table of
 * sixteen numbered placeholder rows. The edit button creates, once, a bottom bar with select-all
 * and delete buttons and puts the table into multi-selection editing; all three buttons go to
 * buttonDidTouch, which dispatches on their tags. Deleting drops the rows selected at that moment
 * from the backing list and reloads the table, and each of these actions refreshes the count on
 * the delete button.
 */
#include "app/college/PlayRecordViewController.h"

#include <algorithm>
#include <set>

#include "app/college/PlayRecordTableViewCell.h"
#include "app/frame/Theme.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"

namespace {

using S = DesignScale;
constexpr const char* kCellIdentifier = "cellID";
// The designed row, ready for when the records are real; the rows show plain cells until then.
constexpr const char* kRecordCellIdentifier = "id";
}  // namespace

void PlayRecordViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white());
    setupTableView();
    initData();
}

void PlayRecordViewController::initData() {
    dataSource_.clear();
    for (int i = 1; i <= 16; ++i)
        dataSource_.push_back(std::to_string(i));
}

void PlayRecordViewController::setupTableView() {
    const double W = DesignScale::W();
    const double H = DesignScale::H();
    // Targets hold the screen weakly so the buttons do not keep it alive.
    auto self = std::static_pointer_cast<PlayRecordViewController>(shared_from_this());
    std::weak_ptr<PlayRecordViewController> weak = self;
    headerView_ = HeaderView::initViewWithFrame({0, 0, W, 64}, "金融学院");
    headerView_->leftButton()->addTarget(weak, &PlayRecordViewController::back,
                                         ui::ControlEvent::TouchUpInside);
    view()->addSubview(headerView_);
    rightButton_ = std::make_shared<ui::Button>();
    // The edit button sits in the header's coordinates, 37.5 from the right edge; only its size is
    // scaled.
    rightButton_->setFrame({W - 37.5, 28.5, S::x(22), S::y(22)});
    rightButton_->setImage(ui::Image::named("icon_delete_normal"), ui::ControlState::Normal);
    rightButton_->setBackgroundColor(ui::Color::clear());
    rightButton_->setTag(kEditTag);
    rightButton_->addTarget(weak, &PlayRecordViewController::buttonDidTouch,
                            ui::ControlEvent::TouchUpInside);
    headerView_->addSubview(rightButton_);

    tableView_ = ui::TableView::initWithFrame({0, 64, W, H - 64});
    tableView_->registerClass<PlayRecordTableViewCell>(kRecordCellIdentifier);
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    view()->addSubview(tableView_);
}

void PlayRecordViewController::rightBtnAction() {
    // One bar, whatever the number of taps; entering edit mode starts from no selection.
    if (!bar_) {
        const double W = DesignScale::W();
        const double H = DesignScale::H();
        bar_ = std::make_shared<SelectDeleteView>();
        // The bar covers the bottom 49 (scaled) of the table, which keeps its full height.
        bar_->setFrame({0, H - S::y(49), W, S::y(49)});
        std::weak_ptr<PlayRecordViewController> weak =
            std::static_pointer_cast<PlayRecordViewController>(shared_from_this());
        bar_->allBtn()->setTitle("全选", ui::ControlState::Normal);
        bar_->allBtn()->addTarget(weak, &PlayRecordViewController::buttonDidTouch,
                                  ui::ControlEvent::TouchUpInside);
        bar_->deleteBtn()->addTarget(weak, &PlayRecordViewController::buttonDidTouch,
                                     ui::ControlEvent::TouchUpInside);
        // These tags route the two bar buttons in buttonDidTouch.
        bar_->allBtn()->setTag(kAllTag);
        bar_->deleteBtn()->setTag(kDeleteTag);
        view()->addSubview(bar_);
    }
    // Taps while already editing only refresh the count; they never leave edit mode.
    if (!tableView_->isEditing()) {
        for (const auto& path : tableView_->indexPathsForSelectedRows())
            tableView_->deselectRowAtIndexPath(path, false);
        tableView_->setEditing(true, false);
        tableView_->setAllowsMultipleSelectionDuringEditing(true);
    }
    showCount();
}

void PlayRecordViewController::buttonDidTouch(const std::shared_ptr<ui::Control>& sender) {
    // Any tag other than edit or delete counts as select-all, the only other action wired to this
    // method.
    switch (sender->tag()) {
        case kEditTag:
            rightBtnAction();
            return;
        case kDeleteTag:
            deleteSelected();
            return;
        default:
            selectAll();
            return;
    }
}

void PlayRecordViewController::selectAll() {
    // Select-all acts only in edit mode.
    if (!tableView_->isEditing()) return;
    for (int row = 0; row < static_cast<int>(dataSource_.size()); ++row) {
        // Each row is selected through the table, so the table's own selected rows, which
        // showCount reads, include all of them.
        tableView_->selectRowAtIndexPath({0, row}, true, ui::TableViewScrollPosition::None);
    }
    showCount();
}

void PlayRecordViewController::deleteSelected() {
    // The rows selected now, whatever was selected and deselected before.
    std::set<size_t> selected;
    // Selection is read from the table, not kept separately: 16 rows with rows 2 and 5 selected
    // leave 14, the later ones moving up.
    for (const auto& path : tableView_->indexPathsForSelectedRows())
        selected.insert(static_cast<size_t>(path.row));
    std::vector<std::string> kept;
    for (size_t row = 0; row < dataSource_.size(); ++row)
        if (!selected.count(row)) kept.push_back(dataSource_[row]);
    dataSource_ = std::move(kept);
    // The table is reloaded after the list changes so its row count matches the new list.
    tableView_->reloadData();
    showCount();
}

void PlayRecordViewController::showCount() {
    // Before the bar exists there is no delete button to label.
    if (!bar_) return;
    bar_->deleteBtn()->setTitle(
        "删除(" + std::to_string(tableView_->indexPathsForSelectedRows().size()) + ")",
        ui::ControlState::Normal);
}

void PlayRecordViewController::back() {
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

int PlayRecordViewController::numberOfRowsInSection(const std::shared_ptr<ui::TableView>&, int) {
    return static_cast<int>(dataSource_.size());
}

std::shared_ptr<ui::TableViewCell> PlayRecordViewController::cellForRowAtIndexPath(
    const std::shared_ptr<ui::TableView>& tableView, const ui::IndexPath& indexPath) {
    auto cell = tableView->dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) {
        cell =
            std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kCellIdentifier);
    }
    // The row indexes the list directly, within the count numberOfRowsInSection reported.
    cell->textLabel()->setText(dataSource_[static_cast<size_t>(indexPath.row)]);
    return cell;
}

ui::TableViewCellEditingStyle PlayRecordViewController::editingStyleForRowAtIndexPath(
    const std::shared_ptr<ui::TableView>&, const ui::IndexPath&) {
    return ui::TableViewCellEditingStyle::Delete | ui::TableViewCellEditingStyle::Insert;
}
