/*
 * Runs an embedded video player and drives its view. setUp wires the bar's buttons, the slider, a
 * tap gesture and the app notifications to the controller through weak pointers. playVideoItem
 * builds a remote asset, item and player, and attaches item observers and a half-second time
 * observer, all of which call showProgress to refresh the spinner, slider, buffer bar, time label
 * and failure text. Full screen is a small state machine driven by device rotation and the
 * buttons. turnDevice sets turningDevice_, which lets the app's orientation keeper rotate the
 * interface past the screen lock while the controller itself asks for a turn.
 */
#include "platform/media/VideoPlayerController.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/Player.h"
#include "platform/media/UrlAsset.h"
#include "platform/media/VideoPlayerView.h"
#include "platform/ui/Application.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace media {

namespace {

// Any orientation other than the two landscape ones, portrait included, counts as not landscape.
bool isLandscape(ui::Orientation orientation) {
    return orientation == ui::Orientation::LandscapeLeft ||
           orientation == ui::Orientation::LandscapeRight;
}

}  // namespace

// The wiring lives in setUp, not the constructor, because it needs shared_from_this and
// weak_from_this, which work only once a shared_ptr owns the object. Constructing directly leaves
// the controls unwired.
std::shared_ptr<VideoPlayerController> VideoPlayerController::initWithFrame(const ui::Rect& frame) {
    auto controller = std::make_shared<VideoPlayerController>(frame);
    controller->setUp();
    return controller;
}

VideoPlayerController::VideoPlayerController(const ui::Rect& frame)
    : inlineFrame_(frame), view_(std::make_shared<VideoPlayerView>(frame)) {}

VideoPlayerController::~VideoPlayerController() {
    // Drops the notification-center observers before stop() detaches the item and time observers.
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    stop();
}

void VideoPlayerController::setUp() {
    view_->build();
    // Every target and block captures this weak pointer, so the registrations never keep the
    // controller alive, and each one does nothing once it is gone.
    std::weak_ptr<VideoPlayerController> weak = weak_from_this();
    view_->backButton->addTarget(weak, &VideoPlayerController::backAction,
                                 ui::ControlEvent::TouchUpInside);
    view_->playButton->addTarget(weak, &VideoPlayerController::playOrPauseAction,
                                 ui::ControlEvent::TouchUpInside);
    view_->fullScreenButton->addTarget(weak, &VideoPlayerController::fullScreenAction,
                                       ui::ControlEvent::TouchUpInside);
    view_->lockButton->addTarget(weak, &VideoPlayerController::lockAction,
                                 ui::ControlEvent::TouchUpInside);
    // The picture and the time follow the finger, and stay where it lets go.
    for (auto event : {ui::ControlEvent::ValueChanged, ui::ControlEvent::TouchUpInside})
        view_->slider->addTarget(weak, &VideoPlayerController::seekToSlider, event);
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->addTarget(weak, &VideoPlayerController::toggleBars);
    view_->addGestureRecognizer(tap);

    // Any non-zero stored integer counts as locked.
    screenLocked_ = ns::UserDefaults::standard().integerForKey(kScreenLockDefaultsKey) != 0;
    showLockState();
    ns::NotificationCenter::defaultCenter().addObserver(
        shared_from_this(), "UIDeviceOrientationDidChangeNotification",
        [weak](const ns::Notification&) {
            if (auto self = weak.lock()) self->deviceOrientationDidChange();
        });
    ns::NotificationCenter::defaultCenter().addObserver(
        shared_from_this(), ui::Application::kDidChangeStatusBarOrientationNotification,
        [weak](const ns::Notification&) {
            // Re-covers only while in full screen, so the view takes the new screen bounds after
            // the interface rotates.
            if (auto self = weak.lock(); self && self->fullScreen_) self->coverScreen();
        });
    ui::Application::shared().addOrientationKeeper(shared_from_this(), [weak] {
        auto self = weak.lock();
        // The application consults this to decide whether to hold the interface orientation. A
        // destroyed controller holds nothing.
        return self && self->keepsInterfaceOrientation();
    });
    ns::NotificationCenter::defaultCenter().addObserver(
        shared_from_this(), kPlayerItemDidPlayToEndTimeNotification,
        [weak](const ns::Notification& note) {
            auto self = weak.lock();
            // The pointer form of any_cast gives null when the notification carries some other
            // type, so such notifications are ignored.
            auto item = std::any_cast<std::shared_ptr<PlayerItem>>(&note.object);
            if (self && item) self->itemDidPlayToEnd(*item);
        });
}

std::shared_ptr<ui::View> VideoPlayerController::view() const {
    return view_;
}

const std::shared_ptr<Player>& VideoPlayerController::player() const {
    return view_->player();
}

void VideoPlayerController::setInlineFrame(const ui::Rect& frame) {
    inlineFrame_ = frame;
    // In full screen the frame is only stored, and leaveFullScreen applies it later.
    if (!fullScreen_) view_->setFrame(frame);
}

void VideoPlayerController::showInView(const std::shared_ptr<ui::View>& view) {
    view->addSubview(view_);
    ui::Application::shared().setStatusBarStyle(1, false);
    if (!screenLocked_ && isLandscape(ui::Application::shared().deviceOrientation()))
        enterFullScreen();
}

void VideoPlayerController::playVideoItem(const PlayerVideoItem& item) {
    // Stopping first removes the previous item's observers and time observer, so none of them
    // keeps updating this view.
    stop();
    item_ = item;
    // Cleared per item, so each item can report its failure once.
    failureReported_ = false;
    view_->failureLabel->setHidden(true);
    view_->titleLabel->setText(item.title);
    auto playerItem = PlayerItem::playerItemWithAsset(URLAsset::remoteAssetWithURL(item.url));
    auto player = Player::playerWithPlayerItem(playerItem);
    view_->setPlayer(player);
    std::weak_ptr<VideoPlayerController> weak = weak_from_this();
    playerItem->addObserver(shared_from_this(), "status", [weak] {
        if (auto self = weak.lock()) self->showProgress();
    });
    playerItem->addObserver(shared_from_this(), "loadedTimeRanges", [weak] {
        if (auto self = weak.lock()) self->showProgress();
    });
    // Time::make(1, 2) is half a second. The returned token is kept so stop() can remove the
    // observer.
    timeObserver_ = player->addPeriodicTimeObserverForInterval(
        Time::make(1, 2), [weak](Time) {
            if (auto self = weak.lock()) self->showProgress();
        });
    // The spinner runs until showProgress sees the item ready or failed.
    view_->spinner->startAnimating();
    player->play();
    showPlayState();
}

void VideoPlayerController::stop() {
    auto player = view_->player();
    if (!player) return;
    player->pause();
    // Observers are removed from the item before the view lets go of the player, since the item is
    // reached only through the player.
    if (auto item = player->currentItem()) {
        item->removeObserver(this, "status");
        item->removeObserver(this, "loadedTimeRanges");
    }
    player->removeTimeObserver(timeObserver_);
    timeObserver_.reset();
    view_->setPlayer(nullptr);
    view_->spinner->stopAnimating();
    showPlayState();
}

void VideoPlayerController::showProgress() {
    auto player = view_->player();
    if (!player || !player->currentItem()) return;
    auto item = player->currentItem();
    // An item whose duration is still indefinite reads NaN here, which skips the slider update
    // below and shows "00:00:00" as the total.
    const double total = item->duration().seconds();
    const double now = item->currentTime().seconds();
    if (item->status() == PlayerItemStatus::ReadyToPlay) view_->spinner->stopAnimating();
    if (item->status() == PlayerItemStatus::Failed) {
        view_->spinner->stopAnimating();
        view_->failureLabel->setHidden(false);
        showPlayState();
        // The status observer can fire repeatedly. The view updates repeat harmlessly, but
        // onFailedToLoad runs only for the first failed call per item.
        if (failureReported_) return;
        failureReported_ = true;
        if (auto handler = onFailedToLoad) handler();
        return;
    }
    if (std::isfinite(total) && total > 0) {
        view_->slider->setMaximumValue(total);
        // While the finger holds the slider, the timer does not pull the thumb back to the playing
        // position.
        if (!view_->slider->isTracking()) view_->slider->setValue(now, true);
        double buffered = 0;
        if (!item->loadedTimeRanges().empty())
            buffered = item->loadedTimeRanges().front().endSeconds();
        view_->progressView->setProgress(buffered / total, true);
    }
    view_->timeLabel->setText(formatPlaybackTime(now) + "/" + formatPlaybackTime(total));
    showPlayState();
}

void VideoPlayerController::showPlayState() {
    auto player = view_->player();
    // A non-zero rate means playing, so a missing player shows the play control.
    const bool playing = player && player->rate() != 0;
    // A missing image resource falls back to a text title, as the buttons do in
    // VideoPlayerView::build.
    if (auto image = ui::Image::named(playing ? "pause" : "play")) {
        view_->playButton->setImage(image, ui::ControlState::Normal);
    } else {
        view_->playButton->setTitle(playing ? "暂停" : "播放", ui::ControlState::Normal);
    }
    if (auto image = ui::Image::named(fullScreen_ ? "small" : "big")) {
        view_->fullScreenButton->setImage(image, ui::ControlState::Normal);
    } else {
        view_->fullScreenButton->setTitle(fullScreen_ ? "缩小" : "全屏", ui::ControlState::Normal);
    }
}

void VideoPlayerController::showLockState() {
    view_->lockButton->setTitle(screenLocked_ ? "解锁" : "锁定", ui::ControlState::Normal);
}

void VideoPlayerController::backAction() {
    // In full screen, back only returns inline. It neither stops playback nor calls onGoBack.
    if (fullScreen_) {
        leaveFullScreen();
        return;
    }
    // The page slides away with the picture it showed.
    view_->keepShownPicture();
    stop();
    ui::Application::shared().setStatusBarHidden(false);
    if (auto handler = onGoBack) handler();
}

void VideoPlayerController::playOrPauseAction() {
    auto player = view_->player();
    if (!player) return;
    if (player->rate() != 0) {
        player->pause();
    } else {
        // A player standing at the end starts the video again.
        if (standsAtEnd()) player->seekToTime(Time::zero());
        player->play();
    }
    showPlayState();
}

bool VideoPlayerController::standsAtEnd() const {
    auto player = view_->player();
    auto item = player ? player->currentItem() : nullptr;
    if (!item || item->status() != PlayerItemStatus::ReadyToPlay) return false;
    const double total = item->duration().seconds();
    // A one-microsecond tolerance absorbs rounding: with a total of 120 s, a position of
    // 119.9999995 s counts as the end.
    return std::isfinite(total) && item->currentTime().seconds() >= total - 1e-6;
}

void VideoPlayerController::itemDidPlayToEnd(const std::shared_ptr<PlayerItem>& item) {
    auto player = view_->player();
    // Notifications for items other than the current one are ignored.
    if (!player || item != player->currentItem()) return;
    showProgress();
}

void VideoPlayerController::seekToSlider() {
    auto player = view_->player();
    if (!player) return;
    // The slider's value is in seconds and becomes a nanosecond time, so 12.5 gives value
    // 12500000000 at timescale 1000000000.
    player->seekToTime(Time::withSeconds(view_->slider->value()));
}

void VideoPlayerController::toggleBars() {
    // The new state comes from the control bar alone and is given to both bars, so they always
    // show or hide together.
    const bool hidden = !view_->controlBar->isHidden();
    view_->controlBar->setHidden(hidden);
    view_->topBar->setHidden(hidden);
}

void VideoPlayerController::fullScreenAction() {
    if (fullScreen_) {
        leaveFullScreen();
    } else {
        enterFullScreen();
    }
}

void VideoPlayerController::lockAction() {
    setScreenLocked(!screenLocked_);
}

void VideoPlayerController::setScreenLocked(bool locked) {
    screenLocked_ = locked;
    // Stored as the integer 1 or 0, which setUp reads back through integerForKey.
    ns::UserDefaults::standard().setObject(kScreenLockDefaultsKey, locked ? 1 : 0);
    showLockState();
}

void VideoPlayerController::enterFullScreen() {
    // A repeated call does nothing. The handler runs before the state changes.
    if (fullScreen_) return;
    if (auto handler = onWillEnterFullScreen) handler();
    fullScreen_ = true;
    auto& application = ui::Application::shared();
    const ui::Orientation device = application.deviceOrientation();
    // Locked, the screen may stand upright on a device held sideways; only the button gets here
    // then, and it turns the screen.
    if (!isLandscape(device)) {
        turnDevice(ui::Orientation::LandscapeRight);
    } else if (screenLocked_) {
        // The device already lies sideways, so turnDevice only asks the interface to follow it
        // past the lock.
        turnDevice(device);
    }
    application.setStatusBarHidden(true);
    coverScreen();
    showPlayState();
}

void VideoPlayerController::leaveFullScreen() {
    if (!fullScreen_) return;
    if (auto handler = onWillLeaveFullScreen) handler();
    fullScreen_ = false;
    auto& application = ui::Application::shared();
    // Even when the device is upright, a locked screen may have kept a landscape interface, so it
    // is asked to turn back too.
    if (application.deviceOrientation() != ui::Orientation::Portrait || screenLocked_)
        turnDevice(ui::Orientation::Portrait);
    application.setStatusBarHidden(false);
    view_->setFrame(inlineFrame_);
    view_->setNeedsLayout();
    showPlayState();
}

void VideoPlayerController::turnDevice(ui::Orientation orientation) {
    auto& application = ui::Application::shared();
    // While the flag is set, keepsInterfaceOrientation returns false, so rotations requested
    // within these calls pass the screen lock. It is cleared again straight after.
    turningDevice_ = true;
    if (application.deviceOrientation() != orientation) {
        application.setDeviceOrientation(orientation);
    } else {
        // The device already has that orientation, so only the interface is asked to catch up.
        application.attemptRotationToDeviceOrientation();
    }
    turningDevice_ = false;
}

void VideoPlayerController::coverScreen() {
    const ui::Rect screen = ui::Screen::main().bounds();
    ui::Point origin{0, 0};
    // The window's origin in the superview's coordinates, so the view's top-left lands on the
    // screen's top-left wherever the superview sits.
    if (auto superview = view_->superview()) origin = superview->convertPointFromView({0, 0}, nullptr);
    view_->setFrame({origin.x, origin.y, screen.width, screen.height});
    view_->setNeedsLayout();
}

bool VideoPlayerController::keepsInterfaceOrientation() const {
    // A controller whose view is not in a window never holds the interface.
    return screenLocked_ && !turningDevice_ && view_->window();
}

void VideoPlayerController::deviceOrientationDidChange() {
    // Device rotation is ignored under the lock. Orientations that are neither landscape nor
    // portrait change nothing.
    if (screenLocked_) return;
    const ui::Orientation orientation = ui::Application::shared().deviceOrientation();
    if (isLandscape(orientation)) {
        enterFullScreen();
    } else if (orientation == ui::Orientation::Portrait) {
        leaveFullScreen();
    }
}

}  // namespace media
