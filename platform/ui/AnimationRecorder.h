#pragma once

#include <string>
#include <vector>

namespace ui {

namespace testing {
class ScopedAnimationRecorder;
}

// The record of every animation a screen asked for, besides what it draws (see View's
// presentation values): timed view animations ("animate"), layer transitions ("transition")
// and the controllers' animated transitions ("push", "pop", "present", "dismiss"). Tests read
// it to see what a screen asked for. Main thread only.
class AnimationRecorder {
  public:
    struct Entry {
        std::string kind;
        std::string type;
        std::string subtype;
        double duration = 0;
        bool operator==(const Entry&) const = default;
    };

    static AnimationRecorder& shared();

    // The oldest entries are dropped beyond `capacity()`, so a long run does not grow forever.
    void record(Entry entry);
    const std::vector<Entry>& entries() const { return entries_; }
    void clear() { entries_.clear(); }

    static constexpr size_t capacity() { return 4096; }

  private:
    friend class testing::ScopedAnimationRecorder;
    AnimationRecorder() = default;

    std::vector<Entry> entries_;
};

}  // namespace ui
