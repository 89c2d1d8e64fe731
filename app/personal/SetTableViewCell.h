#pragma once

#include <string>

#include "app/personal/EntryTableViewCell.h"

// A row of the settings screen: its title at the left, an arrow at the right and a hairline
// below the title.
class SetTableViewCell : public EntryTableViewCell {
  public:
    SetTableViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);
};
