#include "app/frame/ButtonCountDown.h"

#include <cstdio>
#include <map>

#include "platform/core/RunLoop.h"

namespace ButtonCountDown {

namespace {

// The countdown that currently owns each button, keyed by the button's identity without
// keeping it: an update from a replaced countdown that was already on its way to the main loop
// is dropped when it arrives. Main thread only.
struct Running {
    uint64_t generation = 0;
    std::weak_ptr<ns::TimerSource> source;
};
using RunningTable =
    std::map<std::weak_ptr<ui::Button>, Running, std::owner_less<std::weak_ptr<ui::Button>>>;

RunningTable& running() {
    static RunningTable table;
    return table;
}

uint64_t lastGeneration = 0;

bool isCurrent(const std::weak_ptr<ui::Button>& button, uint64_t generation) {
    auto it = running().find(button);
    return it != running().end() && it->second.generation == generation;
}

void finish(const std::weak_ptr<ui::Button>& button, uint64_t generation) {
    auto& table = running();
    if (auto it = table.find(button); it != table.end() && it->second.generation == generation) {
        table.erase(it);
    }
    // Buttons that went while counting leave no entry behind.
    std::erase_if(table, [](const auto& entry) { return entry.first.expired(); });
}

}  // namespace

void startWithTime(const std::shared_ptr<ui::Button>& button, int64_t time,
                   const std::string& title, const std::string& suffix, const ui::Color& mainColor,
                   const ui::Color& countColor) {
    // The background handler holds the button weakly: whatever owns a view is let go on the
    // main thread only.
    const std::weak_ptr<ui::Button> weakButton = button;
    const uint64_t generation = ++lastGeneration;
    auto& slot = running()[weakButton];
    if (auto replaced = slot.source.lock()) replaced->cancel();
    slot.generation = generation;

    // The handler alone reads and changes the count; a source never runs it twice at once.
    auto remaining = std::make_shared<int64_t>(time);
    auto source = ns::TimerSource::create(1.0, [=](ns::TimerSource& timer) {
        if (weakButton.expired()) {
            timer.cancel();
            ns::RunLoop::main().post([=] { finish(weakButton, generation); });
            return;
        }
        if (*remaining <= 0) {
            timer.cancel();
            ns::RunLoop::main().post([=] {
                if (!isCurrent(weakButton, generation)) return;
                finish(weakButton, generation);
                auto shown = weakButton.lock();
                if (!shown) return;
                shown->setTitleColor(mainColor, ui::ControlState::Normal);
                shown->setTitle(title, ui::ControlState::Normal);
                shown->setUserInteractionEnabled(true);
            });
            return;
        }
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.2lld", static_cast<long long>(*remaining));
        std::string countTitle = "(" + std::string(seconds) + suffix + ")";
        ns::RunLoop::main().post([=] {
            if (!isCurrent(weakButton, generation)) return;
            auto shown = weakButton.lock();
            if (!shown) return;
            shown->setTitle(countTitle, ui::ControlState::Normal);
            shown->setTitleColor(countColor, ui::ControlState::Normal);
            shown->setUserInteractionEnabled(false);
        });
        --*remaining;
    });
    running()[weakButton].source = source;
    source->resume();
}

}  // namespace ButtonCountDown
