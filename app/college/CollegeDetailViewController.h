#pragma once

#include <memory>
#include <string>

#include "platform/media/PlayerVideoItem.h"
#include "platform/media/VideoPlayerController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"

// The page of one course: the player across the top, the course's web page below it. While it
// is shown the app may turn sideways, and the player then takes the whole screen. The page
// reports nothing itself: a video that cannot be played is the player's to show.
class CollegeDetailViewController : public ui::ViewController {
  public:
    // Both are set by the pusher before the page loads.
    void setVideo(media::PlayerVideoItem video) { video_ = std::move(video); }
    const media::PlayerVideoItem& video() const { return video_; }
    void setVideoUrl(std::string url) { videoUrl_ = std::move(url); }
    const std::string& videoUrl() const { return videoUrl_; }

    void viewDidLoad() override;
    void playVideo();
    void beginFullScreen();

    const std::shared_ptr<media::VideoPlayerController>& videoController() const {
        return videoController_;
    }
    const std::shared_ptr<ui::WebView>& webView() const { return webView_; }

  private:
    void goBack();

    media::PlayerVideoItem video_;
    std::string videoUrl_;
    std::shared_ptr<media::VideoPlayerController> videoController_;
    std::shared_ptr<ui::WebView> webView_;
    // The navigation bar as the page found it, put back when the page leaves.
    bool navigationBarWasHidden_ = false;
};
