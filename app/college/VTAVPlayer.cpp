/*
 * Builds the player view and connects its parts through callbacks. wireParts creates playback,
 * full screen and the small window right after construction. setPlayerUrl gives each address a
 * fresh video source, and the first address also builds the gesture surface, control bar and
 * spinner. Every callback captures a weak pointer, so a part that outlives the view finds it gone
 * and does nothing. Playback reports drive the bar and spinner, while the bar and gestures call
 * back through relay.
 */
#include "app/college/VTAVPlayer.h"

#include "app/college/VTGestureButton.h"
#include "app/college/VTPlayerControlBar.h"
#include "app/college/VTPlayerFloatingWindow.h"
#include "app/college/VTPlayerFullScreen.h"
#include "app/college/VTPlayerGestures.h"
#include "app/college/VTPlayerPlayback.h"
#include "app/college/VTVideoSource.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Application.h"

// wireParts uses shared_from_this, so it can only run once make_shared has given the view an
// owner; that is why it is not called from the constructor.
std::shared_ptr<VTAVPlayer> VTAVPlayer::initWithFrame(const ui::Rect& frame) {
    auto view = std::make_shared<VTAVPlayer>(frame);
    view->wireParts();
    return view;
}

VTAVPlayer::VTAVPlayer(const ui::Rect& frame)
    : PlayerLayerView(frame), originalFrame_(frame), vtPlayerFrame_(frame) {
    setBackgroundColor(ui::Color::black());
    // Touches stay off until playback reports it is ready to play.
    setUserInteractionEnabled(false);
}

VTAVPlayer::~VTAVPlayer() {
    // Undoes the keep-awake that vtPlayerInit turns on for each address.
    ui::Application::shared().setIdleTimerDisabled(false);
}

void VTAVPlayer::wireParts() {
    std::weak_ptr<VTAVPlayer> weak = std::static_pointer_cast<VTAVPlayer>(shared_from_this());
    playback_ = VTPlayerPlayback::create(weak);
    wirePlayback();
    fullScreen_ = VTPlayerFullScreen::create(weak, vtPlayerFrame_);
    floatingWindow_ = std::make_shared<VTPlayerFloatingWindow>(weak, vtPlayerFrame_);
    // The small window is left first, so that no mode is entered on top of it.
    fullScreen_->willFollowDeviceTurn = [weak] {
        auto self = weak.lock();
        if (self && self->floatingWindow_->isSmall()) self->moveVTPlayerToOriginalPosition();
    };
    fullScreen_->onModeChanged = [weak](bool full) {
        if (auto self = weak.lock()) self->modeChanged(full);
    };
}

void VTAVPlayer::wirePlayback() {
    std::weak_ptr<VTAVPlayer> weak = std::static_pointer_cast<VTAVPlayer>(shared_from_this());
    playback_->onReadyToPlay = [weak] {
        auto self = weak.lock();
        // Readiness reported before addToolView has built the controls is dropped, so interaction
        // stays off and no duration is shown.
        if (!self || !self->bottomMenuView_) return;
        self->loadingView_->stopAnimating();
        self->setUserInteractionEnabled(true);
        self->bottomMenuView_->showDuration(self->playback_->knownDuration(),
                                            self->playback_->durationWholeSeconds());
    };
    playback_->onBufferedChanged = [weak](double fraction) {
        auto self = weak.lock();
        if (self && self->bottomMenuView_) self->bottomMenuView_->showBuffered(fraction);
    };
    playback_->onEverySecond = [weak](double elapsedSeconds) {
        if (auto self = weak.lock()) self->everySecond(elapsedSeconds);
    };
    playback_->onPlayingChanged = [weak](bool playing) {
        auto self = weak.lock();
        if (self && self->bottomMenuView_) self->bottomMenuView_->showPlaying(playing);
    };
    playback_->onReturnedToStart = [weak] {
        auto self = weak.lock();
        if (self && self->bottomMenuView_) self->bottomMenuView_->showStart();
    };
    playback_->onStandingStill = [weak](bool standingStill) {
        auto self = weak.lock();
        if (!self || !self->loadingView_) return;
        if (standingStill) {
            self->loadingView_->startAnimating();
        } else {
            self->loadingView_->stopAnimating();
        }
    };
}

// ---- Loading an address

void VTAVPlayer::setPlayerUrl(const std::string& url) {
    vtPlayerUrl_ = url;
    // Checked before vtPlayerInit runs. On the first address the controls are then built after the
    // new source exists. On later addresses the old playback is stopped and the spinner shown
    // before the switch.
    const bool controlsBuilt = bottomMenuView_ != nullptr;
    if (controlsBuilt) {
        bottomMenuView_->hideMenuView();
        playback_->stopPlaying();
        setUserInteractionEnabled(false);
        loadingView_->startAnimating();
    }
    vtPlayerInit();
    if (!controlsBuilt) addToolView();
}

void VTAVPlayer::vtPlayerInit() {
    ui::Application::shared().setIdleTimerDisabled(true);
    // The old item is unloaded before its source is released and a new one is made, so the player
    // never reads from a source that is gone.
    playback_->unload();
    // The previous address's download stops here, so it cannot fill the cache with the bytes
    // of the next one.
    videoSource_.reset();
    videoSource_ = VTVideoSource::forAddress(vtPlayerUrl_, loaderTimeoutInterval);
    playback_->playItemOfAsset(videoSource_->asset());
}

// ---- The controls

void VTAVPlayer::addToolView() {
    // Runs once, on the first address; the surface, bar and spinner built here are kept for all
    // later addresses.
    playback_->startDisplayLink();

    vtGestureButton_ = VTGestureButton::initWithFrame(vtPlayerFrame_);
    vtGestureButton_->setFrame({0, 0, vtPlayerFrame_.width, vtPlayerFrame_.height});
    vtGestureButton_->setTag(1000);
    gestures_ = std::make_shared<VTPlayerGestures>(vtGestureButton_, playback_, floatingWindow_);
    vtGestureButton_->setTouchDelegate(gestures_);
    // The gestures object gets shared pointers to the surface, playback and small window, but it
    // reaches the view itself only through these weak relays.
    gestures_->onShowOrHideMenu = relay(&VTAVPlayer::showOrHideMenuView);
    gestures_->onPlayOrPause = relay(&VTAVPlayer::playOrPauseAction);

    bottomMenuView_ = VTPlayerControlBar::create();
    // The bar starts inline, whatever the view's frame is now.
    fullScreen_->markInline();
    wireControlBar();
    vtGestureButton_->addSubview(bottomMenuView_);
    addSubview(vtGestureButton_);

    loadingView_ = std::make_shared<ui::ActivityIndicatorView>();
    loadingView_->startAnimating();
    vtGestureButton_->addSubview(loadingView_);
    floatingWindow_->attachControls(vtGestureButton_, bottomMenuView_);
    setNeedsLayout();
}

void VTAVPlayer::wireControlBar() {
    bottomMenuView_->onPlayOrPause = relay(&VTAVPlayer::playOrPauseAction);
    bottomMenuView_->onNextPlayer = relay(&VTAVPlayer::nextPlayerAction);
    bottomMenuView_->onFullOrSmall = relay(&VTAVPlayer::fullOrSmallAction);
    bottomMenuView_->onSliderMoved = relay(&VTAVPlayer::sliderValueChanged);
    bottomMenuView_->onSliderReleased = relay(&VTAVPlayer::sliderTouchUpInside);
}

// The member pointer is called through the locked pointer, so a callback that fires after the view
// is destroyed does nothing.
std::function<void()> VTAVPlayer::relay(void (VTAVPlayer::*action)()) {
    std::weak_ptr<VTAVPlayer> weak = std::static_pointer_cast<VTAVPlayer>(shared_from_this());
    return [weak, action] {
        if (auto self = weak.lock()) ((*self).*action)();
    };
}

void VTAVPlayer::layoutSubviews() {
    PlayerLayerView::layoutSubviews();
    // Before the first address there are no controls to place.
    if (!bottomMenuView_) return;
    const ui::Rect own = bounds();
    bottomMenuView_->setFrame(
        {0, own.height - VTPlayerControlBar::kHeight, own.width, VTPlayerControlBar::kHeight});
    // In full screen the surface covers the window's bounds; inline it keeps the creation-time
    // size at the view's origin.
    vtGestureButton_->setFrame(fullScreen_->isFull()
                                   ? VTPlayerFullScreen::windowBounds(*this)
                                   : ui::Rect{0, 0, vtPlayerFrame_.width, vtPlayerFrame_.height});
    const ui::Rect surface = vtGestureButton_->frame();
    // Places the spinner's top-left corner at the surface's midpoint, raised by 20. For a 320×180
    // surface that gives (160, 70, 20, 20), which sits slightly right of centre.
    loadingView_->setFrame({surface.midX(), surface.midY() - 20, 20, 20});
}

// ---- What the parts report

void VTAVPlayer::everySecond(double elapsedSeconds) {
    if (!bottomMenuView_) return;
    loadingView_->stopAnimating();
    bottomMenuView_->showElapsed(elapsedSeconds);
    // The small window is only considered while inline, once a second, as playback ticks.
    if (!fullScreen_->isFull()) floatingWindow_->enterIfScrolledAway();
}

void VTAVPlayer::modeChanged(bool full) {
    if (bottomMenuView_) bottomMenuView_->showFullScreen(full);
    if (auto host = delegate()) host->vtPlayerFullOrSmall(full);
    setNeedsLayout();
}

// ---- Playing

void VTAVPlayer::play() {
    playOrPauseAction();
}

void VTAVPlayer::pause() {
    playOrPauseAction();
}

void VTAVPlayer::playOrPauseAction() {
    const bool paused = playback_->togglePlayOrPause();
    // The delegate gets the state that togglePlayOrPause returns, so it hears true just after a
    // pause.
    if (auto host = delegate()) host->vtPlayerPlayOrPause(paused);
}

void VTAVPlayer::showOrHideMenuView() {
    bottomMenuView_->showOrHideMenuView();
}

void VTAVPlayer::fullOrSmallAction() {
    fullScreen_->fullOrSmallAction();
}

void VTAVPlayer::nextPlayerAction() {
    if (auto host = delegate()) host->nextVTPlayer();
}

void VTAVPlayer::sliderValueChanged() {
    if (!playback_->player()) return;
    playback_->pausePlayer();
    loadingView_->startAnimating();
    // While the slider is dragged, playback pauses and the spinner runs. Only a drag to 0 seeks
    // straight away; any other position waits for the release.
    if (bottomMenuView_->playSlider()->value() == 0) playback_->seekThenPlay(media::Time::zero());
}

void VTAVPlayer::sliderTouchUpInside() {
    if (!playback_->player()) return;
    // On release the slider's value is read as seconds and playback resumes from there.
    playback_->seekThenPlay(media::Time::withSeconds(bottomMenuView_->playSlider()->value()));
}

void VTAVPlayer::seekToTimeWithSeconds(double seconds) {
    playback_->seekToSeconds(seconds);
}

double VTAVPlayer::currentTime() const {
    return playback_->currentTime();
}

double VTAVPlayer::totalTime() const {
    return playback_->totalTime();
}

// ---- Modes

void VTAVPlayer::addVTPlayerAutoMove() {
    floatingWindow_->addVTPlayerAutoMove();
}

void VTAVPlayer::moveVTPlayerToOriginalPosition() {
    // Tells the small window whether the view is full screen, so it returns to the right frame.
    floatingWindow_->moveVTPlayerToOriginalPosition(fullScreen_->isFull());
}

void VTAVPlayer::removeVTPlayerBottomMenu() {
    if (bottomMenuView_) bottomMenuView_->removeFromSuperview();
}
