/*
 * Tests the questionnaire gate on the product tab. A "product/list" reply with is_evaluate "0"
 * lays a prompt over the list. Its button opens evaluate_url in a web view whose script calls
 * sendToiOS. Each argument of a call is posted as "answers" to "evaluating/setscore" with the
 * token, and the reply is shown as a result card with "确定" and "重新评测". The tests also cover a late
 * list reply, a page that fails to load, refused or odd scores, and pages of another origin, which
 * must not reach the function.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>

#include "platform/core/RunLoop.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/WebView.h"
#include "tests/app/products/ProductsTestSupport.h"
#include <nlohmann/json.hpp>

using namespace producttest;

namespace {

// The whole prompt text, which the tests search for on screen to count how many prompts are laid.
constexpr const char* kPrompt =
    "为更好的保障您的权益和资产安全,开始投资前,请填写《风险承受能力评测》问卷";

// The gate's fixture: the list asks for the questionnaire at `page`, scoring answers with a
// result whose type appears twice.
automation::AppDriver& launchAskingForQuestionnaire(ProductApp& app, const std::string& url) {
    // The shown content echoes the answers that were sent, so a test can read them from the
    // screen. "#msg#" appears twice so the test can check that both are replaced by the type.
    app.server.route("evaluating/setscore", [](const test::RecordedRequest& request) {
        return test::RouteReply{
            200, success({{"type", "稳健型"},
                          {"content", "您的风险评测结果#msg#,建议选择#msg#产品:" +
                                          request.form.at("answers")},
                          {"img_url", ""}})};
    });
    // Every list reply asks for the questionnaire, so both first-page replies and any later
    // refresh carry the ask.
    return app.launchOnProducts([url](const test::RecordedRequest&) {
        return test::RouteReply{
            200, listPage(products(3), {{"is_evaluate", "0"}, {"evaluate_url", url}})};
    });
}

class QuestionnaireGate : public ::testing::Test {
  protected:
    automation::AppDriver& launchWithQuestionnaire(const std::string& page) {
        return launchAskingForQuestionnaire(app, app.pageURL(page));
    }

    // Lists the answers of each recorded score request in the order the server got them, and
    // expects each request to carry the signed-in token.
    std::vector<std::string> answersSent() const {
        std::vector<std::string> answers;
        for (const auto& request : app.server.requests("evaluating/setscore")) {
            EXPECT_EQ(request.form.at("token"), kToken);
            answers.push_back(request.form.at("answers"));
        }
        return answers;
    }

    // Each test gets its own app and fixture server, so requests counted by one test never include
    // another's.
    ProductApp app;
};

}  // namespace

TEST_F(QuestionnaireGate, PromptOpensThePageWhoseSingleAnswerIsScoredAndShown) {
    auto& driver = launchWithQuestionnaire("questionnaire.html?call=one");
    auto screen = app.products();
    // Both first-page replies asked for the questionnaire: the prompt is laid once, with its
    // picture.
    EXPECT_EQ(driver.findAll(kPrompt).size(), 1u);
    // One "icon_text" picture shows the prompt was laid once, although two replies asked for it.
    size_t pictures = 0;
    for (const auto& image : driver.findByClass<ui::ImageView>()) {
        if (image->image() && image->image()->name() == "icon_text") ++pictures;
    }
    EXPECT_EQ(pictures, 1u);

    ASSERT_EQ(driver.tapText("好的,去填问卷"), "");
    ASSERT_NE(screen->webView(), nullptr);
    EXPECT_EQ(screen->webView()->lastRequestURL(), app.pageURL("questionnaire.html?call=one"));
    // On the 667-high screen the page sits below a 64-point bar and above a 44-point tab bar: 667
    // − 64 − 44 = 559.
    EXPECT_DOUBLE_EQ(screen->webView()->frame().y, 64);
    EXPECT_DOUBLE_EQ(screen->webView()->frame().height, 667 - 64 - 44);
    ASSERT_TRUE(driver.waitForRequests("evaluating/setscore", 1, kPageSeconds));
    // The "call=one" page sends a single call with "1:B,2:C".
    EXPECT_EQ(answersSent(), (std::vector<std::string>{"1:B,2:C"}));

    const std::string result = "您的风险评测结果稳健型,建议选择稳健型产品:1:B,2:C";
    ASSERT_EQ(driver.expectText(result), "");
    auto label = std::dynamic_pointer_cast<ui::Label>(driver.find(result));
    // Only the first type is coloured: the prefix "您的风险评测结果" is 8 characters and "稳健型" is 3, so
    // the range is 8 for 3. The second replacement gets no range.
    ASSERT_EQ(label->colorRanges().size(), 1u);
    EXPECT_EQ(label->colorRanges()[0].location, 8u);
    EXPECT_EQ(label->colorRanges()[0].length, 3u);
    EXPECT_EQ(screen->scoreResult().at("type"), "稳健型");

    // "确定" closes the gate and shows the list as it was, without asking again.
    ASSERT_EQ(driver.tapText("确定"), "");
    // After "确定" the card, the prompt's background and the web view are all gone. The list count
    // stays at the two first pages, and a tap on a row now reaches a receiver.
    EXPECT_EQ(driver.find(result), nullptr);
    EXPECT_EQ(screen->backgroundViewOne()->superview(), nullptr);
    // The page is closed, not only hidden.
    EXPECT_EQ(screen->webView(), nullptr);
    EXPECT_EQ(app.server.requests("product/list").size(), 2u);
    EXPECT_TRUE(driver.tap(driver.find("产品1")).ok());
}

// The second first-page reply comes late, once the user has opened the questionnaire from the
// first one's prompt: no prompt is laid over the page. Once the gate is closed, a later reply
// that asks again lays a new one.
TEST_F(QuestionnaireGate, ALateReplyLaysNoPromptOverTheOpenQuestionnaire) {
    // The list replies are held until the test releases them by index, so the routes are set by
    // hand: launchOnProducts would wait for both replies.
    frametest::HeldReplies held;
    app.server.route("evaluating/setscore",
                     {200, success({{"type", "稳健型"}, {"content", "结果#msg#"}, {"img_url", ""}})});
    app.server.serveStatic("/pages/", fixturesFolder());
    app.server.route("index/index",
                     {200, success({{"userVersion", 1},
                                    {"userinfo", {{"token", kToken}, {"user_name", "13800000000"}}}})});
    app.server.route("product/list", held.handler());
    auto& driver = app.launchAndStart();
    ASSERT_EQ(driver.tapText("产品"), "");
    const std::string asks =
        listPage(products(3), {{"is_evaluate", "0"},
                               {"evaluate_url", app.pageURL("questionnaire.html?call=one")}});
    // Both first-page requests must arrive before either is answered. Releasing index 0 answers
    // only the first, whose prompt is then tapped.
    ASSERT_TRUE(held.waitForArrivals(2));
    held.release(0, {200, asks});
    ASSERT_TRUE(driver.waitForRequests("product/list", 1));
    ASSERT_EQ(driver.tapText("好的,去填问卷"), "");
    auto screen = app.products();
    ASSERT_NE(screen->webView(), nullptr);

    // The second reply asks again while the page is open. The prompt count stays one and the web
    // view stays the topmost layer.
    held.release(1, {200, asks});
    ASSERT_TRUE(driver.waitForRequests("product/list", 2));
    driver.runPending();
    EXPECT_EQ(driver.findAll(kPrompt).size(), 1u);
    EXPECT_EQ(screen->view()->subviews().back(), screen->webView());

    // Once the gate is closed, the next reply that asks lays the prompt again.
    ASSERT_TRUE(driver.waitForRequests("evaluating/setscore", 1, kPageSeconds));
    ASSERT_TRUE(driver.waitForText("确定"));
    ASSERT_EQ(driver.tapText("确定"), "");
    EXPECT_EQ(driver.find(kPrompt), nullptr);
    // From here on, list requests are answered at once. The pull-down makes the third request,
    // whose ask must lay a fresh prompt.
    app.server.route("product/list", {200, asks});
    app.pullDown();
    ASSERT_TRUE(driver.waitForRequests("product/list", 3));
    EXPECT_EQ(driver.findAll(kPrompt).size(), 1u);
}

TEST_F(QuestionnaireGate, EachArgumentOfOneCallIsScoredOnItsOwn) {
    auto& driver = launchWithQuestionnaire("questionnaire.html?call=many");
    ASSERT_EQ(driver.tapText("好的,去填问卷"), "");
    // The "call=many" page passes two arguments in one call, and each is posted as its own
    // request.
    ASSERT_TRUE(driver.waitForRequests("evaluating/setscore", 2, kPageSeconds));
    // Two requests in flight at once reach the server in either order.
    auto answers = answersSent();
    // The two requests are in flight together and may arrive in either order, so they are sorted
    // before being compared.
    std::sort(answers.begin(), answers.end());
    EXPECT_EQ(answers, (std::vector<std::string>{"1:A", "2"}));
    // Each scored argument lays its own result card, so two retake buttons are shown.
    EXPECT_EQ(driver.findAll("重新评测").size(), 2u);
}

TEST_F(QuestionnaireGate, RetakeOpensAFreshPageWithTheBridgeInstalledAgain) {
    auto& driver = launchWithQuestionnaire("questionnaire.html?call=one");
    auto screen = app.products();
    ASSERT_EQ(driver.tapText("好的,去填问卷"), "");
    ASSERT_TRUE(driver.waitForRequests("evaluating/setscore", 1, kPageSeconds));
    // Kept so the test can check that the retake replaces this page rather than reloading it.
    auto firstPage = screen->webView();

    ASSERT_EQ(driver.tapText("重新评测"), "");
    EXPECT_NE(screen->webView(), firstPage);
    EXPECT_EQ(firstPage->superview(), nullptr);
    // A retake removes both backgrounds and the old page before the fresh page answers again. Only
    // the new card's retake button remains, not the first one's.
    EXPECT_EQ(screen->backgroundViewTwo()->superview(), nullptr);
    EXPECT_EQ(screen->backgroundViewOne()->superview(), nullptr);
    ASSERT_TRUE(driver.waitForRequests("evaluating/setscore", 2, kPageSeconds));
    EXPECT_EQ(answersSent().size(), 2u);
    EXPECT_EQ(driver.findAll("重新评测").size(), 1u);
}

TEST_F(QuestionnaireGate, ASecondDocumentInTheSamePageGetsTheBridgeToo) {
    auto& driver = launchWithQuestionnaire("questionnaire.html?call=next");
    ASSERT_EQ(driver.tapText("好的,去填问卷"), "");
    auto page = app.products()->webView();
    ASSERT_TRUE(driver.waitForRequests("evaluating/setscore", 1, kPageSeconds));
    // The "call=next" page loads a second document in the same web view. The view object stays the
    // same, and the answer from the second document still reaches the server.
    EXPECT_EQ(app.products()->webView(), page);
    EXPECT_EQ(answersSent(), (std::vector<std::string>{"1:B,2:C"}));
}

TEST_F(QuestionnaireGate, RefusedOrShortScoresNeverBreakTheCard) {
    struct Case {
        nlohmann::json data;
        std::string shown;
    };
    // The cases are a short content, a null content with no type, and a numeric type, which is
    // shown as the text "3". Each case gets a fresh app, and each must still show the card with
    // its "确定" button.
    for (const Case& c : std::vector<Case>{
             {{{"type", "A"}, {"content", "短#msg#"}}, "短A"},
             {{{"content", nullptr}}, ""},
             {{{"type", 3}, {"content", "您的风险评测结果为#msg#"}}, "您的风险评测结果为3"}}) {
        SCOPED_TRACE(c.shown);
        ProductApp app;
        app.server.route("evaluating/setscore", {200, success(c.data)});
        const std::string url = app.pageURL("questionnaire.html?call=one");
        auto& driver = app.launchOnProducts([url](const test::RecordedRequest&) {
            return test::RouteReply{200, listPage(products(1), {{"is_evaluate", "0"}, {"evaluate_url", url}})};
        });
        ASSERT_EQ(driver.tapText("好的,去填问卷"), "");
        ASSERT_TRUE(driver.waitForRequests("evaluating/setscore", 1, kPageSeconds));
        EXPECT_EQ(driver.expectText("确定"), "");
        auto overlay = app.products()->backgroundViewTwo();
        ASSERT_NE(overlay, nullptr);
    }

    // A refusal shows the server's message and leaves the page open.
    ProductApp app;
    // A reply carrying code "1001", no data and a message. The message is shown, no card is laid,
    // and once the toast's time has passed the page is still attached.
    app.server.route("evaluating/setscore", {200, envelope("1001", nullptr, "请完成全部题目")});
    const std::string url = app.pageURL("questionnaire.html?call=one");
    auto& driver = app.launchOnProducts([url](const test::RecordedRequest&) {
        return test::RouteReply{200, listPage(products(1), {{"is_evaluate", "0"}, {"evaluate_url", url}})};
    });
    ASSERT_EQ(driver.tapText("好的,去填问卷"), "");
    ASSERT_TRUE(driver.waitForRequests("evaluating/setscore", 1, kPageSeconds));
    EXPECT_EQ(driver.expectText("请完成全部题目"), "");
    driver.advance(1.5);
    EXPECT_EQ(app.products()->backgroundViewTwo(), nullptr);
    EXPECT_NE(app.products()->webView()->superview(), nullptr);
}

// A questionnaire page that cannot be loaded goes and the user is told; the prompt stays over
// the list (laid again when a retake had taken it away), so a finger on a product reaches
// nothing, and its button opens the questionnaire again.
TEST(QuestionnaireGatePage, APageThatFailsToLoadGoesAndThePromptStaysOverTheList) {
    struct Case {
        const char* name;
        // The page loads once and fails from then on, so that a retake's page fails.
        bool failsOnRetake;
    };
    // In the first case the page at "missing.html" fails from the first load. In the second case
    // the first load succeeds and only the retake's page fails.
    for (const Case& c : std::vector<Case>{{"from the prompt", false}, {"on a retake", true}}) {
        SCOPED_TRACE(c.name);
        ProductApp app;
        std::string url = app.pageURL("missing.html");
        if (c.failsOnRetake) {
            std::ifstream file(fixturesFolder() / "questionnaire.html", std::ios::binary);
            const std::string questionnaire{std::istreambuf_iterator<char>(file), {}};
            ASSERT_FALSE(questionnaire.empty());
            // The counter is shared by the copies of the handler. fetch_add returns the old value,
            // so only the first request gets 200, and "no-store" keeps the retake's fetch from
            // being answered from a cache.
            auto served = std::make_shared<std::atomic<int>>(0);
            app.server.route("/questionnaire", [questionnaire, served](const test::RecordedRequest&) {
                if (served->fetch_add(1) > 0) return test::RouteReply(404, "gone");
                return test::RouteReply(200, questionnaire,
                                        {{"Content-Type", "text/html; charset=utf-8"},
                                         {"Cache-Control", "no-store"}});
            });
            url = app.server.baseUrl() + "/questionnaire?call=one";
        }
        auto& driver = launchAskingForQuestionnaire(app, url);
        auto screen = app.products();
        ASSERT_EQ(driver.tapText("好的,去填问卷"), "");
        if (c.failsOnRetake) {
            ASSERT_TRUE(driver.waitForRequests("evaluating/setscore", 1, kPageSeconds));
            ASSERT_EQ(driver.tapText("重新评测"), "");
        }
        // The failure message shows, the page is closed, and 1.5 seconds later the message has
        // gone.
        ASSERT_TRUE(driver.waitForText("问卷加载失败,请稍后重试", kPageSeconds));
        // The page is closed, not only hidden.
        EXPECT_EQ(screen->webView(), nullptr);
        driver.advance(1.5);
        EXPECT_EQ(driver.find("问卷加载失败,请稍后重试"), nullptr);

        // The prompt lies over the list, once.
        EXPECT_EQ(driver.expectText(kPrompt), "");
        EXPECT_EQ(driver.findAll(kPrompt).size(), 1u);
        const auto& layers = screen->view()->subviews();
        // Gives a view's index among the screen's subviews; a later index lies above. A view that
        // is not found gets the count of subviews.
        const auto at = [&](const std::shared_ptr<ui::View>& view) {
            return std::find(layers.begin(), layers.end(), view) - layers.begin();
        };
        ASSERT_NE(screen->backgroundViewOne(), nullptr);
        EXPECT_GT(at(screen->backgroundViewOne()), at(screen->tableView()));

        // A finger on a product reaches nothing: no detail page, no request.
        auto row = driver.find("产品1");
        ASSERT_NE(row, nullptr);
        // The tap finds no receiver because the prompt's background lies over the row. The stack
        // keeps its single screen and no detail is requested.
        const auto tap = driver.tap(row);
        EXPECT_FALSE(tap.ok());
        EXPECT_EQ(tap.receiver, nullptr);
        driver.runPending();
        EXPECT_EQ(app.productStack()->viewControllers().size(), 1u);
        EXPECT_TRUE(app.server.requests("product/detail").empty());

        // The prompt's button opens the questionnaire again, over the prompt.
        ASSERT_EQ(driver.tapText("好的,去填问卷"), "");
        ASSERT_NE(screen->webView(), nullptr);
        // The prompt's button loads the same URL again, and the page is laid above the prompt.
        EXPECT_EQ(screen->webView()->lastRequestURL(), url);
        EXPECT_EQ(screen->view()->subviews().back(), screen->webView());
    }
}

TEST_F(QuestionnaireGate, AListReplyWithoutTheAskShowsNoPrompt) {
    auto& driver = app.launchOnProducts([](const test::RecordedRequest&) {
        // With is_evaluate "1" no prompt is laid, even though an evaluate_url is given.
        return test::RouteReply{200, listPage(products(2), {{"is_evaluate", "1"}, {"evaluate_url", "x"}})};
    });
    EXPECT_EQ(driver.find(kPrompt), nullptr);
    EXPECT_EQ(app.products()->backgroundViewOne(), nullptr);
}

TEST_F(QuestionnaireGate, PagesOfAnotherOriginTheQuestionnaireLeadsToCannotScore) {
    // A second server is another origin. Its page tries the function when it has loaded, and
    // again once the screen has handled its finish (and installed the function again).
    test::FixtureServer other;
    const std::string evil = other.baseUrl() + "/evil.html";
    // Errors are caught, so a page where the function is missing still runs its remaining script.
    const std::string tryBridge = "try { sendToiOS('偷'); } catch (e) {}";
    other.route("/evil.html",
                test::RouteReply(200, "<p>别处</p><script>window.addEventListener('load', function () {" +
                                          tryBridge + "});</script>",
                                 {{"Content-Type", "text/html; charset=utf-8"}}));

    // A questionnaire page that answers and then leaves by `leave`.
    auto leavingPage = [&](ProductApp& app, const std::string& route, const std::string& leave) {
        // The page polls every 20 ms until sendToiOS exists, sends "问卷" once, and then runs
        // `leave`.
        app.server.route(route, test::RouteReply(
                                    200,
                                    "<p>问卷</p><a id='go' href='" + evil +
                                        "'>下一页</a><script>function answer() {"
                                        " if (typeof sendToiOS !== 'function') { setTimeout(answer, 20); return; }"
                                        " sendToiOS('问卷'); " + leave + " }"
                                        " window.addEventListener('load', answer);</script>",
                                    {{"Content-Type", "text/html; charset=utf-8"}}));
        return app.server.baseUrl() + route;
    };
    struct Way {
        const char* name;
        std::function<std::string(ProductApp&)> questionnaire;
        std::vector<std::string> answeredBeforeLeaving;
    };
    // The redirect leaves before any script runs, so nothing is answered before leaving. The
    // location.href and link pages first send "问卷" from the questionnaire's origin.
    const std::vector<Way> ways = {
        {"a redirect",
         [&](ProductApp& app) {
             app.server.route("/hop", test::RouteReply(302, "", {{"Location", evil}}));
             return app.server.baseUrl() + "/hop";
         },
         {}},
        {"location.href",
         [&](ProductApp& app) {
             return leavingPage(app, "/href.html", "location.href = '" + evil + "';");
         },
         {"问卷"}},
        {"a link",
         [&](ProductApp& app) {
             return leavingPage(app, "/link.html", "document.getElementById('go').click();");
         },
         {"问卷"}},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        ProductApp app;
        const std::string url = way.questionnaire(app);
        app.server.route("evaluating/setscore",
                         {200, success({{"type", "稳健型"}, {"content", "结果#msg#"}, {"img_url", ""}})});
        auto& driver = app.launchOnProducts([url](const test::RecordedRequest&) {
            return test::RouteReply{200, listPage(products(1), {{"is_evaluate", "0"}, {"evaluate_url", url}})};
        });
        ASSERT_EQ(driver.tapText("好的,去填问卷"), "");
        ASSERT_TRUE(driver.waitForText("别处", kPageSeconds));
        driver.runPending();
        auto page = app.products()->webView();
        // The page has really reached the other origin, and there the function is missing: typeof
        // gives "undefined".
        ASSERT_EQ(page->currentURL(), evil);
        std::optional<std::string> seen;
        page->evaluateJavaScript(tryBridge + " typeof sendToiOS",
                                 [&](const ui::WebView::ScriptResult& result) { seen = result.value; });
        // The script's result arrives through a callback, so the main run loop is turned until it
        // has been set.
        ASSERT_TRUE(ns::RunLoop::main().waitUntil([&] { return seen.has_value(); }, kPageSeconds));
        EXPECT_EQ(*seen, "undefined");

        // Back on the questionnaire's origin the page answers again; anything the other page had
        // sent would have gone out before.
        page->evaluateJavaScript("location.href = '" + app.pageURL("questionnaire.html?call=one") + "'");
        // The answers sent before leaving, plus one more from the reloaded questionnaire, for
        // example 1 + 1 = 2 requests on the location.href way.
        const size_t expected = way.answeredBeforeLeaving.size() + 1;
        ASSERT_TRUE(driver.waitForRequests("evaluating/setscore", expected, kPageSeconds));
        driver.runPending();
        std::vector<std::string> answers;
        for (const auto& request : app.server.requests("evaluating/setscore")) {
            EXPECT_EQ(request.form.at("token"), kToken);
            answers.push_back(request.form.at("answers"));
        }
        std::vector<std::string> wanted = way.answeredBeforeLeaving;
        wanted.push_back("1:B,2:C");
        // The order is exact here: the first answer went out before the page left, and the last
        // comes after it returned.
        EXPECT_EQ(answers, wanted);
    }
}
