/*
 * Declares the played-courses screen: a view controller that is also its own table data source and
 * delegate. It keeps the row texts in dataSource_ and holds the header, the right button, the
 * table and the edit bar as shared views. Both selecting and deselecting a row call showCount, so
 * every selection change in the table goes through that one private method. The bar() accessor
 * gives callers the edit bar once it exists.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/college/SelectDeleteView.h"
#include "app/frame/HeaderView.h"
#include "platform/ui/Control.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

// The courses played, with a multi-select edit mode whose bottom bar selects every row or
// deletes the selected ones. The rows are held in memory only.
class PlayRecordViewController : public ui::ViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate {
  public:
    // Three distinct tag values, so each of these controls can be told from the others by its tag
    // alone.
    static constexpr int kEditTag = 1001;
    static constexpr int kDeleteTag = 1003;
    static constexpr int kAllTag = 1004;

    void viewDidLoad() override;

    void rightBtnAction();
    void buttonDidTouch(const std::shared_ptr<ui::Control>& sender);
    void back();

    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::vector<std::string>& dataSource() const { return dataSource_; }
    const std::shared_ptr<ui::Button>& rightButton() const { return rightButton_; }
    // Null until edit mode.
    const std::shared_ptr<SelectDeleteView>& bar() const { return bar_; }

    int numberOfRowsInSection(const std::shared_ptr<ui::TableView>&, int) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        const std::shared_ptr<ui::TableView>& tableView, const ui::IndexPath& indexPath) override;
    // Selection and deselection ignore their arguments and do the same thing, so the count is
    // worked out again from the table each time rather than kept up to date by each call.
    void didSelectRowAtIndexPath(const std::shared_ptr<ui::TableView>&, const ui::IndexPath&) override {
        showCount();
    }
    void didDeselectRowAtIndexPath(const std::shared_ptr<ui::TableView>&,
                                   const ui::IndexPath&) override {
        showCount();
    }
    ui::TableViewCellEditingStyle editingStyleForRowAtIndexPath(
        const std::shared_ptr<ui::TableView>&, const ui::IndexPath&) override;

  private:
    void setupTableView();
    void initData();
    void selectAll();
    void deleteSelected();
    void showCount();

    std::shared_ptr<HeaderView> headerView_;
    std::shared_ptr<ui::Button> rightButton_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<SelectDeleteView> bar_;
    std::vector<std::string> dataSource_;
};
