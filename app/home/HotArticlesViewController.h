/*
 * Declares the hot-article screen and its cell. The cell only stores two views that callers set.
 * The screen exposes its table and a selection callback, which its delegate methods use.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewController.h"

// The empty cell of the hot-article list; its two views stay empty unless a user sets them.
class HotArticlesTableViewCell : public ui::TableViewCell {
  public:
    using ui::TableViewCell::TableViewCell;

    const std::shared_ptr<ui::Label>& labelLineOne() const { return labelLineOne_; }
    // Only stores the label; it is not added to the cell.
    void setLabelLineOne(std::shared_ptr<ui::Label> label) { labelLineOne_ = std::move(label); }
    const std::shared_ptr<ui::ImageView>& moreImage() const { return moreImage_; }
    // Only stores the image view; it is not added to the cell.
    void setMoreImage(std::shared_ptr<ui::ImageView> image) { moreImage_ = std::move(image); }

  private:
    std::shared_ptr<ui::Label> labelLineOne_;
    std::shared_ptr<ui::ImageView> moreImage_;
};

// A screen with a one-row table that reports the tapped row through its selection callback.
class HotArticlesViewController : public ui::ViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate {
  public:
    void viewDidLoad() override;

    const std::function<void(long)>& didSelectBlock() const { return didSelectBlock_; }
    // Receives the tapped row's index.
    void setDidSelectBlock(std::function<void(long)> block) { didSelectBlock_ = std::move(block); }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    // `viewDidLoad` replaces whatever table is set here with its own.
    void setTableView(std::shared_ptr<ui::TableView> tableView) { tableView_ = std::move(tableView); }

    int numberOfRowsInSection(const std::shared_ptr<ui::TableView>& tableView,
                              int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        const std::shared_ptr<ui::TableView>& tableView, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(const std::shared_ptr<ui::TableView>& tableView,
                                   const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(const std::shared_ptr<ui::TableView>& tableView,
                                 const ui::IndexPath& indexPath) override;

  private:
    // Empty until set; an empty callback makes a tap only deselect the row.
    std::function<void(long)> didSelectBlock_;
    // Null until `viewDidLoad` or `setTableView`.
    std::shared_ptr<ui::TableView> tableView_;
};
