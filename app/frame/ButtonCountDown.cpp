#include "app/frame/ButtonCountDown.h"

#include <cstdio>
#include <map>
#include <mutex>

#include "platform/core/RunLoop.h"

namespace ButtonCountDown {

namespace {

// The countdown that currently owns each button. An update from a replaced countdown that was
// already on its way to the main loop is dropped when it arrives.
struct Running {
    uint64_t generation = 0;
    std::weak_ptr<ns::TimerSource> source;
};
std::mutex runningMutex;
std::map<const ui::Button*, Running> running;
uint64_t lastGeneration = 0;

bool isCurrent(const ui::Button* button, uint64_t generation) {
    std::lock_guard lock(runningMutex);
    auto it = running.find(button);
    return it != running.end() && it->second.generation == generation;
}

void finish(const ui::Button* button, uint64_t generation) {
    std::lock_guard lock(runningMutex);
    auto it = running.find(button);
    if (it != running.end() && it->second.generation == generation) running.erase(it);
}

}  // namespace

void statrWithTime(const std::shared_ptr<ui::Button>& button, int64_t time,
                   const std::string& title, const std::string& suffix, const ui::Color& mainColor,
                   const ui::Color& countColor) {
    const ui::Button* key = button.get();
    uint64_t generation;
    std::shared_ptr<ns::TimerSource> replaced;
    {
        std::lock_guard lock(runningMutex);
        generation = ++lastGeneration;
        auto& slot = running[key];
        replaced = slot.source.lock();
        slot.generation = generation;
    }
    if (replaced) replaced->cancel();

    // The handler alone reads and changes the count; a source never runs it twice at once.
    auto remaining = std::make_shared<int64_t>(time);
    auto source = ns::TimerSource::create(1.0, [=](ns::TimerSource& timer) {
        if (*remaining <= 0) {
            timer.cancel();
            ns::RunLoop::main().post([=] {
                if (!isCurrent(key, generation)) return;
                button->setTitleColor(mainColor, ui::ControlState::Normal);
                button->setTitle(title, ui::ControlState::Normal);
                button->setUserInteractionEnabled(true);
                finish(key, generation);
            });
            return;
        }
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.2lld", static_cast<long long>(*remaining));
        std::string countTitle = "(" + std::string(seconds) + suffix + ")";
        ns::RunLoop::main().post([=] {
            if (!isCurrent(key, generation)) return;
            button->setTitle(countTitle, ui::ControlState::Normal);
            button->setTitleColor(countColor, ui::ControlState::Normal);
            button->setUserInteractionEnabled(false);
        });
        --*remaining;
    });
    {
        std::lock_guard lock(runningMutex);
        running[key].source = source;
    }
    source->resume();
}

}  // namespace ButtonCountDown
