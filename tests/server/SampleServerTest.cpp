// The sample server as the app meets it: the account flow with its SMS codes, tokens, paged
// lists, the changes the personal centre makes, and the addresses it hands out.

#include <gtest/gtest.h>

#include <set>

#include <nlohmann/json.hpp>

#include "tests/server/SampleServerTestSupport.h"

namespace {

using servertest::kSampleMobile;
using servertest::kSamplePassword;
using servertest::passwordHash;
using servertest::resCode;

// Each test starts its own server, so accounts, likes and passwords changed in one test never show
// in another.
class SampleServerTest : public ::testing::Test {
  protected:
    servertest::RunningSampleServer server;
};

TEST_F(SampleServerTest, RegistrationNeedsTheCodeItSentAndThenSignsIn) {
    const std::string mobile = "13712345678";
    const std::string hash = passwordHash("fresh123");

    auto sent = server.post("user/sendmsg", {{"mobile", mobile}, {"sms_type", "1"}});
    ASSERT_TRUE(sent.success) << resCode(sent);
    const std::string code = server.lastCode(mobile);
    // lastCode takes the code from the server's log, as the app's SMS would carry it, and it must
    // have six characters.
    ASSERT_EQ(code.size(), 6u) << "the code is written to the log";

    // The wrong code always differs from the real one: "000000" is used unless the real code is
    // "000000", and then "111111" is used.
    const std::string wrongCode = code == "000000" ? "111111" : "000000";
    auto refused = server.post("user/register",
                               {{"mobile", mobile}, {"password", hash}, {"code", wrongCode}});
    EXPECT_FALSE(refused.success);
    EXPECT_EQ(refused.resMsg, "验证码错误");

    auto registered =
        server.post("user/register", {{"mobile", mobile}, {"password", hash}, {"code", code}});
    ASSERT_TRUE(registered.success) << resCode(registered);
    EXPECT_EQ(ns::textValue(*registered.data, "user_name"), mobile);
    // The registration reply names the account by its number and hands out a 32-character token,
    // so the new account is signed in at once.
    EXPECT_EQ(ns::textValue(*registered.data, "token").value_or("").size(), 32u);

    // The same number and code a second time is refused. A new registration code for an existing
    // number is refused as well.
    auto again = server.post("user/register", {{"mobile", mobile}, {"password", hash}, {"code", code}});
    EXPECT_FALSE(again.success) << "a number registers once";
    EXPECT_FALSE(server.post("user/sendmsg", {{"mobile", mobile}, {"sms_type", "1"}}).success);

    // login returns an empty token on refusal. A password one character off fails, and the real
    // one works.
    EXPECT_TRUE(server.login(mobile, "fresh124").empty());
    EXPECT_FALSE(server.login(mobile, "fresh123").empty());
}

// Only passwordHash's form is accepted. A single md5, plain text and an unknown number all get the
// same message and no token, so an unknown number gives the same reply as a wrong password.
TEST_F(SampleServerTest, LoginChecksTheDoubleHashedPassword) {
    EXPECT_FALSE(server.login().empty());
    struct Case {
        const char* what;
        std::string mobile;
        std::string password;
    } cases[] = {
        {"wrong password", kSampleMobile, passwordHash("sample124")},
        {"single hash", kSampleMobile, ns::md5Hex(kSamplePassword)},
        {"plain text", kSampleMobile, kSamplePassword},
        {"unknown number", "13000000000", passwordHash(kSamplePassword)},
    };
    for (const auto& [what, mobile, password] : cases) {
        auto reply = server.post("user/login", {{"mobile", mobile}, {"password", password}});
        EXPECT_FALSE(reply.success) << what;
        EXPECT_EQ(reply.resMsg, "手机号或密码错误") << what;
        EXPECT_FALSE(reply.data->contains("token")) << what;
    }
}

// sms_type 3 returns a confirm_code. A reset with it works only after verifymsg accepted the SMS
// code, only when both entries match, and only once.
TEST_F(SampleServerTest, ForgottenPasswordResetsOnlyAfterTheCodeWasChecked) {
    auto sent = server.post("user/sendmsg", {{"mobile", kSampleMobile}, {"sms_type", "3"}});
    ASSERT_TRUE(sent.success) << resCode(sent);
    const std::string confirm = ns::textValue(*sent.data, "confirm_code").value_or("");
    ASSERT_FALSE(confirm.empty());
    const std::string newHash = passwordHash("changed99");
    // The new password is always newHash, and only the repeat varies, so passing another hash is
    // how the mismatch case is built.
    auto reset = [&](const std::string& repassword) {
        return server.post("user/resetpassword", {{"password", newHash},
                                                   {"repassword", repassword},
                                                   {"confirm_code", confirm}});
    };

    // This call must come before verifymsg: its refusal is what shows a confirm_code alone is not
    // enough.
    EXPECT_FALSE(reset(newHash).success) << "not before the code was checked";
    EXPECT_FALSE(server.post("user/verifymsg", {{"mobile", kSampleMobile}, {"code", "x"}}).success);
    // The right code still verifies after the wrong one was refused.
    auto verified = server.post("user/verifymsg",
                                {{"mobile", kSampleMobile}, {"code", server.lastCode(kSampleMobile)}});
    ASSERT_TRUE(verified.success) << resCode(verified);
    EXPECT_FALSE(reset(passwordHash("other999")).success) << "both entries must match";
    ASSERT_TRUE(reset(newHash).success);
    EXPECT_FALSE(reset(newHash).success) << "a confirmation serves once";

    // After the reset the sample password no longer signs in, and the new one does.
    EXPECT_TRUE(server.login(kSampleMobile, kSamplePassword).empty());
    EXPECT_FALSE(server.login(kSampleMobile, "changed99").empty());
    // A reset code is not sent for a number that has no account.
    EXPECT_FALSE(server.post("user/sendmsg", {{"mobile", "13000000000"}, {"sms_type", "3"}}).success)
        << "no reset for a number without an account";
}

// Each route gets a form that would otherwise be accepted, so only the token is at fault. Both the
// empty token and a well-formed but unknown 32-hex token must get 1002.
TEST_F(SampleServerTest, SignedInRoutesRefuseMissingAndUnknownTokens) {
    const std::string token = server.login();
    ASSERT_FALSE(token.empty());
    const std::vector<std::pair<std::string, std::map<std::string, std::string>>> routes = {
        {"personal/msglist", {{"page", "1"}}},
        {"personal/msgdetail", {{"id", "1"}}},
        {"personal/resetnickname", {{"nick_name", "小明"}}},
        {"personal/resetpwd", {{"password", passwordHash(kSamplePassword)},
                               {"newpassword", passwordHash("another1")}}},
        {"personal/resetpwdbycode", {{"code", "123456"}, {"newpassword", passwordHash("x")}}},
        {"personal/uploadbase64", {{"upfile", "iVBORw0KGgo="}}},
        {"user/sendmsg", {{"mobile", ""}, {"sms_type", "4"}}},
        {"trade/liked", {{"newsId", "1"}}},
        {"evaluating/setscore", {{"answers", "A,B"}}},
    };
    for (const auto& [route, form] : routes) {
        // The loop variable is a std::string copied from each const char* in the list, so
        // withToken gets its own text.
        for (const std::string badToken : {"", "0123456789abcdef0123456789abcdef"}) {
            auto withToken = form;
            withToken["token"] = badToken;
            auto reply = server.post(route, withToken);
            EXPECT_EQ(resCode(reply), "1002") << route << " with token \"" << badToken << "\"";
        }
    }
    // Nothing was changed by the refused requests.
    EXPECT_FALSE(server.login().empty());
    auto messages = server.post("personal/msglist", {{"page", "1"}, {"token", token}});
    EXPECT_TRUE(messages.success);
}

// An unknown token still gets the public start-up data with userVersion 0 and no userinfo. A valid
// token gets userVersion 1 and the account with the same token back.
TEST_F(SampleServerTest, StartUpTellsWhetherTheStoredTokenStillCounts) {
    auto anonymous = server.post("index/index", {{"token", "stale"}});
    ASSERT_TRUE(anonymous.success);
    EXPECT_EQ(ns::integerValue(*anonymous.data, "userVersion"), 0);
    EXPECT_FALSE(anonymous.data->contains("userinfo"));
    for (const char* list : {"consult", "index", "notice", "college"})
        EXPECT_FALSE(ns::arrayValue(*anonymous.data, list).empty()) << list;

    const std::string token = server.login();
    auto signedIn = server.post("index/index", {{"token", token}});
    EXPECT_EQ(ns::integerValue(*signedIn.data, "userVersion"), 1);
    EXPECT_EQ(ns::textValue(ns::objectValue(*signedIn.data, "userinfo"), "user_name"), kSampleMobile);
    EXPECT_EQ(ns::textValue(ns::objectValue(*signedIn.data, "userinfo"), "token"), token);
}

// Each list walked page by page holds exactly the records the data gives it, in order.
TEST_F(SampleServerTest, ListsPageThroughTheirRecordsToAShortLastPage) {
    // The server's loaded data drives the expected ids, so the test follows whatever records the
    // data holds.
    const auto data = server.data();
    const std::string token = server.login();
    // Collects idKey from every record that keep accepts, in data order, with "" for a record that
    // lacks the key.
    auto ids = [](const nlohmann::json& records, const char* key, auto keep) {
        std::vector<std::string> found;
        for (const auto& record : records)
            if (keep(record)) found.push_back(ns::textValue(record, key).value_or(""));
        return found;
    };
    // A record belongs to the list called name when the lists array in its sample object names it.
    auto inList = [](const char* name) {
        return [name](const nlohmann::json& record) {
            for (const auto& list : ns::arrayValue(ns::objectValue(record, "sample"), "lists"))
                if (ns::textValue(list) == name) return true;
            return false;
        };
    };
    auto any = [](const nlohmann::json&) { return true; };
    struct Case {
        std::string route;
        std::map<std::string, std::string> form;
        const char* listKey;
        const char* idKey;
        std::vector<std::string> expected;
    } cases[] = {
        {"trade/consult", {{"consultType", "1"}}, "consult", "news_id",
         ids(data.articles, "news_id", any)},
        {"trade/consult", {{"consultType", "2"}}, "consult", "news_id",
         ids(data.articles, "news_id", inList("2"))},
        {"trade/videos", {{"videoType", "1"}}, "video", "video_id",
         ids(data.courses, "video_id", inList("recommended"))},
        {"trade/videos", {{"videoType", "6"}}, "video", "video_id",
         ids(data.courses, "video_id",
             [](const nlohmann::json& record) { return record.value("video_type", "") == "6"; })},
        {"product/list", {}, "list", "product_id", ids(data.products, "product_id", any)},
        // The message list sends no page size: ten a page.
        {"personal/msglist", {}, "msg", "msg_id", ids(data.messages, "msg_id", any)},
    };
    // Each case walks its route page by page and compares the ids seen with the ids its filter
    // expects.
    for (auto& [route, form, listKey, idKey, expected] : cases) {
        SCOPED_TRACE(route + " " + (form.empty() ? "" : form.begin()->second));
        // More than three records guarantee at least two pages at size 3, so the walk really
        // crosses page boundaries.
        ASSERT_GT(expected.size(), 3u) << "the sample data should fill more than a short page";
        // personal/msglist gets no pagesize, so the server's default of ten per page applies.
        // Every other route asks for three.
        const bool sized = route != "personal/msglist";
        const size_t pageSize = sized ? 3 : 10;
        std::vector<std::string> walked;
        size_t lastPageSize = pageSize;
        // The walk goes on while the last page came back full and stops at the first short one,
        // with a cap of 19 pages. For 7 records at size 3, the pages hold 3, 3 and 1. For 6
        // records, a third, empty page ends the walk.
        for (int page = 1; page < 20 && lastPageSize == pageSize; ++page) {
            auto request = form;
            request["page"] = std::to_string(page);
            if (sized) request["pagesize"] = std::to_string(pageSize);
            request["token"] = token;
            auto reply = server.post(route, request);
            ASSERT_TRUE(reply.success) << resCode(reply);
            const auto& entries = ns::arrayValue(*reply.data, listKey);
            lastPageSize = entries.size();
            for (const auto& entry : entries) {
                walked.push_back(ns::textValue(entry, idKey).value_or(""));
                // The sample object holds the server's own notes, such as list membership, and
                // must be stripped from every entry sent out.
                EXPECT_FALSE(entry.contains("sample")) << "the server's own notes stay home";
            }
        }
        EXPECT_EQ(walked, expected);
        // A last page shorter than pageSize shows the walk ended at the list's end and not at the
        // page cap.
        EXPECT_LT(lastPageSize, pageSize);
    }
}

// A nickname, a head image and two password changes made through one account must all survive
// fresh sign-ins.
TEST_F(SampleServerTest, AccountChangesAreKeptForLaterSessions) {
    std::string token = server.login();

    // A nickname can be changed once: the first change is kept, and a second is refused with its
    // own message.
    EXPECT_TRUE(server.post("personal/resetnickname", {{"nick_name", "小万"}, {"token", token}}).success);
    auto second = server.post("personal/resetnickname", {{"nick_name", "大万"}, {"token", token}});
    EXPECT_FALSE(second.success);
    EXPECT_EQ(second.resMsg, "昵称只能修改一次");

    // A PNG as the app uploads it: base64 in the form.
    const std::string png = "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==";
    // The uploaded file is served back byte for byte, so its body starts with the PNG signature.
    auto upload = server.post("personal/uploadbase64", {{"upfile", png}, {"token", token}});
    ASSERT_TRUE(upload.success) << resCode(upload);
    const std::string address = ns::textValue(*upload.data, "header_img").value_or("");
    auto [status, body] = server.get(address);
    EXPECT_EQ(status, 200) << address;
    EXPECT_TRUE(body.starts_with("\x89PNG")) << "the upload is served back as sent";
    auto notPicture = server.post("personal/uploadbase64", {{"upfile", "aGVsbG8="}, {"token", token}});
    EXPECT_FALSE(notPicture.success) << "only pictures are kept";

    // resetpwd checks the current password: a wrong one is refused before the right one changes
    // it.
    EXPECT_FALSE(server.post("personal/resetpwd", {{"password", passwordHash("wrong1")},
                                                   {"newpassword", passwordHash("second2")},
                                                   {"token", token}})
                     .success);
    EXPECT_TRUE(server.post("personal/resetpwd", {{"password", passwordHash(kSamplePassword)},
                                                  {"newpassword", passwordHash("second2")},
                                                  {"token", token}})
                    .success);
    // The token used for the change keeps working, while the old password no longer signs in.
    EXPECT_TRUE(server.post("personal/msglist", {{"token", token}}).success)
        << "the device that changed the password stays signed in";
    EXPECT_TRUE(server.login().empty()) << "the old password is gone";
    token = server.login(kSampleMobile, "second2");
    ASSERT_FALSE(token.empty());

    // sms_type 4 with an empty mobile and a token sends the code to the signed-in account's own
    // number, which lastCode then reads.
    ASSERT_TRUE(server.post("user/sendmsg", {{"mobile", ""}, {"sms_type", "4"}, {"token", token}}).success);
    const std::string code = server.lastCode(kSampleMobile);
    ASSERT_EQ(code.size(), 6u) << "the code goes to the account's own number";
    EXPECT_TRUE(server.post("personal/resetpwdbycode", {{"code", code},
                                                        {"newpassword", passwordHash("third33")},
                                                        {"token", token}})
                    .success);

    // After resetpwdbycode, only the third password signs in.
    EXPECT_TRUE(server.login(kSampleMobile, "second2").empty());
    token = server.login(kSampleMobile, "third33");
    ASSERT_FALSE(token.empty());
    // Start-up with the newest token still shows the first nickname and the uploaded image's
    // address.
    auto start = server.post("index/index", {{"token", token}});
    const auto& info = ns::objectValue(*start.data, "userinfo");
    EXPECT_EQ(ns::textValue(info, "nick_name"), "小万");
    EXPECT_EQ(ns::textValue(info, "header_img"), address);
}

// A like is kept once per account: the second attempt is refused, the count goes up by one, and
// the list shows the same count.
TEST_F(SampleServerTest, ALikeCountsOncePerAccount) {
    const std::string token = server.login();
    // Reads article 1's is_liked flag and liked_num through trade/news, so the before and after
    // values come from the same route.
    auto likes = [&] {
        auto article = server.post("trade/news", {{"newsId", "1"}, {"token", token}});
        return std::make_pair(ns::textValue(*article.data, "is_liked").value_or(""),
                              ns::integerValue(*article.data, "liked_num"));
    };
    const auto [likedBefore, countBefore] = likes();
    EXPECT_EQ(likedBefore, "0");

    EXPECT_TRUE(server.post("trade/liked", {{"newsId", "1"}, {"token", token}}).success);
    auto again = server.post("trade/liked", {{"newsId", "1"}, {"token", token}});
    EXPECT_FALSE(again.success);

    const auto [likedAfter, countAfter] = likes();
    EXPECT_EQ(likedAfter, "1");
    EXPECT_EQ(countAfter, countBefore + 1);
    // The first entry of the consultType 1 list is taken to be article 1, and it must show the
    // count that trade/news reported.
    auto list = server.post("trade/consult", {{"consultType", "1"}, {"page", "1"}, {"pagesize", "10"}});
    EXPECT_EQ(ns::integerValue(ns::arrayValue(*list.data, "consult").at(0), "liked_num"), countAfter);
}

// Until a questionnaire is scored, product/list reports is_evaluate "0". Each scored set of
// answers gets its type, and afterwards the flag is "1".
TEST_F(SampleServerTest, TheQuestionnaireIsScoredAndRemembered) {
    const std::string token = server.login();
    auto products = [&] { return server.post("product/list", {{"page", "1"}, {"token", token}}); };
    EXPECT_EQ(ns::textValue(*products().data, "is_evaluate"), "0");

    struct Case {
        const char* answers;
        const char* type;
    } cases[] = {{"A,A,A,A,A,A", "保守型"}, {"B,C,B,C,B,C", "稳健型"}, {"D,D,D,D,D,D", "进取型"}};
    for (const auto& [answers, type] : cases) {
        auto scored = server.post("evaluating/setscore", {{"answers", answers}, {"token", token}});
        ASSERT_TRUE(scored.success) << answers;
        EXPECT_EQ(ns::textValue(*scored.data, "type"), type) << answers;
        // The app colours the three characters after the first eight: the type goes there.
        const std::string content = ns::textValue(*scored.data, "content").value_or("");
        // std::string's size counts UTF-8 bytes, so the #msg# placeholder must begin exactly at
        // the byte length of the prefix, not at its character count.
        EXPECT_EQ(content.find("#msg#"), std::string("风险评测结果为:").size()) << content;
    }
    // An empty answer string is refused.
    EXPECT_FALSE(server.post("evaluating/setscore", {{"answers", ""}, {"token", token}}).success);
    EXPECT_EQ(ns::textValue(*products().data, "is_evaluate"), "1");
}

// Every address in a reply leads back to this server and answers: pictures, pages, the video.
TEST_F(SampleServerTest, EveryAddressItHandsOutAnswers) {
    const std::string token = server.login();
    std::set<std::string> addresses;
    // Walks any JSON value recursively and gathers each string starting with "http". A
    // std::function lets the lambda call itself.
    std::function<void(const nlohmann::json&)> collect = [&](const nlohmann::json& value) {
        if (value.is_string() && value.get<std::string>().starts_with("http"))
            addresses.insert(value.get<std::string>());
        if (value.is_structured())
            for (const auto& item : value) collect(item);
    };
    const auto data = server.data();
    collect(*server.post("index/index", {{"token", token}}).data);
    collect(*server.post("brand/introduce").data);
    // A pagesize of 50 is used so that one page of each list holds its records.
    collect(*server.post("product/list", {{"page", "1"}, {"pagesize", "50"}, {"token", token}}).data);
    collect(*server.post("evaluating/setscore", {{"answers", "A"}, {"token", token}}).data);
    for (const char* type : {"1", "2", "3", "4", "5"})
        collect(*server.post("trade/consult", {{"consultType", type}, {"page", "1"}, {"pagesize", "50"}}).data);
    // Detail routes are asked for every record in the data, so addresses found only on detail
    // replies are collected too.
    for (const auto& article : data.articles)
        collect(*server.post("trade/news", {{"newsId", article.value("news_id", "")}}).data);
    for (const auto& product : data.products)
        collect(*server.post("product/detail", {{"product_id", product.value("product_id", "")}}).data);
    for (const char* type : {"1", "3", "4", "5", "6"})
        collect(*server.post("trade/videos", {{"videoType", type}, {"page", "1"}, {"pagesize", "50"}}).data);
    for (const auto& course : data.courses)
        collect(*server.post("trade/video", {{"videoId", course.value("video_id", "")}}).data);
    collect(*server.post("personal/msglist", {{"page", "1"}, {"token", token}}).data);
    for (const auto& message : data.messages)
        collect(*server.post("personal/msgdetail", {{"id", message.value("msg_id", "")}, {"token", token}}).data);

    // More than 60 distinct addresses show the walk reached the records and not just a few fixed
    // links.
    EXPECT_GT(addresses.size(), 60u);
    for (const auto& address : addresses) {
        auto [status, body] = server.get(address);
        EXPECT_EQ(status, 200) << address;
        EXPECT_FALSE(body.empty()) << address;
        // A "{{" left in a rendered page means a template placeholder the record did not fill.
        if (address.ends_with(".html")) {
            EXPECT_EQ(body.find("{{"), std::string::npos) << address << " has an unfilled placeholder";
        }
    }
    // An article id the data does not hold gets the article-not-found message.
    EXPECT_EQ(server.post("trade/news", {{"newsId", "999"}}).resMsg, "文章不存在");
}

TEST_F(SampleServerTest, PagesShowRecordTextAsTextNotMarkup) {
    auto data = server.data();
    nlohmann::json record = {{"msg_title", "<script>alert(1)</script>"},
                             {"time", "a & b"},
                             {"sample", {{"paragraphs", {"<b>x</b>"}}}}};
    // renderPage is called on the data directly, without a request, so the escaping is checked
    // apart from the routes.
    const std::string page = data.renderPage("message", record);
    EXPECT_EQ(page.find("<script>alert"), std::string::npos);
    EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    EXPECT_NE(page.find("a &amp; b"), std::string::npos);
    // Each paragraph is wrapped in a <p> element that the template adds, while the paragraph's own
    // markup is escaped.
    EXPECT_NE(page.find("<p>&lt;b&gt;x&lt;/b&gt;</p>"), std::string::npos);
}

// describe builds the log line from a request and its reply, without running a server.
TEST(SampleServerLog, OneLineNamesTheRouteAndTheListPage) {
    devserver::RecordedRequest request;
    request.method = "POST";
    request.path = "/";
    request.form = {{"route", "trade/consult"}, {"consultType", "2"}, {"page", "1"},
                    {"pagesize", "10"}, {"token", "secret-token"}};
    const std::string line = sample::SampleServer::describe(
        request, devserver::RouteReply{200, R"({"resCode":"0000","resMsg":"","data":{}})"});
    // The token and pagesize in the form are left out. The line keeps route, consultType and page,
    // then the HTTP status and the reply's resCode.
    EXPECT_EQ(line, "POST / route=trade/consult consultType=2 page=1 -> 200 0000");
}

}  // namespace
