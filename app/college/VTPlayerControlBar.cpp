/*
 * Builds the video view's control bar, lays it out and turns the owner's calls into what it shows.
 * create builds the buttons, time label, buffer progress view and seek slider, and layoutSubviews
 * puts them in one row. The show methods set images, slider values and label text as playback
 * reports them. Button and slider events go through report to the bar's on callbacks. Visibility
 * is kept in markedHidden_, apart from the view's own hidden flag.
 */
#include "app/college/VTPlayerControlBar.h"

#include <cairo.h>

#include <vector>

#include "platform/media/VideoPlayerView.h"
#include "platform/ui/Font.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"

namespace {

// Built once, on the first call, from a fresh 1 × 1 ARGB32 cairo surface, which cairo fills with
// zeros and so leaves fully transparent. Later calls hand back the same shared image. The local
// surface reference is released once the image is made.
std::shared_ptr<ui::Image> transparentPoint() {
    static const auto image = [] {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
        auto picture = ui::Image::fromSurface(surface, "clear");
        cairo_surface_destroy(surface);
        return picture;
    }();
    return image;
}

// Sets the image for the normal state only; other states are left as the button has them.
void setImage(ui::Button& button, const std::string& name) {
    button.setImage(ui::Image::named(name), ui::ControlState::Normal);
}

}  // namespace

// The bar gets its shared owner before build runs, because build calls shared_from_this to make
// the weak targets of its controls.
std::shared_ptr<VTPlayerControlBar> VTPlayerControlBar::create() {
    auto bar = std::make_shared<VTPlayerControlBar>();
    bar->build();
    return bar;
}

void VTPlayerControlBar::build() {
    setBackgroundColor(ui::Color::rgb(50, 50, 50));
    setHidden(true);
    // The mark matches the hidden flag from the start, so the first showOrHideMenuView shows the
    // bar.
    markedHidden_ = true;
    // Taps on the bar end here, so they neither show the bar nor play.
    addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>());

    // Controls reach the bar through this weak pointer, so the buttons and slider the bar holds do
    // not keep it alive through their targets.
    std::weak_ptr<VTPlayerControlBar> weak =
        std::static_pointer_cast<VTPlayerControlBar>(shared_from_this());
    playOrPauseBtn_ = std::make_shared<ui::Button>();
    setImage(*playOrPauseBtn_, "play");
    playOrPauseBtn_->addTarget(weak, &VTPlayerControlBar::playOrPauseAction,
                               ui::ControlEvent::TouchUpInside);
    nextPlayerBtn_ = std::make_shared<ui::Button>();
    setImage(*nextPlayerBtn_, "button_forward");
    nextPlayerBtn_->addTarget(weak, &VTPlayerControlBar::nextPlayerAction,
                              ui::ControlEvent::TouchUpInside);
    fullOrSmallBtn_ = std::make_shared<ui::Button>();
    setImage(*fullOrSmallBtn_, "big");
    // The next button starts with no size; showFullScreen sets full_ and asks for a new layout.
    full_ = false;
    fullOrSmallBtn_->addTarget(weak, &VTPlayerControlBar::fullOrSmallAction,
                               ui::ControlEvent::TouchUpInside);
    timeLabel_ = std::make_shared<ui::Label>();
    timeLabel_->setTextColor(ui::Color::white());
    timeLabel_->setFont(ui::Font::systemFont(11));
    timeLabel_->setTextAlignment(text::Alignment::Center);
    timeLabel_->setText("00:00:00/00:00:00");
    loadProgressView_ = std::make_shared<ui::ProgressView>();
    playSlider_ = std::make_shared<ui::Slider>();
    // The maximum comes only from showDuration with a known duration; until then the slider keeps
    // its own.
    playSlider_->setMinimumValue(0);
    playSlider_->setThumbImage(ui::Image::named("icon_progress"), ui::ControlState::Normal);
    // With both track parts transparent, the progress view beneath shows through along the whole
    // slider.
    playSlider_->setMinimumTrackImage(transparentPoint(), ui::ControlState::Normal);
    playSlider_->setMaximumTrackImage(transparentPoint(), ui::ControlState::Normal);
    playSlider_->addTarget(weak, &VTPlayerControlBar::sliderValueChanged,
                           ui::ControlEvent::ValueChanged);
    playSlider_->addTarget(weak, &VTPlayerControlBar::sliderTouchUpInside,
                           ui::ControlEvent::TouchUpInside);
    // The slider lies above the progress view it runs along.
    for (const auto& control :
         std::vector<std::shared_ptr<ui::View>>{playOrPauseBtn_, nextPlayerBtn_, fullOrSmallBtn_,
                                                timeLabel_, loadProgressView_, playSlider_})
        addSubview(control);
}

// The play button anchors the left end and the full-screen switch the right; the progress view and
// slider fill the gap. Example: a bar at x 0, 375 wide and 40 high. Play ends at 41, the switch
// starts at 340 and the label at 232. Inline, the progress view starts at 48 and is 177 wide, and
// the slider starts at 46 and is 181 wide. In full screen the next button is 30 wide, so these
// become 78 and 147, and 76 and 151.
void VTPlayerControlBar::layoutSubviews() {
    ui::View::layoutSubviews();
    const ui::Rect bar = frame();
    playOrPauseBtn_->setFrame({bar.x + 5, 8, 36, 23});
    const double playRight = playOrPauseBtn_->frame().maxX();
    nextPlayerBtn_->setFrame(full_ ? ui::Rect{playRight, 5, 30, 30}
                                   : ui::Rect{playRight + 5, 5, 0, 0});
    fullOrSmallBtn_->setFrame({bar.width - 35, 0, 35, bar.height});
    timeLabel_->setFrame({fullOrSmallBtn_->frame().x - 108, 10, 108, 20});
    const double nextWidth = nextPlayerBtn_->frame().width;
    loadProgressView_->setFrame(
        {playRight + nextWidth + 7, 20, timeLabel_->frame().x - playRight - nextWidth - 14, 31});
    playSlider_->setFrame({playRight + nextWidth + 5, 5, loadProgressView_->frame().width + 4, 31});
}

void VTPlayerControlBar::showOrHideMenuView() {
    std::weak_ptr<VTPlayerControlBar> weak =
        std::static_pointer_cast<VTPlayerControlBar>(shared_from_this());
    // The mark is flipped inside the animation block and the hidden flag set from it. A bar hidden
    // only under the small window, still marked shown, so ends up marked hidden and stays hidden.
    // If the bar is gone when the block runs, the weak pointer makes it do nothing.
    ui::View::animateWithDuration(0.3, [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->markedHidden_ = !self->markedHidden_;
        self->setHidden(self->markedHidden_);
    });
}

void VTPlayerControlBar::hideMenuView() {
    // Hides at once, without the animation of showOrHideMenuView.
    if (markedHidden_) return;
    setHidden(true);
    markedHidden_ = true;
}

void VTPlayerControlBar::hideUnderSmallWindow() {
    // The mark is left alone, so a bar marked hidden stays hidden through both calls. A bar marked
    // shown comes back on showAfterSmallWindow.
    if (!markedHidden_) setHidden(true);
}

void VTPlayerControlBar::showAfterSmallWindow() {
    if (!markedHidden_) setHidden(false);
}

void VTPlayerControlBar::showPlaying(bool playing) {
    setImage(*playOrPauseBtn_, playing ? "pause" : "play");
}

void VTPlayerControlBar::showFullScreen(bool full) {
    setImage(*fullOrSmallBtn_, full ? "small" : "big");
    full_ = full;
    setNeedsLayout();
}

void VTPlayerControlBar::showDuration(std::optional<double> seconds, double wholeSeconds) {
    // With no known duration the slider keeps its old maximum, but the stored total text is still
    // replaced. The label shows the new total only at the next showElapsed.
    if (seconds) playSlider_->setMaximumValue(*seconds);
    avTotalTime_ = media::formatPlaybackTime(wholeSeconds);
}

void VTPlayerControlBar::showElapsed(double wholeSeconds) {
    playSlider_->setValue(wholeSeconds, true);
    timeLabel_->setText(media::formatPlaybackTime(wholeSeconds) + "/" + avTotalTime_);
}

void VTPlayerControlBar::showBuffered(double fraction) {
    loadProgressView_->setProgress(fraction, true);
}

void VTPlayerControlBar::showStart() {
    playSlider_->setValue(0, true);
}

void VTPlayerControlBar::report(const std::function<void()>& handler) {
    // An empty callback is skipped, so the owner may leave any of the on callbacks unset.
    if (handler) handler();
}

void VTPlayerControlBar::playOrPauseAction() {
    report(onPlayOrPause);
}

void VTPlayerControlBar::nextPlayerAction() {
    report(onNextPlayer);
}

void VTPlayerControlBar::fullOrSmallAction() {
    report(onFullOrSmall);
}

void VTPlayerControlBar::sliderValueChanged() {
    report(onSliderMoved);
}

void VTPlayerControlBar::sliderTouchUpInside() {
    report(onSliderReleased);
}
