#pragma once

#include <string>

namespace automation {

class AppDriver;

// Driver steps for lists and grids, made of the same drags and taps as a finger's. Each
// returns "" on success, otherwise why not.
//
// The list a step works on is the frontmost visible one, or, with a locator (a text the list
// shows, or "#identifier"), the nearest list around the view the locator names. Scrolling to
// the end without a locator takes the largest visible list that can still scroll down, so a
// ticker or a banner is never taken for the page's list.

// Scrolls row ROW of section SECTION of the frontmost table into view and taps it.
std::string tapRow(AppDriver& driver, int section, int row);
// The same for item ITEM of section SECTION of the frontmost grid.
std::string tapItem(AppDriver& driver, int section, int item);
// Scrolls the list to its top and pulls it down past its refresh header; passes when the
// header refreshes.
std::string pullToRefresh(AppDriver& driver, const std::string& locator = "");
// Drags the list up until its end is in view (its auto-loading footer, if any, loads then).
// Without a locator it fails when no list can scroll further down or the list did not move.
std::string scrollToEnd(AppDriver& driver, const std::string& locator = "");

}  // namespace automation
