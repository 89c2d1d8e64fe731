/*
 * Runs a screen whose table fills the main screen with a single 150-point row and forwards taps to
 * the selection callback. The screen is both the table's delegate and its data source.
 */
#include "app/home/HotArticlesViewController.h"

#include "platform/ui/Screen.h"

void HotArticlesViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    // The frame is the main screen's bounds, not this view's.
    tableView_ = ui::TableView::initWithFrame(ui::Screen::main().bounds());
    auto self = std::static_pointer_cast<HotArticlesViewController>(shared_from_this());
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    view()->addSubview(tableView_);
}

int HotArticlesViewController::numberOfRowsInSection(const std::shared_ptr<ui::TableView>&, int) {
    // One row whatever the section.
    return 1;
}

std::shared_ptr<ui::TableViewCell> HotArticlesViewController::cellForRowAtIndexPath(
    const std::shared_ptr<ui::TableView>& tableView, const ui::IndexPath&) {
    // Cells are reused under "cell"; a new one is a HotArticlesTableViewCell of style Value1.
    auto cell = tableView->dequeueReusableCellWithIdentifier("cell");
    if (!cell) {
        cell = std::make_shared<HotArticlesTableViewCell>(ui::TableViewCellStyle::Value1, "cell");
    }
    cell->textLabel()->setText("");
    return cell;
}

double HotArticlesViewController::heightForRowAtIndexPath(const std::shared_ptr<ui::TableView>&,
                                                          const ui::IndexPath&) {
    return 150;
}

void HotArticlesViewController::didSelectRowAtIndexPath(
    const std::shared_ptr<ui::TableView>& tableView, const ui::IndexPath& indexPath) {
    // The row is deselected before the callback runs, and nothing else happens when no callback is
    // set.
    tableView->deselectRowAtIndexPath(indexPath, false);
    if (didSelectBlock_) didSelectBlock_(indexPath.row);
}
