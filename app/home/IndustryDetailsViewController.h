#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/foundation/JsonValue.h"

#include "app/frame/BaseHeaderViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/WebView.h"

// The article page "文章": the article's web page between the title bar and a bottom bar with
// the like and share buttons. Presented modally by the news lists and the home list; on
// closing it tells its presenter whether the like button was tapped during the visit, so that
// the list can reload its first page.
//
// A like is shown as liked only once the server has accepted it: a refused like, a like that
// failed in transport and a like without network put the button back to not liked (with the
// list's count), so that the user may try again.
class IndustryDetailsViewController : public BaseHeaderViewController {
  public:
    // Set by the presenter before presenting.
    const std::string& detailNewsId() const { return detailNewsId_; }
    void setDetailNewsId(const std::string& newsId) { detailNewsId_ = newsId; }
    const std::string& count() const { return count_; }
    void setCount(const std::string& count) { count_ = count; }
    // Called once, when the page closes, with whether the like button was tapped.
    void setSupportBlock(std::function<void(bool)> block) { supportBlock_ = std::move(block); }

    void viewDidLoad() override;
    void backVC() override;

    // The article request ("trade/news") and, after its success, the content.
    void createDataSource();
    void createUI();
    // The like button and its request ("trade/liked").
    void supportBtnClick();
    void supportPostData();

    // The share sheet: opened by the share button, closed by Cancel or a tap on the dimmed area.
    void share();
    void ShareBackView();
    void dismissShareSheet();
    void shareToWeChatFriends(const std::shared_ptr<ui::GestureRecognizer>& tap);
    void shareToWeChatMoments(const std::shared_ptr<ui::GestureRecognizer>& tap);
    void shareToQQ(const std::shared_ptr<ui::GestureRecognizer>& tap);
    void shareToWeibo(const std::shared_ptr<ui::GestureRecognizer>& tap);
    // A tap that reaches the item button around a target's picture shares the same way.
    void shareButtonTapped(const std::shared_ptr<ui::Control>& button);
    // A label sized to its text as measured in "HelveticaNeue", showing it in the system font.
    static std::shared_ptr<ui::Label> createUIlabel(const std::string& text, double fontSize,
                                                    const ui::Color& color);

    bool isSupport() const { return isSupport_; }
    bool supportBtnState() const { return supportBtnState_; }
    const nlohmann::json& dicData() const { return *dicData_; }
    const std::shared_ptr<ui::Button>& supportBtn() const { return supportBtn_; }
    const std::shared_ptr<ui::WebView>& webView() const { return webView_; }

    // The dimmed layer of the share sheet.
    static constexpr int kShareSheetTag = 100000;

  private:
    void showLiked(bool liked, const std::string& title);
    void shareTo(size_t target);
    // Fetches the article's picture into the image cache at each share, so that the client
    // finds it there.
    void fetchSharePicture(const std::string& address);

    std::string detailNewsId_;
    std::string count_;
    std::function<void(bool)> supportBlock_;
    bool isSupport_ = false;
    ns::JsonBox dicData_ = ns::emptyJsonObject();  // never absent
    std::string is_liked_;
    bool supportBtnState_ = false;
    std::shared_ptr<ui::Button> supportBtn_;
    std::shared_ptr<ui::WebView> webView_;
    std::shared_ptr<ui::ImageView> sharePicture_;
};
