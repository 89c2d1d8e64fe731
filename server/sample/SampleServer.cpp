/*
 * Maps each app route name to a handler that reads the request's form and answers with the JSON
 * envelope built by envelope and success. install registers two kinds of route on the route
 * server: form routes, and client routes that also receive the client's address. It then adds two
 * static folders and one HTML page per record that has an id. Handlers check sessions through
 * accounts_ and cut lists into pages with pageOf. They share extraLikes_ and headImagePaths_ under
 * mutex_. A head-image upload passes a format check first, then a decoder that waits only while
 * the request's deadline still leaves time for the reply.
 */
#include "server/sample/SampleServer.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/foundation/JsonValue.h"
#include "server/sample/UploadedPicture.h"

namespace sample {
namespace {

using devserver::RouteReply;
using Form = std::map<std::string, std::string>;

// Result codes besides "0000".
constexpr const char* kBadRequest = "1001";
constexpr const char* kSignInNeeded = "1002";
constexpr const char* kRefused = "1003";
constexpr const char* kNotFound = "1004";

// What a reply takes to go out, at most: a wait that must end in a reply ends this long before
// its request's deadline.
constexpr auto kReplyTime = std::chrono::seconds(1);

// Page size used when the form has no "pagesize". A given size is clamped to 1..kMaxPageSize, so 0
// becomes 1 and 500 becomes 50.
constexpr long long kDefaultPageSize = 10;
constexpr long long kMaxPageSize = 50;

// Every reply, error or not, goes out with HTTP status 200; outcomes differ only by resCode. data
// defaults to an empty object, so the "data" key is always present.
RouteReply envelope(const std::string& resCode, const std::string& resMsg,
                    nlohmann::json data = nlohmann::json::object()) {
    nlohmann::json body{{"resCode", resCode}, {"resMsg", resMsg}, {"data", std::move(data)}};
    return RouteReply{200, body.dump(), {{"Content-Type", "application/json; charset=utf-8"}}};
}

RouteReply success(const std::string& resMsg, nlohmann::json data = nlohmann::json::object()) {
    return envelope("0000", resMsg, std::move(data));
}

// The answer every handler gives when the token is missing or is not a live session.
RouteReply signInNeeded() {
    return envelope(kSignInNeeded, "登录已失效,请重新登录");
}

// A missing key reads as the empty string, so handlers treat an absent field and an empty one
// alike.
std::string field(const Form& form, const std::string& key) {
    auto it = form.find(key);
    return it != form.end() ? it->second : std::string();
}

// One page of `records` as list entries; "page" counts from 1, "pagesize" is 10 when absent.
nlohmann::json pageOf(const std::vector<const nlohmann::json*>& records, const Form& form) {
    // Page numbers below 1 become 1.
    const long long page = std::max(1LL, ns::integerValue(field(form, "page")));
    const long long size =
        form.count("pagesize")
            ? std::clamp(ns::integerValue(field(form, "pagesize")), 1LL, kMaxPageSize)
            : kDefaultPageSize;
    nlohmann::json entries = nlohmann::json::array();
    // The start offset is capped at 2^40, so a huge page number starts past every record and gives
    // an empty page.
    const auto first = static_cast<size_t>(std::min<long long>((page - 1) * size, 1LL << 40));
    // Stops at whichever comes first: the end of the records or `size` entries. For example, page
    // 3 with size 10 takes records 20..29, and a page past the end gives an empty array, not an
    // error.
    for (size_t i = first; i < records.size() && i < first + static_cast<size_t>(size); ++i)
        entries.push_back(SampleData::listEntry(*records[i]));
    return entries;
}

// The records whose "sample" object lists `list` under "lists".
std::vector<const nlohmann::json*> inList(const nlohmann::json& records, const std::string& list) {
    std::vector<const nlohmann::json*> found;
    for (const auto& record : records) {
        for (const auto& name : ns::arrayValue(ns::objectValue(record, "sample"), "lists")) {
            if (ns::textValue(name) == list) {
                found.push_back(&record);
                // Without this break, a record listing the same name twice would be added twice.
                break;
            }
        }
    }
    return found;
}

// The pointers point into `records`, so they are valid only while it lives unchanged; here the
// records belong to the const data_.
std::vector<const nlohmann::json*> all(const nlohmann::json& records) {
    std::vector<const nlohmann::json*> found;
    for (const auto& record : records) found.push_back(&record);
    return found;
}

// Uses the standard base64 alphabet. CR and LF are skipped, '=' is only counted, and any other
// character rejects the whole text.
std::optional<std::string> decodeBase64(const std::string& text) {
    std::string bytes;
    unsigned buffer = 0;
    int bits = 0;
    size_t padding = 0;
    for (char c : text) {
        int value;
        if (c >= 'A' && c <= 'Z') value = c - 'A';
        else if (c >= 'a' && c <= 'z') value = c - 'a' + 26;
        else if (c >= '0' && c <= '9') value = c - '0' + 52;
        else if (c == '+') value = 62;
        else if (c == '/') value = 63;
        else if (c == '=') {
            ++padding;
            continue;
        } else if (c == '\r' || c == '\n') continue;
        else return std::nullopt;
        if (padding) return std::nullopt;  // data after the padding
        // buffer holds the pending bits; only its low bits matter, since each byte is taken by
        // shift and mask. For example, "TWFu" is 24 bits: a byte comes out when bits reaches 8,
        // after its 2nd, 3rd and 4th characters, giving three bytes.
        buffer = (buffer << 6) | static_cast<unsigned>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes += static_cast<char>((buffer >> bits) & 0xFF);
        }
    }
    // Leftover bits fewer than 8 are dropped, such as the 4 spare bits of "QQ" after its one byte.
    return bytes;
}

std::string escapedForLog(const std::string& text) {
    static const char* kHex = "0123456789abcdef";
    std::string escaped;
    for (unsigned char c : text) {
        // The backslash is doubled first, so a client's literal "\n" stays distinct from an
        // escaped real newline. Bytes 0x80 and above pass through unchanged.
        if (c == '\\') {
            escaped += "\\\\";
        } else if (c == '\n') {
            escaped += "\\n";
        } else if (c == '\r') {
            escaped += "\\r";
        } else if (c == '\t') {
            escaped += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            // Any other control byte becomes \x and two hex digits; for example, 0x1b becomes
            // \x1b.
            escaped += std::string("\\x") + kHex[c >> 4] + kHex[c & 15];
        } else {
            escaped += static_cast<char>(c);
        }
    }
    return escaped;
}

// The questionnaire's answers "A".."D" score 1..4; other characters are separators.
std::optional<long long> scoreOf(const std::string& answers) {
    long long score = 0;
    int counted = 0;
    for (char c : answers) {
        if (c >= 'A' && c <= 'D') {
            score += c - 'A' + 1;
            ++counted;
        }
    }
    // For example, "A,B,D" scores 1+2+4 = 7. Text with no A..D gives nothing, so an empty answer
    // is refused rather than scored 0.
    return counted ? std::optional<long long>(score) : std::nullopt;
}

}  // namespace

// accounts_ is built from data_.accounts, so data_ must be declared before accounts_, as the
// header does. install runs last, after every member its routes use is ready.
SampleServer::SampleServer(devserver::RouteServer& server, SampleData data, Log log,
                           AccountBook::Clock clock, PictureDecoder::Options decoding)
    : server_(server),
      data_(std::move(data)),
      base_(server.baseUrl()),
      log_(std::move(log)),
      accounts_(data_.accounts, clock),
      decoder_(std::move(decoding), clock) {
    install();
}

// Only the decoder is told; it is the one part here that waits on the clock.
void SampleServer::clockMoved() {
    decoder_.clockMoved();
}

std::string SampleServer::describe(const devserver::RecordedRequest& request,
                                   const devserver::RouteReply& reply) {
    std::string line = escapedForLog(request.method) + " " + escapedForLog(request.path);
    if (auto route = request.form.find("route"); route != request.form.end()) {
        line += " route=" + escapedForLog(route->second);
        // Only these keys are logged besides the route, so tokens, passwords and codes in the form
        // never reach the log line.
        for (const char* key : {"consultType", "videoType", "page"}) {
            if (auto value = request.form.find(key); value != request.form.end())
                line += std::string(" ") + key + "=" + escapedForLog(value->second);
        }
    }
    std::string code;
    // A reply whose body yields no resCode, such as a page or an image, ends the line with the
    // status alone.
    if (auto body = ns::decodeObject(reply.body)) code = ns::textValue(*body, "resCode").value_or("");
    return line + " -> " + std::to_string(reply.status) + (code.empty() ? "" : " " + code);
}

void SampleServer::install() {
    // Routes whose handler needs only the form.
    static const std::pair<const char*, Handler> kRoutes[] = {
        {"index/index", &SampleServer::startUp},
        {"trade/consult", &SampleServer::articles},
        {"trade/news", &SampleServer::article},
        {"trade/liked", &SampleServer::like},
        {"brand/introduce", &SampleServer::brand},
        {"product/list", &SampleServer::products},
        {"product/detail", &SampleServer::product},
        {"evaluating/setscore", &SampleServer::score},
        {"trade/videos", &SampleServer::courses},
        {"trade/video", &SampleServer::course},
        {"personal/uploadbase64", &SampleServer::uploadHeadImage},
        {"personal/resetnickname", &SampleServer::setNickName},
        {"personal/resetpwd", &SampleServer::changePassword},
        {"personal/resetpwdbycode", &SampleServer::changePasswordByCode},
        {"personal/msglist", &SampleServer::messages},
        {"personal/msgdetail", &SampleServer::message},
    };
    // Routes whose handler also gets the client's address, for limits and resets kept per client.
    static const std::pair<const char*, ClientHandler> kClientRoutes[] = {
        {"user/login", &SampleServer::login},
        {"user/sendmsg", &SampleServer::sendCode},
        {"user/register", &SampleServer::registerAccount},
        {"user/verifymsg", &SampleServer::verifyCode},
        {"user/resetpassword", &SampleServer::resetPassword},
    };
    for (const auto& [route, handler] : kRoutes) {
        // The member pointer is copied into each lambda. `this` is captured raw, so no route may
        // run after this object is gone.
        server_.route(route, [this, handler = handler](const devserver::RecordedRequest& request) {
            return (this->*handler)(request.form);
        });
    }
    for (const auto& [route, handler] : kClientRoutes) {
        server_.route(route, [this, handler = handler](const devserver::RecordedRequest& request) {
            return (this->*handler)(request.form, request.clientAddress);
        });
    }
    server_.serveStatic("/files/", data_.filesFolder());
    server_.serveStatic("/pages/", data_.pagesFolder());
    // Adds one fixed HTML route per record: an article with news_id "7" is served at
    // /article/7.html. Records without a text id get no page.
    installPages("/article/", "article", data_.articles, "news_id");
    installPages("/product/", "product", data_.products, "product_id");
    installPages("/course/", "course", data_.courses, "video_id");
    installPages("/message/", "message", data_.messages, "msg_id");
}

void SampleServer::installPages(const char* path, const char* templateName,
                                const nlohmann::json& records, const char* idKey) {
    for (const auto& record : records) {
        auto id = ns::textValue(record, idKey);
        if (!id) continue;
        server_.route(path + *id + ".html",
                      [this, templateName, &record](const devserver::RecordedRequest&) {
                          return RouteReply{200,
                                            data_.renderPage(templateName, record),
                                            {{"Content-Type", "text/html; charset=utf-8"},
                                             {"X-Content-Type-Options", "nosniff"}}};
                      });
    }
}

// user_name is the mobile number. The token is returned with it so the app can keep the session.
nlohmann::json SampleServer::userInfo(const Account& account, const std::string& token) const {
    return {{"token", token},
            {"user_name", account.mobile},
            {"nick_name", account.nick_name},
            {"header_img", account.header_img}};
}

// Start-up and sign-in

RouteReply SampleServer::startUp(const Form& form) {
    // A copy of the start-up content, so adding the user fields never changes data_.
    nlohmann::json data = data_.startup;
    const std::string token = field(form, "token");
    // userVersion 1 marks a live session and comes with userinfo; it is 0 otherwise, including for
    // an empty token.
    if (auto account = accounts_.signedIn(token)) {
        data["userVersion"] = 1;
        data["userinfo"] = userInfo(*account, token);
    } else {
        data["userVersion"] = 0;
    }
    return success("", std::move(data));
}

RouteReply SampleServer::login(const Form& form, const std::string& client) {
    const std::string mobile = field(form, "mobile");
    auto signIn = accounts_.login(mobile, field(form, "password"), client);
    // The throttle answer is checked first, so it takes precedence over the wrong-credentials
    // answer.
    if (signIn.throttled) return envelope(kRefused, "登录尝试过于频繁,请稍后再试");
    if (!signIn.token) return envelope(kRefused, "手机号或密码错误");
    return success("登录成功", userInfo(*accounts_.account(mobile), *signIn.token));
}

RouteReply SampleServer::sendCode(const Form& form, const std::string& client) {
    const std::string type = field(form, "sms_type");
    std::string mobile = field(form, "mobile");
    SmsPurpose purpose;
    nlohmann::json data = nlohmann::json::object();
    // sms_type 1 (registration) needs an unregistered number and 3 (forgotten password) needs a
    // registered one. 4 changes the password of the current session. Anything else is a bad
    // request.
    if (type == "1" || type == "3") {
        if (!AccountBook::isMobile(mobile)) return envelope(kBadRequest, "手机号有误");
        const bool registered = accounts_.isRegistered(mobile);
        if (type == "1" && registered) return envelope(kRefused, "该手机号已注册");
        if (type == "3" && !registered) return envelope(kNotFound, "该手机号未注册");
        purpose = type == "1" ? SmsPurpose::Registration : SmsPurpose::ForgottenPassword;
    } else if (type == "4") {
        // The code goes to the signed-in account's own number, whatever the form says.
        auto account = accounts_.signedIn(field(form, "token"));
        if (!account) return signInNeeded();
        mobile = account->mobile;
        purpose = SmsPurpose::PasswordChange;
    } else {
        return envelope(kBadRequest, "参数错误");
    }
    const auto code = accounts_.sendCode(mobile, purpose, client);
    // When sending is limited there is no code, and the request is refused before any reset
    // begins.
    if (!code) return envelope(kRefused, "验证码发送过于频繁,请稍后再试");
    // Only the forgotten-password flow returns a confirm_code; resetPassword later passes it to
    // finishReset.
    if (purpose == SmsPurpose::ForgottenPassword)
        data["confirm_code"] = accounts_.beginReset(mobile, client);
    // The code is only written to the log line, never sent anywhere.
    log_("SMS to " + mobile + " (sms_type " + type + "): code " + *code);
    return success("验证码已发送", std::move(data));
}

RouteReply SampleServer::registerAccount(const Form& form, const std::string& client) {
    const std::string mobile = field(form, "mobile");
    const std::string password = field(form, "password");
    // The format checks come first, so a malformed request never reaches takeCode.
    if (!AccountBook::isMobile(mobile)) return envelope(kBadRequest, "手机号有误");
    if (!AccountBook::isPasswordHash(password)) return envelope(kBadRequest, "密码格式有误");
    if (accounts_.isRegistered(mobile)) return envelope(kRefused, "该手机号已注册");
    if (!accounts_.takeCode(mobile, SmsPurpose::Registration, field(form, "code")))
        return envelope(kRefused, "验证码错误");
    auto token = accounts_.registerAccount(mobile, password, client);
    // A failure at this point is answered the same as a number that was already registered.
    if (!token) return envelope(kRefused, "该手机号已注册");
    return success("注册成功", userInfo(*accounts_.account(mobile), *token));
}

RouteReply SampleServer::verifyCode(const Form& form, const std::string& client) {
    if (!accounts_.confirmReset(field(form, "mobile"), field(form, "code"), client))
        return envelope(kRefused, "验证码错误");
    return success("验证成功");
}

RouteReply SampleServer::resetPassword(const Form& form, const std::string& client) {
    const std::string password = field(form, "password");
    if (!AccountBook::isPasswordHash(password)) return envelope(kBadRequest, "密码格式有误");
    // The new password must equal repassword exactly; both checks run before finishReset is
    // called.
    if (password != field(form, "repassword")) return envelope(kBadRequest, "两次输入的密码不一致");
    if (!accounts_.finishReset(field(form, "confirm_code"), password, client))
        return envelope(kRefused, "验证已失效,请重新获取验证码");
    return success("密码重置成功");
}

// Home and articles

nlohmann::json SampleServer::withLikes(nlohmann::json entry) const {
    // Adds the likes given since start to the record's stored count: a stored "12" with two new
    // likes gives "14". The count stays a string, as it is in the records.
    const std::string id = ns::textValue(entry, "news_id").value_or("");
    // Guards extraLikes_ against like() running at the same time.
    std::lock_guard lock(mutex_);
    if (auto extra = extraLikes_.find(id); extra != extraLikes_.end()) {
        entry["liked_num"] =
            std::to_string(ns::integerValue(entry, "liked_num") + extra->second);
    }
    return entry;
}

RouteReply SampleServer::articles(const Form& form) {
    // "1" is every article; the other types are lists named in the articles' sample data.
    const std::string type = field(form, "consultType");
    auto chosen = type == "1" ? all(data_.articles) : inList(data_.articles, type);
    nlohmann::json consult = nlohmann::json::array();
    // Likes are added after paging, so only the entries on the page are touched.
    for (auto& entry : pageOf(chosen, form)) consult.push_back(withLikes(std::move(entry)));
    return success("", {{"consult", std::move(consult)}});
}

RouteReply SampleServer::article(const Form& form) {
    const std::string id = field(form, "newsId");
    const nlohmann::json* record = SampleData::find(data_.articles, "news_id", id);
    if (!record) return envelope(kNotFound, "文章不存在");
    bool liked = false;
    // A missing or dead token just reads as not liked; this route needs no sign-in.
    if (auto account = accounts_.signedIn(field(form, "token")))
        liked = account->likedArticles.count(id) > 0;
    // liked_num comes from the list entry with likes added, so it matches what the list shows.
    nlohmann::json entry = withLikes(SampleData::listEntry(*record));
    return success("", {{"url", base_ + "/article/" + id + ".html"},
                        {"is_liked", liked ? "1" : "0"},
                        {"liked_num", entry.value("liked_num", "0")},
                        {"title", ns::textValue(*record, "news_name").value_or("")},
                        {"img", ns::textValue(*record, "thumbnail").value_or("")},
                        {"brief", ns::textValue(ns::objectValue(*record, "sample"), "brief")
                                      .value_or("")}});
}

RouteReply SampleServer::like(const Form& form) {
    const std::string id = field(form, "newsId");
    // The article is checked before the session, so an unknown id is reported even without a
    // sign-in.
    if (!SampleData::find(data_.articles, "news_id", id)) return envelope(kNotFound, "文章不存在");
    const std::string token = field(form, "token");
    if (!accounts_.signedIn(token)) return signInNeeded();
    // A repeated like is refused here, before extraLikes_ is touched.
    if (!accounts_.like(token, id)) return envelope(kRefused, "您已经点过赞了");
    // The lock covers only the counter; the accounts_ calls above run outside it.
    std::lock_guard lock(mutex_);
    ++extraLikes_[id];
    return success("点赞成功");
}

RouteReply SampleServer::brand(const Form&) {
    return success("", {{"brand_url", base_ + "/pages/brand.html"}});
}

// Products

RouteReply SampleServer::products(const Form& form) {
    auto account = accounts_.signedIn(field(form, "token"));
    // is_evaluate is "0" when there is no session, too.
    return success("", {{"list", pageOf(all(data_.products), form)},
                        {"is_evaluate", account && account->evaluated ? "1" : "0"},
                        {"evaluate_url", base_ + "/pages/questionnaire.html"}});
}

RouteReply SampleServer::product(const Form& form) {
    const std::string id = field(form, "product_id");
    if (!SampleData::find(data_.products, "product_id", id))
        return envelope(kNotFound, "产品不存在");
    return success("", {{"url", base_ + "/product/" + id + ".html"}});
}

RouteReply SampleServer::score(const Form& form) {
    const std::string token = field(form, "token");
    if (!accounts_.signedIn(token)) return signInNeeded();
    auto score = scoreOf(field(form, "answers"));
    if (!score) return envelope(kBadRequest, "请完成问卷后再提交");
    // The results are in ascending order of their highest score; the last takes any higher.
    const auto& results = ns::arrayValue(data_.evaluation, "results");
    if (results.empty()) return envelope(kNotFound, "暂无评测结果");
    const nlohmann::json* result = &results.back();
    for (const auto& candidate : results) {
        // For example, with results whose max_score is 10, 20 and 30, a score of 15 takes the
        // second result and 35 falls through to the last.
        if (*score <= ns::integerValue(candidate, "max_score")) {
            result = &candidate;
            break;
        }
    }
    // The account is marked only once a result has been found; products reads this back through
    // account->evaluated.
    accounts_.setEvaluated(token);
    return success("评测完成",
                   {{"type", ns::textValue(*result, "type").value_or("")},
                    {"content", ns::textValue(data_.evaluation, "content").value_or("")},
                    {"img_url", ns::textValue(*result, "img_url").value_or("")},
                    {"score", std::to_string(*score)}});
}

// College

RouteReply SampleServer::courses(const Form& form) {
    // "1" is the recommended courses; the categories are the courses' "video_type".
    const std::string type = field(form, "videoType");
    std::vector<const nlohmann::json*> chosen;
    if (type == "1") {
        // Recommended courses come from the "lists" of their sample object, as article lists do.
        chosen = inList(data_.courses, "recommended");
    } else {
        for (const auto& record : data_.courses) {
            // Other types must match video_type exactly, so an unknown type gives an empty list.
            if (ns::textValue(record, "video_type") == type) chosen.push_back(&record);
        }
    }
    return success("", {{"video", pageOf(chosen, form)}});
}

RouteReply SampleServer::course(const Form& form) {
    const std::string id = field(form, "videoId");
    const nlohmann::json* record = SampleData::find(data_.courses, "video_id", id);
    if (!record) return envelope(kNotFound, "课程不存在");
    // Falls back to course.mp4 when the record names no video.
    const std::string video =
        ns::textValue(ns::objectValue(*record, "sample"), "video").value_or("course.mp4");
    return success("", {{"video_url", base_ + "/files/" + video},
                        {"url", base_ + "/course/" + id + ".html"}});
}

// Personal centre

RouteReply SampleServer::uploadHeadImage(const Form& form) {
    const std::string token = field(form, "token");
    auto account = accounts_.signedIn(token);
    if (!account) return signInNeeded();
    const std::string upfile = field(form, "upfile");
    // This bounds the base64 length for kMaxUploadBytes: every 3 bytes take 4 characters, plus 4
    // for a last group. For 2 MiB that allows 2796204 characters. Oversized text is refused before
    // any decoding.
    if (upfile.size() > kMaxUploadBytes / 3 * 4 + 4) return envelope(kBadRequest, "图片过大");
    auto bytes = decodeBase64(upfile);
    // Work for a client already cut off would be thrown away.
    UploadedPicture::Work work{.cancelled = &devserver::RouteServer::requestOverdue};
    // check validates the structure and dimensions without decoding the pixels; the pixels are
    // decoded by decoder_ below.
    auto picture = bytes ? UploadedPicture::check(*bytes, work) : std::nullopt;
    if (!picture) return envelope(kBadRequest, "图片格式有误");
    // The decoding waits its turn only while the reply can still reach the client.
    const auto patience =
        devserver::RouteServer::requestTimeLeft().value_or(std::chrono::steady_clock::duration::zero()) -
        kReplyTime;
    // Busy and Overdue get the same answer, a busy server.
    switch (decoder_.decode(*bytes, *picture, patience)) {
        case PictureDecoder::Outcome::Decoded:
            break;
        case PictureDecoder::Outcome::Refused:
            return envelope(kBadRequest, "图片格式有误");
        case PictureDecoder::Outcome::Busy:
        case PictureDecoder::Outcome::Overdue:
            return envelope(kRefused, "服务器繁忙,请稍后再试");
    }
    // A fresh name per upload, so an image cache never shows the previous picture; the
    // previous one is no longer served.
    const std::string path =
        std::string(kUploadsPath) + AccountBook::secureRandomText(16, true) + picture->extension;
    {
        // Under the lock, removing the old route, adding the new one and recording the URL form
        // one step, so two uploads for the same account leave only one route.
        std::lock_guard lock(mutex_);
        auto& current = headImagePaths_[account->mobile];
        if (!current.empty()) server_.removeRoute(current);
        current = path;
        // The uploaded bytes are served as they are, with no re-encoding; bytes is moved here and
        // not used again.
        server_.route(path, RouteReply{200, std::move(*bytes),
                                       {{"Content-Type", picture->contentType},
                                        {"X-Content-Type-Options", "nosniff"}}});
        accounts_.setHeadImage(token, base_ + path);
    }
    return success("上传成功", {{"header_img", base_ + path}});
}

RouteReply SampleServer::setNickName(const Form& form) {
    auto account = accounts_.signedIn(field(form, "token"));
    if (!account) return signInNeeded();
    // A quick refusal when the account already has a nickname; an empty nickname counts as none.
    if (!account->nick_name.empty()) return envelope(kRefused, "昵称只能修改一次");
    const std::string nickName = field(form, "nick_name");
    // 48 counts bytes, not characters: sixteen three-byte characters fill it.
    if (nickName.size() > 48) return envelope(kBadRequest, "昵称过长");
    // Set once: a second request that came in meanwhile is refused here.
    if (!accounts_.setNickName(field(form, "token"), nickName)) {
        return envelope(kRefused, "昵称只能修改一次");
    }
    return success("昵称修改成功");
}

RouteReply SampleServer::changePassword(const Form& form) {
    const std::string token = field(form, "token");
    if (!accounts_.signedIn(token)) return signInNeeded();
    const std::string newHash = field(form, "newpassword");
    if (!AccountBook::isPasswordHash(newHash)) return envelope(kBadRequest, "密码格式有误");
    // accounts_ compares the old password; a mismatch is refused.
    if (!accounts_.changePassword(token, field(form, "password"), newHash))
        return envelope(kRefused, "原密码错误");
    return success("密码修改成功");
}

RouteReply SampleServer::changePasswordByCode(const Form& form) {
    const std::string token = field(form, "token");
    auto account = accounts_.signedIn(token);
    if (!account) return signInNeeded();
    const std::string newHash = field(form, "newpassword");
    if (!AccountBook::isPasswordHash(newHash)) return envelope(kBadRequest, "密码格式有误");
    // The code must have been sent for PasswordChange to this account's own number (sms_type 4);
    // no old password is asked for.
    if (!accounts_.takeCode(account->mobile, SmsPurpose::PasswordChange, field(form, "code")))
        return envelope(kRefused, "验证码错误");
    // The result is not checked, since the session and code were confirmed above.
    accounts_.changePassword(token, std::nullopt, newHash);
    return success("密码修改成功");
}

RouteReply SampleServer::messages(const Form& form) {
    if (!accounts_.signedIn(field(form, "token"))) return signInNeeded();
    // Every signed-in account gets the same message list; it is not kept per user.
    return success("", {{"msg", pageOf(all(data_.messages), form)}});
}

RouteReply SampleServer::message(const Form& form) {
    if (!accounts_.signedIn(field(form, "token"))) return signInNeeded();
    const std::string id = field(form, "id");
    // The session is checked before the id, so an unknown id without a session answers as sign-in
    // needed.
    if (!SampleData::find(data_.messages, "msg_id", id)) return envelope(kNotFound, "消息不存在");
    return success("", {{"msgdetail_url", base_ + "/message/" + id + ".html"}});
}

}  // namespace sample
