#pragma once

#include <memory>

#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

// The two kinds of table the personal screens lay out. `screen` is the table's data source and
// delegate (it must be both).
namespace ScreenTables {

// A grouped table without separators filling the screen below the 64-point title bar.
std::shared_ptr<ui::TableView> addGroupedTable(const std::shared_ptr<ui::ViewController>& screen);

// A plain white table without separators, exactly two rows of H*49/667 high, full width, `gap`
// below the bottom of `above`.
std::shared_ptr<ui::TableView> addTwoRowTable(const std::shared_ptr<ui::ViewController>& screen,
                                              const std::shared_ptr<ui::View>& above, double gap);

}  // namespace ScreenTables
