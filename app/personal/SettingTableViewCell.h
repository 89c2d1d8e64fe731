#pragma once

#include <memory>
#include <string>

#include "app/personal/EntryTableViewCell.h"

// An entry of the personal tab: icon, title, arrow, and a hairline along its bottom edge (the
// table draws no separators of its own).
class SettingTableViewCell : public EntryTableViewCell {
  public:
    SettingTableViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

    const std::shared_ptr<ui::ImageView>& titleImage() const { return icon(); }
};
