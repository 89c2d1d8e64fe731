#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/View.h"

// The video view's control bar: play/pause, next, elapsed and total time, the buffered share
// under a seek slider of which only the thumb shows, and the full-screen switch. The bar takes
// the taps that land on it, so they neither show or hide it nor play; its controls work as usual.
//
// Whether the bar counts as hidden is a mark of its own, apart from whether it is hidden this
// moment: the small window hides a shown bar and leaves the mark, so that leaving the small
// window shows it again. The bar starts hidden and marked hidden. The next button has no size
// except in full screen.
class VTPlayerControlBar : public ui::View {
  public:
    static constexpr double kHeight = 40;

    static std::shared_ptr<VTPlayerControlBar> create();

    // What the controls ask for; the video view answers.
    std::function<void()> onPlayOrPause;
    std::function<void()> onNextPlayer;
    std::function<void()> onFullOrSmall;
    // Every change of the slider's value while it is dragged.
    std::function<void()> onSliderMoved;
    // The slider let go of inside itself.
    std::function<void()> onSliderReleased;

    const std::shared_ptr<ui::Button>& playOrPauseBtn() const { return playOrPauseBtn_; }
    const std::shared_ptr<ui::Button>& nextPlayerBtn() const { return nextPlayerBtn_; }
    const std::shared_ptr<ui::Button>& fullOrSmallBtn() const { return fullOrSmallBtn_; }
    const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<ui::ProgressView>& loadProgressView() const { return loadProgressView_; }
    const std::shared_ptr<ui::Slider>& playSlider() const { return playSlider_; }
    const std::string& avTotalTime() const { return avTotalTime_; }

    bool isMarkedHidden() const { return markedHidden_; }
    // A hidden bar is shown and marked shown, a shown one hidden and marked hidden, in an
    // animation of 0.3 s.
    void showOrHideMenuView();
    // A shown bar is hidden and marked hidden at once.
    void hideMenuView();
    // The small window keeps a bar marked shown out of sight while it is up.
    void hideUnderSmallWindow();
    void showAfterSmallWindow();

    // "pause" while the view plays, "play" otherwise.
    void showPlaying(bool playing);
    // "small" in full screen, "big" inline; the next button shows in full screen only.
    void showFullScreen(bool full);
    // The slider spans a known duration; the total time is its whole seconds.
    void showDuration(std::optional<double> seconds, double wholeSeconds);
    // The slider (animated) and the time label at that many whole seconds.
    void showElapsed(double wholeSeconds);
    void showBuffered(double fraction);
    void showStart();

    void layoutSubviews() override;

  private:
    void build();
    void playOrPauseAction();
    void nextPlayerAction();
    void fullOrSmallAction();
    void sliderValueChanged();
    void sliderTouchUpInside();
    static void report(const std::function<void()>& handler);

    std::shared_ptr<ui::Button> playOrPauseBtn_;
    std::shared_ptr<ui::Button> nextPlayerBtn_;
    std::shared_ptr<ui::Button> fullOrSmallBtn_;
    std::shared_ptr<ui::Label> timeLabel_;
    std::shared_ptr<ui::ProgressView> loadProgressView_;
    std::shared_ptr<ui::Slider> playSlider_;
    std::string avTotalTime_;
    bool markedHidden_ = true;
    bool full_ = false;
};
