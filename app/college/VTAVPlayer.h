#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/college/VTGestureButton.h"
#include "app/college/VTLoaderURLConnection.h"
#include "platform/media/DisplayLink.h"
#include "platform/media/Player.h"
#include "platform/media/PlayerLayerView.h"
#include "platform/media/UrlAsset.h"
#include "platform/media/VolumeView.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/Slider.h"

class VTAVPlayerDelegate {
  public:
    virtual ~VTAVPlayerDelegate() = default;
    // YES when the view has just paused, NO when it has just started playing.
    virtual void vtPlayerPlayOrPause(bool paused) { (void)paused; }
    virtual void nextVTPlayer() {}
    // YES when the view is now full screen, NO when it is back inline.
    virtual void vtPlayerFullOrSmall(bool full) { (void)full; }
};

// A self-contained player view: the video in its own frame with a control bar, a spinner while
// playback stands still, taps and swipes, full screen with the device and a small floating
// window. It plays a complete earlier download of the address from the video cache folder, and
// otherwise streams the address through its byte-range loader, which fills that folder.
//
// The delegate is held weakly, so a host that owns the view and is its delegate does not keep
// it alive. `play` and `pause` both toggle, as the play/pause button does. Only the end of the
// view's own item moves it back to the start. While small, a turn of the device leaves the
// small window before anything else; the small window is entered once.
class VTAVPlayer : public media::PlayerLayerView,
                   public VTGestureButtonDelegate,
                   public VTLoaderURLConnectionDelegate {
  public:
    static std::shared_ptr<VTAVPlayer> initWithFrame(const ui::Rect& frame);
    ~VTAVPlayer() override;

    // Host operations.
    void setXjPlayerUrl(const std::string& url);
    void play();
    void pause();
    void seekToTimeWithSeconds(double seconds);
    double currentTime() const;
    double totalTime() const;
    void addVTPlayerAutoMovie();
    void movieVTPlayeToOriginalPosition();
    void removeVTPlayerBottomMenu();

    const std::string& vtPlayerUrl() const { return vtPlayerUrl_; }
    std::shared_ptr<VTAVPlayerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::weak_ptr<VTAVPlayerDelegate>& delegate) { delegate_ = delegate; }
    ui::Rect originalFrame() const { return originalFrame_; }

    // The gesture surface's messages (the swipes) and taps.
    void touchesBeganWithPoint(ui::Point point) override;
    void touchesMoveWithPoint(ui::Point point) override;
    void touchesEndWithPoint(ui::Point point) override;
    void userTapGestureAction(const std::shared_ptr<ui::GestureRecognizer>& tap) override;

    // The loader's messages.
    void didFinishLoadingWithTask(VTVideoRequestTask& task) override;
    void didFailLoadingWithTask(VTVideoRequestTask& task, long errorCode) override;

    void layoutSubviews() override;

    // Parts, as a host or a test reaches them.
    std::shared_ptr<VTGestureButton> vtGestureButton;
    std::shared_ptr<ui::View> bottomMenuView;
    std::shared_ptr<ui::Button> playOrPauseBtn;
    std::shared_ptr<ui::Button> nextPlayerBtn;
    std::shared_ptr<ui::Button> fullOrSmallBtn;
    std::shared_ptr<ui::Label> timeLabel;
    std::shared_ptr<ui::ProgressView> loadProgressView;
    std::shared_ptr<ui::Slider> playSlider;
    std::shared_ptr<ui::ActivityIndicatorView> loadingView;
    std::shared_ptr<media::PlayerItem> vtPlayerItem;
    std::shared_ptr<media::URLAsset> videoAsset;
    std::shared_ptr<media::URLAsset> videoURLAsset;
    std::shared_ptr<VTLoaderURLConnection> resouerLoader;
    std::string savePath;
    std::string filePath;
    std::string avTotalTime;
    std::shared_ptr<media::DisplayLink> link;
    double lastTime = 0;
    std::shared_ptr<media::VolumeView> volumeView;
    std::shared_ptr<ui::Slider> volumeViewSlider;

    // One touch's gesture.
    unsigned direction = 2;
    ui::Point startPoint;
    double startVB = 0;
    double startVideoRate = 0;
    double currentRate = 0;

    bool isPlay() const { return isPlay_; }
    bool isHidden() const { return isHidden_; }
    bool isFull() const { return isFull_; }
    bool isSmall() const { return isSmall_; }

    // Display-link tick.
    void upadte();
    // Control actions.
    void playOrPauseAction();
    void nextPlayerAction();
    void fullOrSmallAction();
    void sliderValueChanged();
    void sliderTouchUpInside();
    void showOrHideMenuView();

    // Seconds of silence before the download counts as timed out (set before the address).
    double loaderTimeoutInterval = 20.0;

    explicit VTAVPlayer(const ui::Rect& frame);

  private:
    void registerObservers();
    void vtPlayerInit();
    void addToolView();
    void observeItem();
    void forgetItem();
    void itemStatusChanged();
    void loadedTimeRangesChanged();
    void monitoringXjPlayerBack();
    void stopMonitoring();
    void playerItemDidPlayToEnd(const std::shared_ptr<media::PlayerItem>& item);
    // Where the slider lets go: the player (there is one) seeks, then plays on.
    void seekThenPlay(media::Time time);
    void deviceOrientationDidChange();
    void applicationWillResignActive();
    void applicationDidBecomeActive();
    void bottomRightVTPlayer();
    void enterFullScreen();
    void leaveFullScreen();
    void setPlayImage(const std::string& name);
    std::string formatted(double seconds) const;
    ui::Rect windowBounds() const;

    std::string vtPlayerUrl_;
    std::weak_ptr<VTAVPlayerDelegate> delegate_;
    ui::Rect originalFrame_;
    ui::Rect vtPlayerFrame_;
    bool isPlay_ = false;
    bool isHidden_ = true;
    bool isFull_ = false;
    bool isSmall_ = false;
    bool isAutoMovie_ = false;
    bool isFirst_ = false;
    std::shared_ptr<ui::GestureRecognizer> tap_;
    // The periodic observer and the player it was registered on.
    media::Player::TimeObserverToken playbackTimeObserver_;
    std::weak_ptr<media::Player> observedPlayer_;
    std::shared_ptr<media::PlayerItem> observedItem_;
    // Owns the observations of items and notifications; released with the view.
    std::shared_ptr<int> observationOwner_ = std::make_shared<int>();
};
