#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace ui {

namespace testing {
class ScopedAnimationRecorder;
}

// The platform's default animation curve, ease-in-out: the cubic bezier through (0, 0),
// (0.42, 0), (0.58, 1), (1, 1). Maps the share of the duration that has passed (0 to 1) to the
// share of the way covered.
double easeInOut(double progress);
// Ease-out (cubic): fast at first, settling gently; content settling onto a page or springing
// back to an edge moves on it.
double easeOut(double progress);

// When a change that is only drawn runs, on the main loop's clock.
struct MotionTiming {
    double start = 0;
    double duration = 0;
    double end() const { return start + duration; }
    // The eased share of the way at `now`: 0 before the start, 1 from the end on.
    double progress(double now) const;
    bool isRunning(double now) const { return now < end(); }
};

// What moves on screen and until when, for whatever draws or drives it: the live window draws
// while anything moves and the driver lets gliding content rest before a finger goes down. Timed
// animations (view animations, transitions) are told with their end; content that moves by
// the frame (a glide, a spring back) tells when it starts and stops. It also holds the
// animation block being run (`View::animateWithDuration`), whose timing the changes made inside
// it take. Main thread only.
class Motion {
  public:
    static Motion& shared();
    // Seconds on the main loop's clock.
    static double now();

    // A timed animation runs until `end`.
    void noteAnimationUntil(double end);
    // When the last timed animation told ends (0 before any).
    double animationsEnd() const { return animationsEnd_; }
    // A push, pop, presentation or dismissal drawn in a window runs until `end`; it is a timed
    // animation too. While one runs the window takes no touches (see TouchRouter).
    void noteTransitionUntil(double end);
    double transitionsEnd() const { return transitionsEnd_; }
    // How many transitions have been told so far: one began since an earlier count when it grew.
    size_t transitionsBegun() const { return transitionsBegun_; }
    bool isTransitionRunning() const { return now() < transitionsEnd_; }
    void frameMotionBegan() { ++frameMotions_; }
    void frameMotionEnded();
    size_t frameMotions() const { return frameMotions_; }
    // Whether anything is drawn changing now.
    bool isMoving() const;

    // Animation blocks, innermost last; the changes made inside one are animated with its
    // timing.
    void openBlock(MotionTiming timing) { blocks_.push_back(timing); }
    void closeBlock();
    std::optional<MotionTiming> openTiming() const;

  private:
    friend class testing::ScopedAnimationRecorder;
    Motion() = default;

    double animationsEnd_ = 0;
    double transitionsEnd_ = 0;
    size_t transitionsBegun_ = 0;
    size_t frameMotions_ = 0;
    std::vector<MotionTiming> blocks_;
};

}  // namespace ui
