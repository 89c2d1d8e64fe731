#include "platform/ui/GestureRecognizer.h"

namespace ui {

void GestureRecognizer::fire() {
    if (!enabled_) return;
    auto self = weak_from_this().lock();
    // An action may add actions or detach this recogniser.
    const std::vector<Block> actions = actions_;
    for (const Block& action : actions)
        action(self);
}

}  // namespace ui
