#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/Button.h"

namespace ButtonCountDown {

// Turns the button into a countdown of `time` seconds on a one-second background timer: at once
// and then every second its normal title reads "(NNs)" (the remaining seconds, at least two
// digits, then `suffix`) in `countColor` while it ignores touches; after the last second it shows
// `title` in `mainColor` and takes touches again. A button counts down once at a time: starting
// again replaces the running countdown.
void startWithTime(const std::shared_ptr<ui::Button>& button, int64_t time,
                   const std::string& title, const std::string& suffix, const ui::Color& mainColor,
                   const ui::Color& countColor);

}  // namespace ButtonCountDown
