#include "app/college/VTAVPlayer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "app/college/DeviceVTDevice.h"
#include "app/college/VTVideoCache.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/foundation/Log.h"
#include "platform/media/VideoPlayerView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace {

constexpr double kBarHeight = 40;

// The whole seconds of a time; 0 when its scale is 0.
double wholeSeconds(media::Time time) {
    return static_cast<double>(time.wholeSeconds());
}

// A duration usable as a divisor: finite and above 0.
std::optional<double> knownDuration(const std::shared_ptr<media::PlayerItem>& item) {
    if (!item) return std::nullopt;
    const double seconds = item->duration().seconds();
    if (!std::isfinite(seconds) || seconds <= 0) return std::nullopt;
    return seconds;
}

std::shared_ptr<ui::Image> transparentPoint() {
    static const auto image = [] {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
        auto picture = ui::Image::fromSurface(surface, "clear");
        cairo_surface_destroy(surface);
        return picture;
    }();
    return image;
}

}  // namespace

std::shared_ptr<VTAVPlayer> VTAVPlayer::initWithFrame(const ui::Rect& frame) {
    auto view = std::make_shared<VTAVPlayer>(frame);
    view->registerObservers();
    return view;
}

VTAVPlayer::VTAVPlayer(const ui::Rect& frame)
    : PlayerLayerView(frame), originalFrame_(frame), vtPlayerFrame_(frame) {
    setBackgroundColor(ui::Color::black());
    setUserInteractionEnabled(false);
}

VTAVPlayer::~VTAVPlayer() {
    forgetItem();
    if (link) link->invalidate();
    // The download of a view that goes stops with it.
    if (resouerLoader) resouerLoader.reset();
    ui::Application::shared().setIdleTimerDisabled(false);
}

void VTAVPlayer::registerObservers() {
    auto& center = ns::NotificationCenter::defaultCenter();
    std::weak_ptr<VTAVPlayer> weak = std::static_pointer_cast<VTAVPlayer>(shared_from_this());
    center.addObserver(observationOwner_, media::kPlayerItemDidPlayToEndTimeNotification,
                       [weak](const ns::Notification& note) {
                           auto self = weak.lock();
                           auto item = std::any_cast<std::shared_ptr<media::PlayerItem>>(&note.object);
                           if (self && item) self->playerItemDidPlayToEnd(*item);
                       });
    center.addObserver(observationOwner_, "UIDeviceOrientationDidChangeNotification",
                       [weak](const ns::Notification&) {
                           if (auto self = weak.lock()) self->deviceOrientationDidChange();
                       });
    center.addObserver(observationOwner_, "UIApplicationWillResignActiveNotification",
                       [weak](const ns::Notification&) {
                           if (auto self = weak.lock()) self->applicationWillResignActive();
                       });
    center.addObserver(observationOwner_, "UIApplicationDidBecomeActiveNotification",
                       [weak](const ns::Notification&) {
                           if (auto self = weak.lock()) self->applicationDidBecomeActive();
                       });
}

// ---- Loading an address

void VTAVPlayer::setXjPlayerUrl(const std::string& url) {
    vtPlayerUrl_ = url;
    if (isFirst_) {
        if (!isHidden_) {
            bottomMenuView->setHidden(true);
            isHidden_ = true;
        }
        if (isPlay_) {
            if (player()) player()->pause();
            setPlayImage("play");
            isPlay_ = false;
        }
        setUserInteractionEnabled(false);
        loadingView->startAnimating();
    }
    vtPlayerInit();
    if (!isFirst_) {
        addToolView();
        isFirst_ = true;
    }
}

void VTAVPlayer::vtPlayerInit() {
    ui::Application::shared().setIdleTimerDisabled(true);
    forgetItem();
    setPlayer(nullptr);
    // The previous address's download stops here, so it cannot fill the cache with the bytes
    // of the next one.
    resouerLoader.reset();
    videoAsset.reset();
    videoURLAsset.reset();
    filePath.clear();

    savePath = VTVideoCache::cacheNameForAddress(vtPlayerUrl_);
    if (auto cached = VTVideoCache::cachedFile(savePath)) {
        filePath = media::fileURLWithPath(cached->string());
        ns::log("filePath:" + cached->string());
    } else {
        ns::log("没有缓存");
    }

    std::shared_ptr<media::URLAsset> asset;
    if (!filePath.empty()) {
        videoAsset = media::URLAsset::URLAssetWithURL(filePath);
        asset = videoAsset;
    } else {
        resouerLoader = std::make_shared<VTLoaderURLConnection>();
        resouerLoader->setDelegate(std::static_pointer_cast<VTAVPlayer>(shared_from_this()));
        resouerLoader->setSavePath(savePath);
        resouerLoader->timeoutInterval = loaderTimeoutInterval;
        videoURLAsset =
            media::URLAsset::URLAssetWithURL(resouerLoader->getSchemeVideoURL(vtPlayerUrl_));
        videoURLAsset->resourceLoader().setDelegate(resouerLoader);
        asset = videoURLAsset;
    }
    vtPlayerItem = media::PlayerItem::playerItemWithAsset(asset);
    setPlayer(media::Player::playerWithPlayerItem(vtPlayerItem));
    observeItem();
}

void VTAVPlayer::observeItem() {
    std::weak_ptr<VTAVPlayer> weak = std::static_pointer_cast<VTAVPlayer>(shared_from_this());
    observedItem_ = vtPlayerItem;
    vtPlayerItem->addObserver(observationOwner_, "status", [weak] {
        if (auto self = weak.lock()) self->itemStatusChanged();
    });
    vtPlayerItem->addObserver(observationOwner_, "loadedTimeRanges", [weak] {
        if (auto self = weak.lock()) self->loadedTimeRangesChanged();
    });
}

void VTAVPlayer::forgetItem() {
    // Observations and the periodic observer go before their item and player do.
    if (observedItem_) {
        observedItem_->removeObserver(observationOwner_.get(), "status");
        observedItem_->removeObserver(observationOwner_.get(), "loadedTimeRanges");
        observedItem_.reset();
    }
    stopMonitoring();
}

// ---- Controls

void VTAVPlayer::addToolView() {
    auto self = std::static_pointer_cast<VTAVPlayer>(shared_from_this());
    link = media::DisplayLink::displayLinkWithTarget(self, &VTAVPlayer::upadte);
    link->addToRunLoop(ns::RunLoop::main());

    vtGestureButton = VTGestureButton::initWithFrame(vtPlayerFrame_);
    vtGestureButton->setFrame({0, 0, vtPlayerFrame_.width, vtPlayerFrame_.height});
    vtGestureButton->setTag(1000);
    vtGestureButton->setTouchDelegate(self);

    bottomMenuView = std::make_shared<ui::View>();
    bottomMenuView->setBackgroundColor(ui::Color::rgb(50, 50, 50));
    bottomMenuView->setHidden(true);
    isHidden_ = true;
    vtGestureButton->addSubview(bottomMenuView);
    // Taps on the bar are taken here, so they neither show the bar nor play.
    bottomMenuView->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>());
    addSubview(vtGestureButton);

    std::weak_ptr<VTAVPlayer> weak = self;
    playOrPauseBtn = std::make_shared<ui::Button>();
    playOrPauseBtn->setImage(ui::Image::named("play"), ui::ControlState::Normal);
    playOrPauseBtn->addTarget(weak, &VTAVPlayer::playOrPauseAction,
                              ui::ControlEvent::TouchUpInside);
    nextPlayerBtn = std::make_shared<ui::Button>();
    nextPlayerBtn->setImage(ui::Image::named("button_forward"), ui::ControlState::Normal);
    nextPlayerBtn->addTarget(weak, &VTAVPlayer::nextPlayerAction, ui::ControlEvent::TouchUpInside);
    fullOrSmallBtn = std::make_shared<ui::Button>();
    fullOrSmallBtn->setImage(ui::Image::named("big"), ui::ControlState::Normal);
    isFull_ = false;
    fullOrSmallBtn->addTarget(weak, &VTAVPlayer::fullOrSmallAction, ui::ControlEvent::TouchUpInside);
    timeLabel = std::make_shared<ui::Label>();
    timeLabel->setTextColor(ui::Color::white());
    timeLabel->setFont(ui::Font::systemFont(11));
    timeLabel->setTextAlignment(text::Alignment::Center);
    timeLabel->setText("00:00:00/00:00:00");
    loadProgressView = std::make_shared<ui::ProgressView>();
    playSlider = std::make_shared<ui::Slider>();
    playSlider->setMinimumValue(0);
    playSlider->setThumbImage(ui::Image::named("icon_progress"), ui::ControlState::Normal);
    playSlider->setMinimumTrackImage(transparentPoint(), ui::ControlState::Normal);
    playSlider->setMaximumTrackImage(transparentPoint(), ui::ControlState::Normal);
    playSlider->addTarget(weak, &VTAVPlayer::sliderValueChanged, ui::ControlEvent::ValueChanged);
    playSlider->addTarget(weak, &VTAVPlayer::sliderTouchUpInside, ui::ControlEvent::TouchUpInside);
    for (const auto& control : std::vector<std::shared_ptr<ui::View>>{
             playOrPauseBtn, nextPlayerBtn, fullOrSmallBtn, timeLabel, loadProgressView, playSlider})
        bottomMenuView->addSubview(control);

    loadingView = std::make_shared<ui::ActivityIndicatorView>();
    loadingView->startAnimating();
    vtGestureButton->addSubview(loadingView);
    setNeedsLayout();
}

void VTAVPlayer::layoutSubviews() {
    PlayerLayerView::layoutSubviews();
    if (!volumeView) {
        volumeView = media::VolumeView::create();
        volumeView->sizeToFit();
        volumeViewSlider = volumeView->volumeSlider();
    }
    if (!bottomMenuView) return;
    const ui::Rect b = bounds();
    bottomMenuView->setFrame({0, b.height - kBarHeight, b.width, kBarHeight});
    const ui::Rect bar = bottomMenuView->frame();
    playOrPauseBtn->setFrame({bar.x + 5, 8, 36, 23});
    const double playRight = playOrPauseBtn->frame().maxX();
    nextPlayerBtn->setFrame(isFull_ ? ui::Rect{playRight, 5, 30, 30}
                                    : ui::Rect{playRight + 5, 5, 0, 0});
    vtGestureButton->setFrame(isFull_ ? windowBounds()
                                      : ui::Rect{0, 0, vtPlayerFrame_.width, vtPlayerFrame_.height});
    fullOrSmallBtn->setFrame({bar.width - 35, 0, 35, bar.height});
    timeLabel->setFrame({fullOrSmallBtn->frame().x - 108, 10, 108, 20});
    const double nextWidth = nextPlayerBtn->frame().width;
    loadProgressView->setFrame({playRight + nextWidth + 7, 20,
                                timeLabel->frame().x - playRight - nextWidth - 14, 31});
    playSlider->setFrame(
        {playRight + nextWidth + 5, 5, loadProgressView->frame().width + 4, 31});
    const ui::Rect surface = vtGestureButton->frame();
    loadingView->setFrame({surface.midX(), surface.midY() - 20, 20, 20});
}

ui::Rect VTAVPlayer::windowBounds() const {
    if (auto w = window()) return w->bounds();
    return ui::Screen::main().bounds();
}

void VTAVPlayer::setPlayImage(const std::string& name) {
    if (playOrPauseBtn) playOrPauseBtn->setImage(ui::Image::named(name), ui::ControlState::Normal);
}

std::string VTAVPlayer::formatted(double seconds) const {
    return media::formatPlaybackTime(seconds);
}

// ---- Item status, buffering and the periodic observer

void VTAVPlayer::itemStatusChanged() {
    switch (vtPlayerItem->status()) {
        case media::PlayerItemStatus::ReadyToPlay: {
            ns::log("播放成功");
            loadingView->stopAnimating();
            setUserInteractionEnabled(true);
            if (auto duration = knownDuration(vtPlayerItem)) playSlider->setMaximumValue(*duration);
            avTotalTime = formatted(wholeSeconds(vtPlayerItem->duration()));
            monitoringXjPlayerBack();
            break;
        }
        case media::PlayerItemStatus::Unknown:
            ns::log("播放未知");
            break;
        case media::PlayerItemStatus::Failed:
            ns::log("播放失败");
            break;
    }
}

void VTAVPlayer::loadedTimeRangesChanged() {
    auto item = player() ? player()->currentItem() : nullptr;
    if (!item) return;
    double available = 0;
    if (!item->loadedTimeRanges().empty()) available = item->loadedTimeRanges()[0].endSeconds();
    // Nothing to show against a duration that is not known yet.
    if (auto duration = knownDuration(item)) loadProgressView->setProgress(available / *duration, true);
}

void VTAVPlayer::monitoringXjPlayerBack() {
    auto current = player();
    if (!current) return;
    // One observer per player: a second ready status or a return to the foreground does not
    // add another.
    if (playbackTimeObserver_ && observedPlayer_.lock() == current) return;
    stopMonitoring();
    std::weak_ptr<VTAVPlayer> weak = std::static_pointer_cast<VTAVPlayer>(shared_from_this());
    playbackTimeObserver_ =
        current->addPeriodicTimeObserverForInterval(media::Time::make(1, 1), [weak](media::Time) {
            auto self = weak.lock();
            if (!self || !self->vtPlayerItem) return;
            self->loadingView->stopAnimating();
            const double elapsed = wholeSeconds(self->vtPlayerItem->currentTime());
            self->playSlider->setValue(elapsed, true);
            if (self->isAutoMovie_ && !self->isFull_ && !self->isSmall_) {
                auto superview = self->superview();
                const ui::Rect inWindow =
                    superview ? superview->convertRectToView(self->frame(), nullptr) : self->frame();
                if (inWindow.y + inWindow.height / 2 <= 0) self->bottomRightVTPlayer();
            }
            self->timeLabel->setText(self->formatted(elapsed) + "/" + self->avTotalTime);
        });
    observedPlayer_ = current;
}

void VTAVPlayer::stopMonitoring() {
    // Removed from the player that registered it, not from whichever player is current.
    if (auto registered = observedPlayer_.lock()) registered->removeTimeObserver(playbackTimeObserver_);
    playbackTimeObserver_.reset();
    observedPlayer_.reset();
}

void VTAVPlayer::upadte() {
    auto current = player();
    if (!current || !loadingView) return;
    const double now = current->currentTime().seconds();
    if (now != lastTime) {
        if (isPlay_) current->play();
        loadingView->stopAnimating();
        lastTime = now;
    } else if (isPlay_) {
        loadingView->startAnimating();
        lastTime = now;
    } else {
        loadingView->stopAnimating();
    }
}

// ---- Playing, the slider, the end

void VTAVPlayer::play() {
    playOrPauseAction();
}

void VTAVPlayer::pause() {
    playOrPauseAction();
}

void VTAVPlayer::playOrPauseAction() {
    auto current = player();
    if (isPlay_) {
        if (current) current->pause();
        setPlayImage("play");
        isPlay_ = false;
        if (auto d = delegate()) d->vtPlayerPlayOrPause(true);
    } else {
        if (current) current->play();
        setPlayImage("pause");
        isPlay_ = true;
        if (auto d = delegate()) d->vtPlayerPlayOrPause(false);
    }
}

void VTAVPlayer::nextPlayerAction() {
    if (auto d = delegate()) d->nextVTPlayer();
}

void VTAVPlayer::sliderValueChanged() {
    auto current = player();
    if (!current) return;
    current->pause();
    loadingView->startAnimating();
    if (playSlider->value() == 0) seekThenPlay(media::Time::zero());
}

void VTAVPlayer::sliderTouchUpInside() {
    auto current = player();
    if (!current) return;
    seekThenPlay(media::Time::withSeconds(playSlider->value()));
}

void VTAVPlayer::seekThenPlay(media::Time time) {
    std::weak_ptr<VTAVPlayer> weak = std::static_pointer_cast<VTAVPlayer>(shared_from_this());
    player()->seekToTime(time, [weak](bool) {
        auto self = weak.lock();
        if (!self || !self->player()) return;
        self->player()->play();
        self->setPlayImage("pause");
        self->isPlay_ = true;
    });
}

void VTAVPlayer::playerItemDidPlayToEnd(const std::shared_ptr<media::PlayerItem>& item) {
    // Another player's item ending is none of this view's business.
    if (!item || item != vtPlayerItem || !player()) return;
    std::weak_ptr<VTAVPlayer> weak = std::static_pointer_cast<VTAVPlayer>(shared_from_this());
    player()->seekToTime(media::Time::zero(), [weak](bool) {
        auto self = weak.lock();
        if (!self) return;
        self->playSlider->setValue(0, true);
        self->setPlayImage("play");
        self->isPlay_ = false;
    });
}

void VTAVPlayer::seekToTimeWithSeconds(double seconds) {
    if (auto current = player()) current->seekToTime(media::Time::withSeconds(seconds));
}

double VTAVPlayer::currentTime() const {
    return player() ? player()->currentTime().seconds() : 0;
}

double VTAVPlayer::totalTime() const {
    return vtPlayerItem ? vtPlayerItem->duration().seconds() : 0;
}

// ---- Modes

void VTAVPlayer::fullOrSmallAction() {
    if (isFull_) {
        DeviceVTDevice::setOrientation(1);
        leaveFullScreen();
    } else {
        DeviceVTDevice::setOrientation(3);
        enterFullScreen();
    }
}

void VTAVPlayer::enterFullScreen() {
    ui::Application::shared().setStatusBarHidden(true);
    setFrame(windowBounds());
    if (fullOrSmallBtn) fullOrSmallBtn->setImage(ui::Image::named("small"), ui::ControlState::Normal);
    isFull_ = true;
    if (auto d = delegate()) d->vtPlayerFullOrSmall(true);
    setNeedsLayout();
}

void VTAVPlayer::leaveFullScreen() {
    ui::Application::shared().setStatusBarHidden(false);
    setFrame(vtPlayerFrame_);
    if (fullOrSmallBtn) fullOrSmallBtn->setImage(ui::Image::named("big"), ui::ControlState::Normal);
    isFull_ = false;
    if (auto d = delegate()) d->vtPlayerFullOrSmall(false);
    setNeedsLayout();
}

void VTAVPlayer::deviceOrientationDidChange() {
    const auto orientation = ui::Application::shared().deviceOrientation();
    const bool landscape = orientation == ui::Orientation::LandscapeLeft ||
                           orientation == ui::Orientation::LandscapeRight;
    if (!landscape && orientation != ui::Orientation::Portrait) return;
    // The small window is left first, so no mode is entered on top of it.
    if (isSmall_) movieVTPlayeToOriginalPosition();
    if (landscape) {
        enterFullScreen();
    } else {
        leaveFullScreen();
    }
    layoutIfNeeded();
}

void VTAVPlayer::addVTPlayerAutoMovie() {
    isAutoMovie_ = true;
}

void VTAVPlayer::bottomRightVTPlayer() {
    if (isSmall_) return;
    auto self = shared_from_this();
    const ui::Rect w = windowBounds();
    setFrame({w.maxX() - 160, w.height - 150, 150, 100});
    isSmall_ = true;
    if (auto parent = superview()) {
        if (auto grandparent = parent->superview()) {
            removeFromSuperview();
            grandparent->addSubview(self);
            grandparent->bringSubviewToFront(self);
        }
    }
    if (!isHidden_ && bottomMenuView) bottomMenuView->setHidden(true);
    tap_ = std::make_shared<ui::TapGestureRecognizer>();
    if (vtGestureButton) vtGestureButton->addGestureRecognizer(tap_);
}

void VTAVPlayer::movieVTPlayeToOriginalPosition() {
    if (!isFull_) {
        setFrame(vtPlayerFrame_);
        isSmall_ = false;
    }
    if (!isHidden_ && bottomMenuView) bottomMenuView->setHidden(false);
    if (tap_ && vtGestureButton) vtGestureButton->removeGestureRecognizer(tap_);
    tap_.reset();
}

void VTAVPlayer::removeVTPlayerBottomMenu() {
    if (bottomMenuView) bottomMenuView->removeFromSuperview();
}

// ---- Taps

void VTAVPlayer::userTapGestureAction(const std::shared_ptr<ui::GestureRecognizer>& tap) {
    if (!vtGestureButton) return;
    if (tap == vtGestureButton->singleTap()) {
        showOrHideMenuView();
    } else if (tap == vtGestureButton->doubleTap()) {
        playOrPauseAction();
    }
}

void VTAVPlayer::showOrHideMenuView() {
    std::weak_ptr<VTAVPlayer> weak = std::static_pointer_cast<VTAVPlayer>(shared_from_this());
    ui::View::animateWithDuration(0.3, [weak] {
        auto self = weak.lock();
        if (!self || !self->bottomMenuView) return;
        self->isHidden_ = !self->isHidden_;
        self->bottomMenuView->setHidden(self->isHidden_);
    });
}

// ---- Application state

void VTAVPlayer::applicationWillResignActive() {
    if (!isPlay_) return;
    if (player()) player()->pause();
    stopMonitoring();
}

void VTAVPlayer::applicationDidBecomeActive() {
    if (!isPlay_ || !player()) return;
    player()->play();
    monitoringXjPlayerBack();
}

// ---- The loader's messages

void VTAVPlayer::didFinishLoadingWithTask(VTVideoRequestTask&) {}

void VTAVPlayer::didFailLoadingWithTask(VTVideoRequestTask&, long errorCode) {
    switch (errorCode) {
        case -1009:
            ns::log("无网络连接");
            break;
        case -1005:
            ns::log("网络中断");
            break;
        case -1004:
        case -1003:
            ns::log("服务器错误");
            break;
        case -1001:
            ns::log("请求超时");
            break;
        default:
            ns::log("(_errorCode)");
            break;
    }
}

// ---- Swipes

void VTAVPlayer::touchesBeganWithPoint(ui::Point point) {
    startPoint = point;
    if (point.x <= vtGestureButton->frame().width * 0.5) {
        startVB = volumeViewSlider ? volumeViewSlider->value() : 0;
    } else {
        startVB = ui::Application::shared().screenBrightness();
    }
    direction = 2;
    const auto duration = knownDuration(vtPlayerItem);
    startVideoRate =
        duration && player() ? wholeSeconds(player()->currentTime()) / *duration : 0;
}

void VTAVPlayer::touchesMoveWithPoint(ui::Point point) {
    if (isSmall_) {
        auto parent = superview();
        const ui::Point c = center();
        const float newX = static_cast<float>(c.x) + static_cast<float>(point.x - startPoint.x);
        const float newY = static_cast<float>(c.y) + static_cast<float>(point.y - startPoint.y);
        const float midX = static_cast<float>(bounds().width / 2);
        const float midY = static_cast<float>(bounds().height / 2);
        const float limitX = parent ? static_cast<float>(parent->bounds().width) - midX : newX;
        const float limitY = parent ? static_cast<float>(parent->bounds().height) - midY : newY;
        setCenter({std::min(std::max(newX, midX), limitX), std::min(std::max(newY, midY), limitY)});
    }
    const double dx = point.x - startPoint.x;
    const double dy = point.y - startPoint.y;
    if (direction == 2) {
        if (dx >= 30 || dx <= -30) {
            direction = 0;
        } else if (dy >= 30 || dy <= -30) {
            direction = 1;
        }
    }
    if (isSmall_) return;
    if (direction == 1) {
        if (startPoint.x > vtGestureButton->frame().width * 0.5) {
            ui::Application::shared().setScreenBrightness(startVB + dy / -30 / 10);
        } else if (volumeViewSlider) {
            if (dy >= 0) {
                volumeViewSlider->setValue(startVB + dy / -30 / 10, true);
            } else {
                const double target = startVB + dy / 30 / -10;
                volumeViewSlider->setValue(target, true);
                if (target - volumeViewSlider->value() >= 0.1) {
                    volumeViewSlider->setValue(0.1, false);
                    volumeViewSlider->setValue(target, true);
                }
            }
        }
    } else if (direction == 0) {
        // An unknown duration gives no position to choose.
        if (!knownDuration(vtPlayerItem)) return;
        currentRate = std::clamp(startVideoRate + dx / 30 / 20, 0.0, 1.0);
    }
}

void VTAVPlayer::touchesEndWithPoint(ui::Point) {
    if (direction != 0 || isSmall_ || !player()) return;
    const auto duration = knownDuration(vtPlayerItem);
    if (!duration) return;
    player()->seekToTime(media::Time::withSeconds(currentRate * *duration), [](bool) {});
}
