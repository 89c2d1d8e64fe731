#pragma once

#include <compare>
#include <string>

namespace ui {

// A row of a table or an item of a grid: its section and its place in the section. Tables
// read `row`, grids `item()`; both are the same number. Ordered by section, then row.
struct IndexPath {
    int section = 0;
    int row = 0;

    static IndexPath indexPathForRow(int row, int section) { return {section, row}; }
    static IndexPath indexPathForItem(int item, int section) { return {section, item}; }

    int item() const { return row; }

    auto operator<=>(const IndexPath&) const = default;
    bool operator==(const IndexPath&) const = default;

    // "[section, row]", for logs and test messages.
    std::string description() const {
        return "[" + std::to_string(section) + ", " + std::to_string(row) + "]";
    }
};

}  // namespace ui
