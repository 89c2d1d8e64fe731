#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/foundation/JsonValue.h"

#include "app/frame/HeaderView.h"
#include "app/frame/PagedList.h"
#include "app/frame/RootViewController.h"
#include "app/products/ProductModel.h"
#include "platform/ui/RefreshFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WebView.h"

namespace ns {
struct Reply;
}
namespace ui {
class Control;
}

// The product tab's root: under the title bar "产品" the products of "product/list" as one card
// per table section, featured products ("ismajor" "1") as picture cards, the others as compact
// cards. A pull-down reloads page 1, the load-more footer appends the next page, a tap pushes
// the product's detail page with the tab bar hidden.
//
// Paging follows PageBook: replies are applied as they come, each to the page it asked for,
// unless older than one already shown; a pull-down empties the list; a load-more that fails in
// any way asks for the same page next time; both refresh indicators end on every outcome.
//
// The risk questionnaire gate lives in the same screen: a reply with data."is_evaluate" "0"
// lays a prompt card over the list when no part of the gate is open (so the two first pages
// lay one, and a late one never covers a questionnaire the user is filling in); its button
// opens the questionnaire page of
// data."evaluate_url", whose script hands each answer to the page's global function
// "sendToiOS"; each answer is posted as "evaluating/setscore" and the reply shows on a result
// card ("确定" closes the gate, "重新评测" opens the questionnaire again). A reply too late for
// its rows still asks for the prompt. A questionnaire page that cannot be loaded is taken away
// and the user is told; the prompt stays over the list (laid again when a retake had taken it
// away), and its button opens the questionnaire again.
class ProductViewController : public RootViewController,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public ui::WebViewDelegate {
  public:
    static constexpr const char* kEvaluatePrompt =
        "为更好的保障您的权益和资产安全,开始投资前,请填写《风险承受能力评测》问卷";
    static constexpr const char* kQuestionnaireFailed = "问卷加载失败,请稍后重试";
    static constexpr int kMainButtonTag = 200;
    static constexpr int kRetakeButtonTag = 100;

    void viewDidLoad() override;

    // List
    void createUI();
    void addHeaderRefresh();
    void addFooterRefresh();
    void loadNewData();
    void loadMoreData();

    const PagedList<ProductModel>::Rows& dataSource() const { return paging_.records(); }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<HeaderView>& headView() const { return headView_; }
    const std::shared_ptr<ui::RefreshFooter>& footer() const { return footer_; }
    // The page last asked for.
    std::string page() const { return std::to_string(paging_.pageAsked()); }

    int numberOfSectionsInTableView(const std::shared_ptr<ui::TableView>& tableView) override;
    int numberOfRowsInSection(const std::shared_ptr<ui::TableView>& tableView,
                              int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        const std::shared_ptr<ui::TableView>& tableView, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(const std::shared_ptr<ui::TableView>& tableView,
                                   const ui::IndexPath& indexPath) override;
    double heightForHeaderInSection(const std::shared_ptr<ui::TableView>& tableView,
                                    int section) override;
    double heightForFooterInSection(const std::shared_ptr<ui::TableView>& tableView,
                                    int section) override;
    void didSelectRowAtIndexPath(const std::shared_ptr<ui::TableView>& tableView,
                                 const ui::IndexPath& indexPath) override;

    // Questionnaire gate
    void guardWithType(const std::string& text, const std::string& pictureName);
    void btnClick(const std::shared_ptr<ui::Control>& sender);
    void webViewDidFinishLoad(const std::shared_ptr<ui::WebView>& webView) override;
    void didFailLoadWithError(const std::shared_ptr<ui::WebView>& webView,
                              const std::string& error) override;
    void createEvaluationTranslation(const std::string& answer);
    void guardWithTypes(const std::string& text, const std::string& pictureURL);
    void questionnaireButtonTapped(const std::shared_ptr<ui::Control>& sender);

    const std::string& h5Url() const { return h5Url_; }
    const std::shared_ptr<ui::WebView>& webView() const { return webView_; }
    // What the questionnaire's score reply said about the user (type, score, ...).
    const nlohmann::json& scoreResult() const { return *scoreResult_; }
    const std::shared_ptr<ui::View>& backgroundViewOne() const { return backgroundViewOne_; }
    const std::shared_ptr<ui::View>& backgroundViewTwo() const { return backgroundViewTwo_; }

  private:
    std::shared_ptr<ProductViewController> self();
    void createSource(const PagedList<ProductModel>::Request& request);
    void showPromptIfAsked(const ns::Reply& reply);
    bool gateOpen() const;
    void settle();

    void openQuestionnaire();
    void closeGate();
    // The prompt and the result share one build: a dimmed overlay over the screen with a white
    // card, a picture standing out over the card's top, the text and the main button.
    std::shared_ptr<ui::View> addGuardCard(const std::shared_ptr<ui::ImageView>& picture,
                                           const std::string& text, bool highlightType,
                                           const std::string& mainTitle, bool withRetake);
    void showScore(const ns::Reply& reply);

    std::shared_ptr<HeaderView> headView_;
    std::shared_ptr<ui::TableView> tableView_;
    PagedList<ProductModel> paging_;
    std::string h5Url_;
    std::shared_ptr<ui::WebView> webView_;
    ns::JsonBox scoreResult_ = ns::emptyJsonObject();  // never absent
    std::shared_ptr<ui::View> backgroundViewTwo_;
    std::shared_ptr<ui::View> backgroundViewOne_;
    std::shared_ptr<ui::RefreshFooter> footer_;
};
