#pragma once

#include <string>

// What an opener gives the message page before pushing it: the identifier of the message or
// notice to show. Header-only, so that a screen that creates the page by class name through
// ui::ClassRegistry ("NewDetailViewController") can hand it over without linking to the page:
//
//     auto page = ui::ClassRegistry::shared().createAs<ui::ViewController>("NewDetailViewController");
//     if (auto entry = std::dynamic_pointer_cast<MessagePageEntry>(page)) entry->setIds(noticeId);
class MessagePageEntry {
  public:
    virtual ~MessagePageEntry() = default;
    virtual void setIds(std::string ids) = 0;
};
