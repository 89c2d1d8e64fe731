#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "server/RouteServer.h"
#include "server/sample/AccountBook.h"
#include "server/sample/PictureDecoder.h"
#include "server/sample/SampleData.h"

namespace sample {

// Answers every route of the app from the sample data, on a route server it does not own:
// start-up content, sign-in with SMS codes (written to the log instead of sent), paged lists,
// pages, likes, the questionnaire's scoring, and the personal centre's changes. Accounts,
// likes and uploaded head images live as long as this object; each account keeps only its
// latest head image.
//
// Replies are the app's envelope: "resCode" "0000" on success, otherwise a code with a
// "resMsg" the app shows. Routes of the personal centre, likes and scoring need the token of a
// session; the content lists do not. The route server must stop before this object goes: its
// routes call into it.
class SampleServer {
  public:
    // One line of the server's log (requests, the SMS codes it "sends").
    using Log = std::function<void(const std::string& line)>;

    // `clock` is the accounts' time (code and session lifetimes, sending limits) and the time
    // uploads wait to be decoded in; `decoding` says how many may wait.
    SampleServer(devserver::RouteServer& server, SampleData data, Log log,
                 AccountBook::Clock clock = AccountBook::realClock(),
                 PictureDecoder::Options decoding = {});
    SampleServer(const SampleServer&) = delete;
    SampleServer& operator=(const SampleServer&) = delete;

    // The one log line of a request: method, path, route and the keys that choose a list page,
    // with every control character and backslash escaped, so what a client sends can never
    // start a line of its own.
    static std::string describe(const devserver::RecordedRequest& request,
                                const devserver::RouteReply& reply);

    // The clock given moved (one that a test moves): what waits on it looks at the time again.
    void clockMoved();

    // Where images uploaded as head images are served.
    static constexpr const char* kUploadsPath = "/uploads/";
    // Bigger pictures are refused (and a request body over 4 MB never reaches a route).
    static constexpr size_t kMaxUploadBytes = 2 * 1024 * 1024;

  private:
    using Form = std::map<std::string, std::string>;
    using Handler = devserver::RouteReply (SampleServer::*)(const Form&);
    // For routes whose limits or resets belong to the client that asks.
    using ClientHandler = devserver::RouteReply (SampleServer::*)(const Form&,
                                                                  const std::string& client);

    void install();
    void installPages(const char* path, const char* templateName, const nlohmann::json& records,
                      const char* idKey);

    // Start-up and sign-in
    devserver::RouteReply startUp(const Form& form);
    devserver::RouteReply login(const Form& form, const std::string& client);
    devserver::RouteReply sendCode(const Form& form, const std::string& client);
    devserver::RouteReply registerAccount(const Form& form, const std::string& client);
    devserver::RouteReply verifyCode(const Form& form, const std::string& client);
    devserver::RouteReply resetPassword(const Form& form, const std::string& client);
    // Home and articles
    devserver::RouteReply articles(const Form& form);
    devserver::RouteReply article(const Form& form);
    devserver::RouteReply like(const Form& form);
    devserver::RouteReply brand(const Form& form);
    // Products
    devserver::RouteReply products(const Form& form);
    devserver::RouteReply product(const Form& form);
    devserver::RouteReply score(const Form& form);
    // College
    devserver::RouteReply courses(const Form& form);
    devserver::RouteReply course(const Form& form);
    // Personal centre
    devserver::RouteReply uploadHeadImage(const Form& form);
    devserver::RouteReply setNickName(const Form& form);
    devserver::RouteReply changePassword(const Form& form);
    devserver::RouteReply changePasswordByCode(const Form& form);
    devserver::RouteReply messages(const Form& form);
    devserver::RouteReply message(const Form& form);

    nlohmann::json userInfo(const Account& account, const std::string& token) const;
    nlohmann::json withLikes(nlohmann::json entry) const;

    devserver::RouteServer& server_;
    const SampleData data_;
    const std::string base_;
    Log log_;
    AccountBook accounts_;
    // Head images are decoded one at a time, however many come at once.
    PictureDecoder decoder_;

    mutable std::mutex mutex_;
    std::map<std::string, long long> extraLikes_;  // article id -> likes since start
    std::map<std::string, std::string> headImagePaths_;  // mobile -> the path its image is at
};

}  // namespace sample
