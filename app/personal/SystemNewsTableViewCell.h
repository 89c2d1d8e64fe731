#pragma once

#include <memory>
#include <string>

#include "app/personal/NewsView.h"
#include "platform/ui/TableViewCell.h"

// A row of the message list: a white card with a hairline border and rounded corners on the
// light grey of the table.
class SystemNewsTableViewCell : public ui::TableViewCell {
  public:
    SystemNewsTableViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

    const std::shared_ptr<NewsView>& cellView() const { return cellView_; }

  private:
    std::shared_ptr<NewsView> cellView_;
};

// A plain row meant to be laid out by an interface file; no screen shows it.
class PushNewsTableViewCell : public ui::TableViewCell {
  public:
    using TableViewCell::TableViewCell;
};
