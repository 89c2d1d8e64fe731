/*
 * Builds and lays out the player's overlay: a hidden failure label, a title bar, a control bar of
 * buttons, slider, buffer bar and time label, and a spinner, over a black picture. build creates
 * the subviews and must run before they are used. layoutSubviews does nothing until then, and
 * afterwards places everything from the current bounds. formatPlaybackTime formats the time
 * label's text.
 */
#include "platform/media/VideoPlayerView.h"

#include <cmath>
#include <cstdio>

#include "platform/ui/Font.h"

namespace media {

// Drops the fraction, so 3725.9 gives "01:02:05". NaN, infinity and negative values give
// "00:00:00". Hours are not capped, so 360000 gives "100:00:00".
std::string formatPlaybackTime(double seconds) {
    long long whole = std::isfinite(seconds) && seconds > 0 ? static_cast<long long>(seconds) : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", whole / 3600, whole / 60 % 60,
                  whole % 60);
    return text;
}

VideoPlayerView::VideoPlayerView(const ui::Rect& frame) : PlayerLayerView(frame) {
    // Black shows wherever there is no picture yet, such as while loading or after a failure.
    setBackgroundColor(ui::Color::black());
}

void VideoPlayerView::build() {
    // Black at 60% opacity, so the picture shows through both bars.
    const ui::Color barColor = ui::Color::rgb(0, 0, 0, 0.6);
    // First, so that the bars lie over it wherever the view is too small for both.
    failureLabel = std::make_shared<ui::Label>();
    failureLabel->setText(kFailureText);
    failureLabel->setTextColor(ui::Color::white());
    failureLabel->setFont(ui::Font::systemFont(15));
    failureLabel->setTextAlignment(text::Alignment::Center);
    // A tap on it is a tap on the picture: it shows or hides the bars.
    failureLabel->setUserInteractionEnabled(false);
    failureLabel->setHidden(true);
    addSubview(failureLabel);

    topBar = std::make_shared<ui::View>();
    topBar->setBackgroundColor(barColor);
    addSubview(topBar);
    titleLabel = std::make_shared<ui::Label>();
    titleLabel->setTextColor(ui::Color::white());
    titleLabel->setFont(ui::Font::systemFont(15));
    topBar->addSubview(titleLabel);

    controlBar = std::make_shared<ui::View>();
    controlBar->setBackgroundColor(barColor);
    addSubview(controlBar);
    // Uses the named image when the resource exists, otherwise the text title. Every button goes
    // into the control bar with a 12-point title font.
    auto makeButton = [&](const std::string& image, const std::string& title) {
        auto button = std::make_shared<ui::Button>();
        if (auto picture = ui::Image::named(image)) {
            button->setImage(picture, ui::ControlState::Normal);
        } else {
            button->setTitle(title, ui::ControlState::Normal);
        }
        button->titleLabel()->setFont(ui::Font::systemFont(12));
        controlBar->addSubview(button);
        return button;
    };
    backButton = makeButton("icon_return", "返回");
    // Named for scripts and tests: the picture alone shows no text to find it by.
    backButton->setAccessibilityIdentifier("video-back");
    playButton = makeButton("play", "播放");
    progressView = std::make_shared<ui::ProgressView>();
    progressView->setProgressTintColor(ui::Color::gray(0.8));
    progressView->setTrackTintColor(ui::Color::gray(0.4));
    controlBar->addSubview(progressView);
    slider = std::make_shared<ui::Slider>();
    slider->setMinimumTrackTintColor(ui::Color::rgb(80, 140, 238));
    slider->setMaximumTrackTintColor(ui::Color::clear());
    controlBar->addSubview(slider);
    timeLabel = std::make_shared<ui::Label>();
    timeLabel->setTextColor(ui::Color::white());
    timeLabel->setFont(ui::Font::systemFont(11));
    timeLabel->setTextAlignment(text::Alignment::Center);
    timeLabel->setText("00:00:00/00:00:00");
    controlBar->addSubview(timeLabel);
    lockButton = makeButton("", "锁定");
    // "big" is the same image name showPlayState sets while not in full screen.
    fullScreenButton = makeButton("big", "全屏");

    // Added last, so the spinner lies over the failure label and both bars.
    spinner = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::White);
    addSubview(spinner);
}

void VideoPlayerView::layoutSubviews() {
    PlayerLayerView::layoutSubviews();
    // Layout can run before build, and until then it stops after the base class's layout.
    if (!controlBar) return;
    const ui::Rect b = bounds();
    topBar->setFrame({0, 0, b.width, kBarHeight});
    titleLabel->setFrame({12, 0, b.width - 24, kBarHeight});
    controlBar->setFrame({0, b.height - kBarHeight, b.width, kBarHeight});
    const double h = kBarHeight;
    // The left buttons take 0 to 80 and the right end holds the lock and full-screen buttons (80
    // wide) with the 108-wide time label before them. The slider fills the gap from 84 to a
    // 4-point margin before the label.
    backButton->setFrame({0, 0, 40, h});
    playButton->setFrame({40, 0, 40, h});
    fullScreenButton->setFrame({b.width - 40, 0, 40, h});
    lockButton->setFrame({b.width - 80, 0, 40, h});
    timeLabel->setFrame({b.width - 80 - 108, 0, 108, h});
    const double left = 84, right = b.width - 80 - 108 - 4;
    // On a 375-wide view, right is 375 - 80 - 108 - 4 = 183, giving a width of 99. A narrower view
    // clamps the width at 0 instead of going negative.
    const double width = std::max(0.0, right - left);
    // The buffer bar sits centred under the slider, whose maximum track is clear so the buffered
    // part shows through.
    progressView->setFrame({left, h / 2 - 1, width, ui::ProgressView::kBarHeight});
    slider->setFrame({left, 4, width, h - 8});
    spinner->setFrame({b.width / 2 - 10, b.height / 2 - 10, 20, 20});
    // A 24-point band centred vertically, spanning the full width.
    failureLabel->setFrame({0, b.height / 2 - 12, b.width, 24});
}

}  // namespace media
