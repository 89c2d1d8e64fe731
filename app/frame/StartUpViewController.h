#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/frame/StartPage.h"
#include "platform/ui/ViewController.h"

// The first root at every launch. Behind the full-screen start image it asks the server, in
// one "index/index" request, whether an update notice is due, which start-up sections changed
// and whether the stored session still counts; it stores what changed and then makes the tab
// bar (signed in) or the login screen the key window's root.
//
// Outcomes:
// - "0000", "userVersion" 1: changed sections replaced, the session stored from "userinfo",
//   the tab bar.
// - "0000", any other "userVersion": changed sections replaced, the session untouched, the
//   login screen in a navigation stack.
// - "0000" with "appVersion" the text "1" (not the number): the notice "有新的版本,请更新"
//   first; after "确定" as above.
// - another result code, a body that is not a JSON object, a transport failure or no network:
//   neither record touched, the login screen, no message.
//
// A section changed when its version, read as a whole number, differs from the stored one (a
// section never stored counts as 0). A section whose version the reply does not carry keeps
// what is stored. Only the record's versions are read for the request, where they stand in the
// file; the record is written once per reply, off the main loop and only when a section changed,
// with the unchanged sections as stored and the changed lists built from the reply's text: its
// lists can be long, and each write costs all of them.
class StartUpViewController : public ui::ViewController {
  public:
    void viewDidLoad() override;

    // Reads the record (off the main loop), then builds and posts the start-up request.
    void getDataSource();

    // One section each, from the reply's "data", into the record read for this reply; true when
    // the section changed. A changed section takes the reply's version at once; its list comes
    // from the whole reply when the record is written, off the main loop. The record is written
    // once, after all four.
    bool getConsultVersionData(const nlohmann::json& data, StartPage& page);
    bool getindexVersionData(const nlohmann::json& data, StartPage& page);
    bool getindexnoticeDicData(const nlohmann::json& data, StartPage& page);
    bool getCollegeDicData(const nlohmann::json& data, StartPage& page);
    // Stores the session when the reply says signed in, and installs the next root.
    void getPersonData(const nlohmann::json& data);

  private:
    using ReplyText = std::shared_ptr<const std::string>;

    void postStartUpRequest();
    void didReceiveReply(const std::string& body);
    void applySectionsAndContinue(nlohmann::json data, const ReplyText& text);
    static bool replaceSectionIfChanged(const StartPage::Section& section,
                                        const nlohmann::json& data, StartPage& page);
    // The names of the four lists, which the screen decides without.
    static std::span<const std::string_view> listKeys();
    // The sections not in `changed` as `stored` holds them.
    static void keepUnchangedSections(const std::vector<const StartPage::Section*>& changed,
                                      std::optional<StartPage> stored, StartPage& page);
    // The changed sections' lists, from the whole reply.
    static bool takeLists(const std::string& text,
                          const std::vector<const StartPage::Section*>& sections, StartPage& page);
    static void showTabBar();
    static void showLogin();

    // The stored versions as read for the request, until the reply has been applied.
    std::optional<StartPage> stored_;
};
