// Registration, the switch between login and registration, and the password reset, played
// through the whole app against a small account server that keeps its own rules.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/frame/AppConfig.h"
#include "app/frame/ForgetPasswordViewController.h"
#include "app/frame/LoginViewController.h"
#include "app/frame/NewPasswordViewController.h"
#include "app/frame/NoCopyTextField.h"
#include "app/frame/RegisterViewController.h"
#include "app/frame/RootTabBarController.h"
#include "app/frame/Theme.h"
#include "app/frame/UserInfo.h"
#include "platform/core/RunLoop.h"
#include "platform/foundation/Bundle.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Reachability.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/AnimationRecorder.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/WebView.h"
#include "tests/app/frame/FrameTestSupport.h"

namespace {

using frametest::App;
using frametest::envelope;
using frametest::kAbc123Hash;
using frametest::success;
using nlohmann::json;

// md5(md5(text)) in lowercase hex, worked out beforehand.
constexpr const char* kNewpass1Hash = "87b496b5c058456f7c099ec608e32f54";

// Seeded into the account server's accounts by its constructor, so a type "1" SMS request for it
// is refused, a type "3" request is accepted, and it can log in with the form of "abc123".
constexpr const char* kMember = "13800138000";    // has an account, password "abc123"
// Absent from the accounts until a "user/register" with its registration code stores a password,
// so a type "1" SMS request for it is accepted and a type "3" request is refused.
constexpr const char* kNewcomer = "13900139000";  // has none

// The server's side of sign-in. SMS codes are sent per mobile; a registration needs the code
// sent for it, once. A reset hands out a confirmation code with its SMS; the confirmation code
// is honoured only after "user/verifymsg" accepted that SMS code for that mobile, and only once.
class AccountServer {
  public:
    // The state sits behind a shared pointer. Each route handler captures its own copy of that
    // pointer, so handlers can still reach the maps after this object is gone. "index/index"
    // answers with code "1001" and no data. SignIn relies on this to find a login controller at
    // the stack root after start-up.
    explicit AccountServer(test::FixtureServer& server) : state_(std::make_shared<State>()) {
        state_->accounts[kMember] = kAbc123Hash;
        server.route("index/index", {200, envelope("1001", json::object(), "未登录")});
        // Copied into every lambda below. Capturing `this` instead would leave the handlers
        // pointing into a destroyed server.
        auto state = state_;
        server.route("user/login",
                     [state](const test::RecordedRequest& r) { return state->login(r.form); });
        server.route("user/sendmsg", [state](const test::RecordedRequest& r) {
            return state->sendMessage(r.form);
        });
        server.route("user/register", [state](const test::RecordedRequest& r) {
            return state->registerAccount(r.form);
        });
        server.route("user/verifymsg",
                     [state](const test::RecordedRequest& r) { return state->verify(r.form); });
        server.route("user/resetpassword", [state](const test::RecordedRequest& r) {
            return state->resetPassword(r.form);
        });
    }

    // The last SMS code sent to that mobile.
    std::string smsCode(const std::string& mobile) const {
        // The lock is needed because handlers may run while the test reads. `operator[]` inserts
        // an empty entry for a mobile with no code yet, so such a mobile reads as "".
        std::lock_guard lock(state_->mutex);
        return state_->lastSmsCode[mobile];
    }
    // Returns the stored password form, or nothing for a mobile without an account. Tests use it
    // to check what register and reset stored.
    std::optional<std::string> password(const std::string& mobile) const {
        std::lock_guard lock(state_->mutex);
        auto found = state_->accounts.find(mobile);
        if (found == state_->accounts.end()) return std::nullopt;
        return found->second;
    }

  private:
    using Form = std::map<std::string, std::string>;
    // One reset is kept per confirmation code. It goes through sendMessage, which creates it, then
    // verify, which sets `verified`, then resetPassword, which needs `verified` and sets `used`.
    struct Reset {
        std::string mobile;
        std::string smsCode;
        bool verified = false;
        bool used = false;
    };

    // Shared with the route handlers, which may run after the test let go of the server.
    struct State {
        // Guards every map and the counter below. Each handler and each public reader takes it for
        // its whole body.
        std::mutex mutex;
        std::map<std::string, std::string> accounts;  // mobile → password form
        // Overwritten by every accepted send of either type. The tests type this value as the
        // code.
        std::map<std::string, std::string> lastSmsCode;
        // Holds one pending code per mobile. A later type "1" send replaces it, and a successful
        // register erases it.
        std::map<std::string, std::string> registrationCodes;  // mobile → code
        // Earlier resets stay here after a new send, but they keep their own SMS codes.
        std::map<std::string, Reset> resets;                   // confirmation code → reset
        // Counts every send request, refused ones included, because it is raised before the type
        // is checked.
        int sent = 0;

        // Refusals still come back with HTTP 200. The failure is carried only by the envelope's
        // code "1002" and its message.
        static test::RouteReply refuse(const std::string& message) {
            return {200, envelope("1002", json::object(), message)};
        }
        // A missing form key reads as "", so an absent field compares like an empty one.
        static std::string field(const Form& form, const std::string& key) {
            auto found = form.find(key);
            return found == form.end() ? std::string() : found->second;
        }

        // The password is compared as sent. The stored form is md5(md5) in hex, such as
        // kAbc123Hash, so a plain-text "abc123" would be refused. A successful login returns the
        // token "tk-" followed by the mobile.
        test::RouteReply login(const Form& form) {
            std::lock_guard lock(mutex);
            const auto mobile = field(form, "mobile");
            auto account = accounts.find(mobile);
            if (account == accounts.end() || account->second != field(form, "password"))
                return refuse("账号或密码错误");
            return {200, success({{"token", "tk-" + mobile},
                                  {"user_name", mobile},
                                  {"nick_name", ""},
                                  {"header_img", ""}})};
        }

        test::RouteReply sendMessage(const Form& form) {
            std::lock_guard lock(mutex);
            const auto mobile = field(form, "mobile");
            const auto type = field(form, "sms_type");
            const bool known = accounts.count(mobile) != 0;
            // Codes are unique per server, counting from 100001. Example: a refused type "1" send
            // for kMember leaves `sent` at 1, so the next accepted code is "100002".
            const std::string code = std::to_string(100000 + ++sent);
            // Type "1" is registration. The code is kept both as the mobile's registration code
            // and as its last SMS code.
            if (type == "1") {
                if (known) return refuse("该手机号已注册");
                registrationCodes[mobile] = code;
                lastSmsCode[mobile] = code;
                return {200, envelope("0000", json::object(), "验证码已发送")};
            }
            if (type == "3") {
                if (!known) return refuse("该手机号未注册");
                // The confirmation code shares the counter. The first accepted reset send gives
                // "cc-1" with SMS code "100001", and a second gives "cc-2" with "100002".
                const std::string confirm = "cc-" + std::to_string(sent);
                // Both flags start false, so this reset cannot be redeemed before verify accepts
                // its SMS code.
                resets[confirm] = {mobile, code};
                lastSmsCode[mobile] = code;
                return {200, envelope("0000", {{"confirm_code", confirm}}, "验证码已发送")};
            }
            return refuse("短信类型有误");
        }

        // Succeeds only with the registration code last sent to that mobile. It stores the
        // password form sent and replies with a full session.
        test::RouteReply registerAccount(const Form& form) {
            std::lock_guard lock(mutex);
            const auto mobile = field(form, "mobile");
            auto code = registrationCodes.find(mobile);
            if (code == registrationCodes.end() || code->second != field(form, "code"))
                return refuse("验证码错误");
            // Erased before the account is stored, so the same code cannot register twice.
            registrationCodes.erase(code);
            accounts[mobile] = field(form, "password");
            return {200, envelope("0000",
                                  {{"token", "tk-new"},
                                   {"user_name", mobile},
                                   {"nick_name", "新用户"},
                                   {"header_img", "http://img.example/new.png"}},
                                  "注册成功")};
        }

        test::RouteReply verify(const Form& form) {
            std::lock_guard lock(mutex);
            const auto mobile = field(form, "mobile");
            // Matching uses only the mobile and the SMS code, not the confirmation code. Because
            // codes are unique, at most one unused reset can match.
            for (auto& [confirm, reset] : resets) {
                if (reset.mobile == mobile && reset.smsCode == field(form, "code") && !reset.used) {
                    reset.verified = true;
                    return {200, envelope("0000", json::object(), "验证成功")};
                }
            }
            return refuse("验证码错误");
        }

        // Needs a verified reset that has not been used. Only then are the two password fields
        // compared.
        test::RouteReply resetPassword(const Form& form) {
            std::lock_guard lock(mutex);
            auto reset = resets.find(field(form, "confirm_code"));
            // An unknown, unverified or already used confirmation code gives the same "验证码已失效"
            // reply.
            if (reset == resets.end() || !reset->second.verified || reset->second.used)
                return refuse("验证码已失效");
            if (field(form, "password") != field(form, "repassword"))
                return refuse("两次密码不一致");
            // Marked used before the account changes, so a second "确定" with the same code is
            // refused even with matching passwords.
            reset->second.used = true;
            accounts[reset->second.mobile] = field(form, "password");
            return {200, envelope("0000", json::object(), "密码重置成功")};
        }
    };

    std::shared_ptr<State> state_;
};

// The app on the login screen that start-up shows, with its account server.
struct SignIn {
    App app;
    // Members are built in declaration order. The app exists first, these routes are added to its
    // server next, and the launch below runs last, so start-up already meets the account routes.
    AccountServer accounts{app.server};
    // Launching in a member initializer means every test starts on the screen start-up shows, with
    // nothing typed.
    automation::AppDriver& driver = app.launchAndStart();

    // The login controller at the root of the navigation stack, as start-up shows it.
    std::shared_ptr<LoginViewController> rootLogin() const {
        return app.stackRootAs<LoginViewController>();
    }
    // The topmost controller presented over the window, such as a message box or the
    // forgotten-password screen.
    std::shared_ptr<ui::ViewController> presented() const {
        return driver.window()->topPresentedViewController();
    }
    // Null whenever the topmost presented controller is not a message box.
    std::shared_ptr<ui::AlertController> messageBox() const {
        return std::dynamic_pointer_cast<ui::AlertController>(presented());
    }
    // The message box's text, or "(none)" without a box.
    std::string message() const {
        // A box without a message reads as "", which keeps it apart from "(none)".
        auto box = messageBox();
        return box ? box->message().value_or("") : "(none)";
    }
    // Lets the message box go: every box closes after 1.5 s.
    void waitOutMessage() { driver.advance(1.5); }
    // The code button's minute runs out, and its timer with it.
    void runOutCountdown() { driver.advance(60); }

    // The tab bar takes the window exactly `seconds` from now, not a moment earlier.
    void expectTabBarAfter(double seconds) {
        // Example with 3.0: after 2.99 s there is still no tab bar, and after 0.01 s more it must
        // be there.
        driver.advance(seconds - 0.01);
        EXPECT_EQ(app.rootAs<RootTabBarController>(), nullptr);
        driver.advance(0.01);
        EXPECT_NE(app.rootAs<RootTabBarController>(), nullptr);
    }

    void type(const std::string& placeholder, const std::string& text) {
        // The driver answers "" when typing succeeded. Any other text is reported with the
        // placeholder that located the field.
        EXPECT_EQ(driver.typeInto(placeholder, text), "") << placeholder;
    }
    // Like `type`: a non-empty answer means the text was not found or did not take the tap.
    void tap(const std::string& text) { EXPECT_EQ(driver.tapText(text), "") << text; }
    // Taps, then waits until the server's reply has been handled.
    // Opens the registration screen and asks for a code for `mobile`.
    void startRegistration(const std::string& mobile, const std::string& password) {
        // On an accepted reply, this leaves the code button counting down and a message box open.
        tap("快速注册");
        type("请输入手机号码", mobile);
        type("6-15位密码", password);
        tapAndWait("获取验证码", "user/sendmsg");
    }

    void tapAndWait(const std::string& text, const std::string& route) {
        // Counted before the tap, so the wait passes only on an answer to this tap, not on one
        // already handled.
        const size_t before = driver.answeredRequests(route);
        tap(text);
        ASSERT_TRUE(driver.waitForRequests(route, before + 1)) << route;
    }
    // Zero right after a tap means the tap started no request.
    bool nothingInFlight() const { return net::HttpClient::shared().inFlightCount() == 0; }
    // Taps with the network cut; the network is back when this returns.
    void tapOffline(const std::string& text) {
        // A scoped guard: the destructor restores the real network state when the function
        // returns, whatever the tap did.
        struct Offline {
            Offline() {
                net::Reachability::setOverrideForTesting(net::Reachability::Override::NoNetwork);
            }
            ~Offline() {
                net::Reachability::setOverrideForTesting(net::Reachability::Override::None);
            }
        } offline;
        tap(text);
    }
};

// The recorder entry for a 0.5 s cube transition from the right.
const ui::AnimationRecorder::Entry kCubeTurn{"transition", "cube", "fromRight", 0.5};

// Counts entries equal to `entry` in everything recorded since the recorder was last cleared.
size_t countOf(const ui::AnimationRecorder::Entry& entry) {
    const auto& entries = ui::AnimationRecorder::shared().entries();
    return std::count(entries.begin(), entries.end(), entry);
}

// Counts dismiss entries of any controller and duration.
size_t dismissals() {
    const auto& entries = ui::AnimationRecorder::shared().entries();
    return std::count_if(entries.begin(), entries.end(),
                         [](const auto& entry) { return entry.kind == "dismiss"; });
}

// --- Registration ---------------------------------------------------------------------------

TEST(Registration, RegistersWithTheSmsCodeAndInstallsTheTabBarThreeSecondsAfterTheMessage) {
    // With a fresh server, the code sent here is "100001".
    SignIn s;
    s.startRegistration(kNewcomer, "abc123");

    // The expected body lists its fields in key order, with appid, phone_system, route and
    // version_code added to the mobile and the SMS type.
    auto sms = s.app.server.requests("user/sendmsg");
    ASSERT_EQ(sms.size(), 1u);
    EXPECT_EQ(sms[0].body, std::string("appid=1&mobile=") + kNewcomer +
                               "&phone_system=2&route=user/sendmsg&sms_type=1&version_code=1");
    EXPECT_EQ(s.message(), "验证码已发送");
    s.waitOutMessage();

    s.type("请输入验证码", s.accounts.smsCode(kNewcomer));
    s.tapAndWait("注册", "user/register");

    auto registration = s.app.server.requests("user/register");
    ASSERT_EQ(registration.size(), 1u);
    EXPECT_EQ(registration[0].body, "appid=1&code=" + s.accounts.smsCode(kNewcomer) +
                                        "&mobile=" + kNewcomer + "&password=" + kAbc123Hash +
                                        "&phone_system=2&route=user/register&version_code=1");
    // The server holds the hashed form the app sent, never the typed text.
    EXPECT_EQ(s.accounts.password(kNewcomer), kAbc123Hash);

    // The message and the session at once; the tab bar only 3.0 s later.
    EXPECT_EQ(s.message(), "注册成功");
    // The session is already stored while the message is showing, before the tab bar arrives.
    const auto session = UserInfo::read();
    ASSERT_TRUE(session);
    EXPECT_EQ(session->token, "tk-new");
    EXPECT_EQ(session->user_name, kNewcomer);
    EXPECT_EQ(session->nick_name, "新用户");
    EXPECT_EQ(session->header_img, "http://img.example/new.png");

    s.expectTabBarAfter(3.0);
    s.runOutCountdown();
}

TEST(Registration, TabBarStillComesThreeSecondsAfterTheReplyWhenTheUserSwitchedToLogin) {
    SignIn s;
    s.startRegistration(kNewcomer, "abc123");
    s.waitOutMessage();
    s.type("请输入验证码", s.accounts.smsCode(kNewcomer));
    s.tapAndWait("注册", "user/register");
    s.waitOutMessage();

    // A finger waits while the box closes (0.3 s), since no screen takes touches meanwhile.
    s.tap("已有账户，去登录 >");
    // The 3.0 s run from the reply: 1.5 s of message plus 0.3 s for the box to close before the
    // tap lands is 1.8 s, which leaves 1.2 s.
    s.expectTabBarAfter(1.2);
    s.runOutCountdown();
}

TEST(Registration, CodeButtonCountsDownAMinuteIgnoringTaps) {
    SignIn s;
    s.tap("快速注册");
    auto button = s.rootLogin()->regisVc()->registerView()->countDownBtn();
    s.type("请输入手机号码", kNewcomer);
    s.type("6-15位密码", "abc123");
    s.tapAndWait("获取验证码", "user/sendmsg");
    // Runs pending work so the countdown's first title is applied before it is read.
    s.driver.runPending();

    EXPECT_EQ(button->currentTitle(), "(60s)");
    EXPECT_EQ(button->currentTitleColor(), ThemeBlue());
    s.waitOutMessage();
    // 1.5 s after the reply the title reads 59, one tick down.
    EXPECT_EQ(button->currentTitle(), "(59s)");
    EXPECT_FALSE(s.driver.tap(button).ok());
    EXPECT_EQ(s.app.server.requests("user/sendmsg").size(), 1u);

    // 1.5 s plus 57.5 s is 59 s after the reply. The last full second remains, so the title reads
    // "(01s)".
    s.driver.advance(57.5);  // 59 s after the reply
    EXPECT_EQ(button->currentTitle(), "(01s)");
    s.driver.advance(1);
    // Once the minute has run out, the button reads "发送验证码", not its first title "获取验证码". The tap
    // below finds it by that new title.
    EXPECT_EQ(button->currentTitle(), "发送验证码");
    EXPECT_EQ(button->currentTitleColor(), ThemeBlue());

    s.tapAndWait("发送验证码", "user/sendmsg");
    EXPECT_EQ(s.app.server.requests("user/sendmsg").size(), 2u);
    s.runOutCountdown();
}

TEST(Registration, RefusedRepliesShowTheServerMessageAndChangeNothing) {
    SignIn s;
    s.tap("快速注册");
    auto form = s.rootLogin()->regisVc()->registerView();

    // The mobile already has an account: no countdown.
    s.type("请输入手机号码", kMember);
    s.type("6-15位密码", "abc123");
    s.tapAndWait("获取验证码", "user/sendmsg");
    EXPECT_EQ(s.message(), "该手机号已注册");
    s.waitOutMessage();
    // Without a countdown, the button keeps its first title and takes taps. A second request goes
    // out and is refused in the same way.
    EXPECT_EQ(form->countDownBtn()->currentTitle(), "获取验证码");
    EXPECT_TRUE(s.driver.tap(form->countDownBtn()).ok());
    ASSERT_TRUE(s.driver.waitForRequests("user/sendmsg", 2));
    s.waitOutMessage();

    // A code that was never sent.
    s.type("请输入验证码", "999999");
    s.tapAndWait("注册", "user/register");
    EXPECT_EQ(s.message(), "验证码错误");
    // Three seconds covers the delay an accepted registration uses before switching screens, so
    // any late switch would show here.
    s.driver.advance(3);
    EXPECT_FALSE(UserInfo::read());
    EXPECT_NE(s.rootLogin(), nullptr);
}

// One case is data that is an array, and one is an object without a token. Both say "注册成功" in the
// envelope.
TEST(Registration, AnAcceptanceWithoutASessionShowsTheMessageButStoresAndSwitchesNothing) {
    for (const json& data : {json::array({1}), json({{"user_name", kNewcomer}})}) {
        SCOPED_TRACE(data.dump());
        SignIn s;
        s.startRegistration(kNewcomer, "abc123");
        s.waitOutMessage();
        // Replaces the account server's register handler for this case only. The SMS code was
        // already sent by the real one.
        s.app.server.route("user/register", {200, envelope("0000", data, "注册成功")});
        s.type("请输入验证码", s.accounts.smsCode(kNewcomer));
        s.tapAndWait("注册", "user/register");

        EXPECT_EQ(s.message(), "注册成功");
        s.driver.advance(3);
        // Nothing is stored, so the acceptance message alone does not stand for a session.
        EXPECT_FALSE(UserInfo::read());
        EXPECT_EQ(s.app.rootAs<RootTabBarController>(), nullptr);
        EXPECT_NE(s.rootLogin(), nullptr);
        s.runOutCountdown();
    }
}

TEST(Registration, InputErrorsAreShownAndNothingIsSent) {
    struct Case {
        const char* button;
        const char* phone;
        const char* password;
        const char* code;
        const char* message;
    };
    // The password message differs by button: the code button shows "密码格式错误", while "注册" shows the
    // longer rule.
    const std::vector<Case> cases = {
        {"获取验证码", "", "", "", "请输入手机号"},
        {"获取验证码", "1390013900", "abc123", "", "请输入正确的手机号"},
        {"获取验证码", kNewcomer, "abc12", "", "密码格式错误"},
        {"注册", "", "abc123", "123456", "请输入手机号"},
        {"注册", "1390013900", "abc123", "123456", "请输入正确的手机号"},
        {"注册", kNewcomer, "abc12", "123456", "密码应为6至15位数字或字母"},
        {"注册", kNewcomer, "abc123", "", "验证码为6位数字"},
    };
    SignIn s;
    s.tap("快速注册");
    auto form = s.rootLogin()->regisVc()->registerView();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " → " + c.message);
        // Twenty backspaces clear any earlier case, since no typed text here is longer than eleven
        // characters.
        for (const auto& field :
             {form->phoneTextField(), form->passwordTextField(), form->codeTextField()})
            s.driver.deleteBackward(field, 20);
        // An empty text in the table means that field is left cleared.
        if (*c.phone) s.type("请输入手机号码", c.phone);
        if (*c.password) s.type("6-15位密码", c.password);
        if (*c.code) s.type("请输入验证码", c.code);
        s.tap(c.button);
        EXPECT_EQ(s.message(), c.message);
        // Checked right after the tap, before any wait, so a request started and then answered
        // would also fail here.
        EXPECT_TRUE(s.nothingInFlight());
        s.waitOutMessage();
        EXPECT_EQ(s.messageBox(), nullptr);
    }
    EXPECT_TRUE(s.app.server.requests("user/sendmsg").empty());
    EXPECT_TRUE(s.app.server.requests("user/register").empty());
}

// The agreement is opened twice on the same screen: once closed by its button, once by a tap
// outside the panel.
TEST(Registration, AgreementOverlayShowsTheBundlePageAndClosesBothWays) {
    SignIn s;
    s.tap("快速注册");
    // The page the web view must show is read straight from the bundle's "agreement.html".
    std::ifstream file(*ns::Bundle::main().pathForResource("agreement", "html"));
    std::stringstream page;
    page << file.rdbuf();

    const std::string agreement = "点击注册表示您已阅读并同意《用户使用协议》";
    for (const bool byCloseButton : {true, false}) {
        SCOPED_TRACE(byCloseButton ? "关闭" : "dimmed back");
        s.tap(agreement);
        auto pages = s.driver.findByClass<ui::WebView>();
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(pages[0]->loadedHTML(), page.str());
        EXPECT_NE(pages[0]->documentText().find("用户使用协议"), std::string::npos);
        // The panel lies 14 pt inside the sides and 60 pt inside the top and bottom.
        const auto panel = pages[0]->superview();
        // In window coordinates, 14 pt inside each side and 60 pt inside top and bottom make a 347
        // × 547 panel. That implies a 375 × 667 window, since 347 + 28 = 375 and 547 + 120 = 667.
        EXPECT_EQ(panel->convertRectToView(panel->bounds(), nullptr), (ui::Rect{14, 60, 347, 547}));
        EXPECT_NE(s.driver.find("关闭"), nullptr);

        if (byCloseButton) {
            s.tap("关闭");
        } else {
            // The point (7, 30) lies left of and above the panel, so it falls on the dimmed back.
            const auto touch = s.driver.window()->sendTap({7, 30});
            EXPECT_NE(touch.receiver, nullptr);
        }
        EXPECT_TRUE(s.driver.findByClass<ui::WebView>().empty());
        EXPECT_EQ(s.driver.find("关闭"), nullptr);
    }
}

// --- Switching between login and registration ------------------------------------------------

TEST(SignInSwitch, EachSwitchNestsAFreshScreenUnderACubeTurn) {
    // Held weakly, so only the app's own references keep the innermost screen alive.
    std::weak_ptr<ui::ViewController> innermost;
    {
        SignIn s;
        auto login = s.rootLogin();
        s.type("请输入手机号码", kMember);

        s.tap("快速注册");
        auto registration = login->regisVc();
        ASSERT_NE(registration, nullptr);
        // The registration screen is placed inside the login screen's image view, not presented,
        // which is why `presented()` does not see it.
        EXPECT_TRUE(registration->view()->isDescendantOfView(login->imageView().get()));
        EXPECT_EQ(
            login->imageView()->layer().animations().back(),
            (std::pair<std::string, ui::Transition>{"transition", {"cube", "fromRight", 0.5}}));
        EXPECT_EQ(countOf(kCubeTurn), 1u);
        // The login form lies beneath, unreachable, with what was typed.
        EXPECT_FALSE(s.driver.tap(login->login()->loginBtn()).ok());
        EXPECT_EQ(login->login()->phoneTextField()->text(), kMember);
        EXPECT_NE(s.driver.find("注册"), nullptr);
        EXPECT_EQ(registration->registerView()->phoneTextField()->text(), "");

        s.tap("已有账户，去登录 >");
        auto nestedLogin = registration->loginVC();
        ASSERT_NE(nestedLogin, nullptr);
        EXPECT_TRUE(nestedLogin->view()->isDescendantOfView(registration->imageView().get()));
        EXPECT_EQ(registration->imageView()->layer().animations().back().second,
                  (ui::Transition{"cube", "fromRight", 0.5}));
        EXPECT_EQ(countOf(kCubeTurn), 2u);
        EXPECT_EQ(nestedLogin->login()->phoneTextField()->text(), "");
        // The nested login's button takes taps. The 1.5 s wait lets any message box that tap
        // raised close.
        EXPECT_TRUE(s.driver.tap(nestedLogin->login()->loginBtn()).ok());
        s.waitOutMessage();

        s.tap("快速注册");
        ASSERT_NE(nestedLogin->regisVc(), nullptr);
        // The third screen is checked against the outer login's image view, not the nested
        // login's.
        EXPECT_TRUE(nestedLogin->regisVc()->view()->isDescendantOfView(login->imageView().get()));
        EXPECT_EQ(countOf(kCubeTurn), 3u);
        innermost = nestedLogin->regisVc();
    }
    // Nothing of the nested screens outlives the app.
    EXPECT_TRUE(innermost.expired());
}

// --- Without a network ------------------------------------------------------------------------

TEST(SignInOffline, EveryRequestButtonShowsTheTransportMessageForOneSecondAndChangesNothing) {
    // Both helpers fill the form only so far that the button under test would send a request if
    // online.
    auto openRegistration = [](SignIn& s, bool withCode) {
        s.tap("快速注册");
        s.type("请输入手机号码", kNewcomer);
        s.type("6-15位密码", "abc123");
        if (withCode) s.type("请输入验证码", "123456");
    };
    // Reaching "下一步" needs a real code, so the SMS request goes out online before the network is
    // cut.
    auto openForgotten = [](SignIn& s, bool withCode) {
        s.tap("忘记密码?");
        s.type("请输入手机号码", kMember);
        if (!withCode) return;
        s.tapAndWait("获取验证码", "user/sendmsg");
        s.waitOutMessage();
        s.type("请输入验证码", s.accounts.smsCode(kMember));
    };
    struct Case {
        const char* button;
        const char* route;
        std::function<void(SignIn&)> reach;
    };
    // Each case builds its own SignIn in the loop, so every button meets an unused server and a
    // fresh screen.
    const std::vector<Case> cases = {
        {"获取验证码", "user/sendmsg", [&](SignIn& s) { openRegistration(s, false); }},
        {"注册", "user/register", [&](SignIn& s) { openRegistration(s, true); }},
        {"获取验证码", "user/sendmsg", [&](SignIn& s) { openForgotten(s, false); }},
        {"下一步", "user/verifymsg", [&](SignIn& s) { openForgotten(s, true); }},
        {"确定", "user/resetpassword",
         [&](SignIn& s) {
             openForgotten(s, true);
             s.tapAndWait("下一步", "user/verifymsg");
             s.type("请输入新密码", "newpass1");
             s.type("请确认新密码", "newpass1");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " → " + c.route);
        SignIn s;
        c.reach(s);
        // Kept so the check after the wait can show no screen was presented or dismissed.
        const auto screen = s.presented();
        // The number of requests on this route so far. In the reset cases, earlier steps already
        // sent some.
        const size_t sent = s.app.server.requests(c.route).size();

        s.tapOffline(c.button);
        // From the tap on (the finger may have waited for the button to finish moving).
        const double tapped = ns::RunLoop::main().now();
        EXPECT_EQ(s.message(), "您的网络存在异常");
        EXPECT_TRUE(s.nothingInFlight());
        s.driver.advance(0.99);
        EXPECT_EQ(s.message(), "您的网络存在异常");
        // Advances exactly to one second after the tap. Example: if the clock stands at tapped +
        // 0.99, it moves 0.01 s.
        s.driver.advance(tapped + 1.0 - ns::RunLoop::main().now());
        EXPECT_EQ(s.messageBox(), nullptr);

        // Nothing went out and nothing follows: no countdown, no session, no new screen.
        s.driver.advance(3);
        // No request went out later, for example once the network came back.
        EXPECT_EQ(s.app.server.requests(c.route).size(), sent);
        EXPECT_NE(s.driver.find(c.button), nullptr);
        EXPECT_EQ(s.presented(), screen);
        EXPECT_FALSE(UserInfo::read());
        EXPECT_NE(s.rootLogin(), nullptr);
        s.runOutCountdown();
    }
}

// --- Password reset ---------------------------------------------------------------------------

// Where the login screen lies when "忘记密码?" is tapped.
enum class Place { StackRoot, PushedOnPersonalTab, NestedInRegistration };

// Gives each place the name used in test names and printed parameters. The trailing "" covers
// values outside the enum.
const char* nameOf(Place place) {
    switch (place) {
        case Place::StackRoot:
            return "StackRoot";
        case Place::PushedOnPersonalTab:
            return "PersonalTab";
        case Place::NestedInRegistration:
            return "InsideRegistration";
    }
    return "";
}

// Lets googletest print a failing parameter by name rather than as raw bytes.
void PrintTo(Place place, std::ostream* out) {
    *out << nameOf(place);
}

// Returns the login controller whose "忘记密码?" the test will tap, or null when the tab bar did not
// appear after logging in.
std::shared_ptr<LoginViewController> bringLoginTo(Place place, SignIn& s) {
    switch (place) {
        case Place::StackRoot:
            return s.rootLogin();
        // Logs in as kMember with "abc123". The tab bar must be in place as soon as the login
        // reply is handled.
        case Place::PushedOnPersonalTab: {
            s.type("请输入手机号码", kMember);
            s.type("6-15位密码", "abc123");
            s.tapAndWait("登录", "user/login");
            auto tabs = s.app.rootAs<RootTabBarController>();
            if (!tabs) return nullptr;
            // Selects tab 3 and expects its controller to be a navigation controller. A fresh
            // login screen is pushed on it with animation.
            tabs->setSelectedIndex(3);
            auto personal =
                std::dynamic_pointer_cast<ui::NavigationController>(tabs->viewControllers().at(3));
            auto login = std::make_shared<LoginViewController>();
            personal->pushViewController(login, true);
            return login;
        }
        // Login, then registration nested in it, then login nested in that. The innermost login is
        // returned.
        case Place::NestedInRegistration: {
            auto root = s.rootLogin();
            s.tap("快速注册");
            s.tap("已有账户，去登录 >");
            return root->regisVc()->loginVC();
        }
    }
    return nullptr;
}

// Parameterised by where the login screen lies, so each reset test runs from all three places.
class PasswordReset : public testing::TestWithParam<Place> {};

TEST_P(PasswordReset, FullResetClosesBothScreensInOneDismissalAndTheNewPasswordWorks) {
    SignIn s;
    const auto login = bringLoginTo(GetParam(), s);
    ASSERT_NE(login, nullptr);

    s.tap("忘记密码?");
    // The forgotten-password screen is presented, not pushed or nested.
    auto forget = std::dynamic_pointer_cast<ForgetPasswordViewController>(s.presented());
    ASSERT_NE(forget, nullptr);

    s.type("请输入手机号码", kMember);
    s.tapAndWait("获取验证码", "user/sendmsg");
    // A reset asks for SMS type "3", where registration uses "1".
    EXPECT_EQ(s.app.server.requests("user/sendmsg").back().body,
              std::string("appid=1&mobile=") + kMember +
                  "&phone_system=2&route=user/sendmsg&sms_type=3&version_code=1");
    EXPECT_EQ(s.message(), "验证码已发送");
    // Runs pending work so the countdown's first title is set before it is read.
    s.driver.runPending();
    EXPECT_EQ(forget->forgetView()->countDownBtn()->currentTitle(), "(60s)");
    s.waitOutMessage();

    const std::string code = s.accounts.smsCode(kMember);
    s.type("请输入验证码", code);
    s.tapAndWait("下一步", "user/verifymsg");
    EXPECT_EQ(s.app.server.requests("user/verifymsg").back().body,
              "appid=1&code=" + code + "&mobile=" + kMember +
                  "&phone_system=2&route=user/verifymsg&version_code=1");
    auto renew = std::dynamic_pointer_cast<NewPasswordViewController>(s.presented());
    ASSERT_NE(renew, nullptr) << "no message, the next screen: " << s.message();
    // The new-password screen carries the confirmation code the forgotten-password screen got with
    // its SMS. `value_or("?")` makes a missing code fail the comparison.
    EXPECT_EQ(renew->confirm_code(), forget->confirm_code().value_or("?"));

    s.type("请输入新密码", "newpass1");
    s.type("请确认新密码", "newpass1");
    s.tapAndWait("确定", "user/resetpassword");
    // Both password fields go out in the md5(md5) form, so the server's equality check passes.
    EXPECT_EQ(s.app.server.requests("user/resetpassword").back().body,
              "appid=1&confirm_code=" + renew->confirm_code() + "&password=" + kNewpass1Hash +
                  "&phone_system=2&repassword=" + kNewpass1Hash +
                  "&route=user/resetpassword&version_code=1");
    EXPECT_EQ(s.message(), "密码重置成功");
    EXPECT_EQ(s.accounts.password(kMember), kNewpass1Hash);

    s.waitOutMessage();
    // The message has closed 1.5 s after the reply, but the screen has not yet closed.
    EXPECT_EQ(s.presented(), renew);
    // Cleared so the counts below see only what happens from here on.
    ui::AnimationRecorder::shared().clear();
    s.driver.advance(1.5);  // 3.0 s after the reply
    EXPECT_EQ(dismissals(), 1u);
    // A single 0.3 s dismissal of the forgotten-password screen also takes away the new-password
    // screen presented over it.
    EXPECT_EQ(countOf({"dismiss", "ForgetPasswordViewController", "", 0.3}), 1u);
    EXPECT_EQ(s.presented(), nullptr);

    // Back on the same login screen, which now takes the new password.
    const auto form = login->login();
    // The first tap goes to the form as left before the reset. Its message is waited out before
    // the fields are cleared and retyped.
    ASSERT_TRUE(s.driver.tap(form->loginBtn()).ok());
    s.waitOutMessage();
    s.driver.deleteBackward(form->phoneTextField(), 20);
    s.driver.deleteBackward(form->passwordTextField(), 20);
    ASSERT_EQ(s.driver.type(form->phoneTextField(), kMember), "");
    ASSERT_EQ(s.driver.type(form->passwordTextField(), "newpass1"), "");
    s.tapAndWait("登录", "user/login");
    EXPECT_NE(s.app.rootAs<RootTabBarController>(), nullptr) << s.message();
    s.runOutCountdown();
}

// The same three places. This time the flow leaves the new-password screen by its link instead of
// resetting.
TEST_P(PasswordReset, ReturnLinkClosesBothScreensAtOnceWithoutARequest) {
    SignIn s;
    ASSERT_NE(bringLoginTo(GetParam(), s), nullptr);
    s.tap("忘记密码?");
    s.type("请输入手机号码", kMember);
    s.tapAndWait("获取验证码", "user/sendmsg");
    s.waitOutMessage();
    s.type("请输入验证码", s.accounts.smsCode(kMember));
    s.tapAndWait("下一步", "user/verifymsg");
    ASSERT_NE(std::dynamic_pointer_cast<NewPasswordViewController>(s.presented()), nullptr);

    // Cleared after the screens are in place, so only the link's dismissal is counted.
    ui::AnimationRecorder::shared().clear();
    s.tap("返回登录界面 >");
    // Both screens close together in one dismissal, with no wait for a message.
    EXPECT_EQ(dismissals(), 1u);
    EXPECT_EQ(s.presented(), nullptr);
    EXPECT_TRUE(s.nothingInFlight());
    EXPECT_TRUE(s.app.server.requests("user/resetpassword").empty());
    EXPECT_NE(s.driver.find("忘记密码?"), nullptr);
    s.runOutCountdown();
}

// The test names are taken from `nameOf`, for example "PasswordReset/FullReset...StackRoot".
INSTANTIATE_TEST_SUITE_P(FromEveryPlaceTheLoginScreenLives, PasswordReset,
                         testing::Values(Place::StackRoot, Place::PushedOnPersonalTab,
                                         Place::NestedInRegistration),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

TEST(PasswordResetChecks, CodeCheckErrorsAreShownAndNothingIsSent) {
    struct Case {
        const char* button;
        const char* phone;
        const char* code;
        const char* message;
    };
    // A ten-digit mobile is refused as wrong for both buttons. An eleven-digit one with a code
    // still needs the confirmation code from a code request.
    const std::vector<Case> cases = {
        {"获取验证码", "", "", "手机号有误"},
        {"获取验证码", "1380013800", "", "手机号有误"},
        {"下一步", "1380013800", "123456", "手机号有误"},
        {"下一步", kMember, "", "验证码不能为空"},
        {"下一步", kMember, "1", "请先获取验证码"},  // no code requested yet
    };
    SignIn s;
    s.tap("忘记密码?");
    auto forget = std::dynamic_pointer_cast<ForgetPasswordViewController>(s.presented());
    ASSERT_NE(forget, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " → " + c.message);
        s.driver.deleteBackward(forget->forgetView()->phoneTextField(), 20);
        s.driver.deleteBackward(forget->forgetView()->codeTextField(), 20);
        if (*c.phone) s.type("请输入手机号码", c.phone);
        if (*c.code) s.type("请输入验证码", c.code);
        s.tap(c.button);
        EXPECT_EQ(s.message(), c.message);
        EXPECT_TRUE(s.nothingInFlight());
        s.waitOutMessage();
    }
    EXPECT_TRUE(s.app.server.requests("user/sendmsg").empty());
    EXPECT_TRUE(s.app.server.requests("user/verifymsg").empty());
}

// The reply says the code was sent but gives no "confirm_code". The screen therefore holds nothing
// to check, and "下一步" still asks for a code.
TEST(PasswordResetChecks, CodeRequestWithoutConfirmationCodeStillLeavesNothingToCheck) {
    SignIn s;
    // Replaces the account server's sendmsg handler, so no reset is created on the server either.
    s.app.server.route("user/sendmsg", {200, envelope("0000", {{"other", 1}}, "验证码已发送")});
    s.tap("忘记密码?");
    s.type("请输入手机号码", kMember);
    s.tapAndWait("获取验证码", "user/sendmsg");
    s.waitOutMessage();
    s.type("请输入验证码", "123456");
    // A plain tap, not `tapAndWait`, because no request is expected.
    s.tap("下一步");
    EXPECT_EQ(s.message(), "请先获取验证码");
    EXPECT_TRUE(s.nothingInFlight());
    s.runOutCountdown();
}

// With a fresh server, the first send gives "cc-1" and "100001" and the second gives "cc-2" and
// "100002". Verify then matches the cc-2 reset, so the screen must hold "cc-2".
TEST(PasswordResetChecks, LaterCodeRequestReplacesTheConfirmationCode) {
    SignIn s;
    s.tap("忘记密码?");
    auto forget = std::dynamic_pointer_cast<ForgetPasswordViewController>(s.presented());
    ASSERT_NE(forget, nullptr);
    s.type("请输入手机号码", kMember);
    s.tapAndWait("获取验证码", "user/sendmsg");
    const auto first = forget->confirm_code();
    // Sixty seconds runs the first countdown out, so the button takes a tap again under its later
    // title.
    s.driver.advance(60);
    s.tapAndWait("发送验证码", "user/sendmsg");
    s.waitOutMessage();
    // The forgotten-password screen now holds the second confirmation code.
    ASSERT_NE(forget->confirm_code(), first);

    s.type("请输入验证码", s.accounts.smsCode(kMember));
    s.tapAndWait("下一步", "user/verifymsg");
    auto renew = std::dynamic_pointer_cast<NewPasswordViewController>(s.presented());
    ASSERT_NE(renew, nullptr) << s.message();
    EXPECT_EQ(renew->confirm_code(), forget->confirm_code());

    // The server honours that code once: a second "确定" is refused and closes nothing more.
    s.type("请输入新密码", "newpass1");
    s.type("请确认新密码", "newpass1");
    s.tapAndWait("确定", "user/resetpassword");
    s.waitOutMessage();
    // The second "确定" reuses the confirmation code the first one redeemed.
    s.tapAndWait("确定", "user/resetpassword");
    EXPECT_EQ(s.message(), "验证码已失效");
    s.driver.advance(3);
    // The first success's delayed dismissal has closed both screens by now. The refusal closed
    // nothing further.
    EXPECT_EQ(s.presented(), nullptr);
    EXPECT_EQ(s.accounts.password(kMember), kNewpass1Hash);
    s.runOutCountdown();
}

// "000000" is never issued, since codes count from 100001, so verify finds no reset.
TEST(PasswordResetChecks, RefusedCodeKeepsTheScreen) {
    SignIn s;
    s.tap("忘记密码?");
    s.type("请输入手机号码", kMember);
    s.tapAndWait("获取验证码", "user/sendmsg");
    s.waitOutMessage();
    // A typed code of the right length that the server refuses.
    s.type("请输入验证码", "000000");
    s.tapAndWait("下一步", "user/verifymsg");
    EXPECT_EQ(s.message(), "验证码错误");
    s.waitOutMessage();
    EXPECT_NE(std::dynamic_pointer_cast<ForgetPasswordViewController>(s.presented()), nullptr);
    s.runOutCountdown();
}

TEST(PasswordResetChecks, NewPasswordErrorsAreShownAndNothingIsSent) {
    struct Case {
        const char* first;
        const char* second;
        const char* message;
    };
    // A first password that is too short is refused before the second is compared. The mismatch
    // message comes only once both are valid.
    const std::vector<Case> cases = {
        {"12345", "12345678", "密码应为6至15位数字或字母"},
        {"123456", "", "密码应为6至15位数字或字母"},
        {"123456", "1234567", "密码输入不一致，请核对"},
    };
    SignIn s;
    s.tap("忘记密码?");
    s.type("请输入手机号码", kMember);
    s.tapAndWait("获取验证码", "user/sendmsg");
    s.waitOutMessage();
    s.type("请输入验证码", s.accounts.smsCode(kMember));
    s.tapAndWait("下一步", "user/verifymsg");
    auto renew = std::dynamic_pointer_cast<NewPasswordViewController>(s.presented());
    ASSERT_NE(renew, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " / " + c.second);
        s.driver.deleteBackward(
            std::shared_ptr<ui::TextField>(renew->newpassword()->passwordTextFieldOne()), 20);
        s.driver.deleteBackward(renew->newpassword()->passwordTextFieldTwo(), 20);
        if (*c.first) s.type("请输入新密码", c.first);
        if (*c.second) s.type("请确认新密码", c.second);
        s.tap("确定");
        EXPECT_EQ(s.message(), c.message);
        EXPECT_TRUE(s.nothingInFlight());
        s.waitOutMessage();
    }
    EXPECT_TRUE(s.app.server.requests("user/resetpassword").empty());
    s.runOutCountdown();
}

// The close button on the forgotten-password screen dismisses only that screen. The login screen
// with its link stays.
TEST(PasswordResetChecks, BackArrowClosesOnlyTheForgottenPasswordScreen) {
    SignIn s;
    s.tap("忘记密码?");
    ASSERT_NE(s.presented(), nullptr);
    // Tapped through the controller's own button, since the arrow has no text to find.
    ASSERT_TRUE(s.driver
                    .tap(std::dynamic_pointer_cast<ForgetPasswordViewController>(s.presented())
                             ->forgetView()
                             ->closeButton())
                    .ok());
    EXPECT_EQ(s.presented(), nullptr);
    EXPECT_NE(s.driver.find("忘记密码?"), nullptr);
}

// Runs once with "呼叫" and once with "取消". Each run gets its own app, so the opened URLs start
// empty.
TEST(PasswordResetChecks, CustomerServiceLineOffersToCallTheServiceNumber) {
    for (const bool call : {true, false}) {
        SCOPED_TRACE(call ? "呼叫" : "取消");
        SignIn s;
        s.tap("忘记密码?");
        // The number comes from the app's configuration, so the test follows whatever number is
        // set there.
        const std::string number = AppConfig::servicePhone();
        s.tap("客服电话:" + number);
        auto prompt = std::dynamic_pointer_cast<ui::AlertController>(s.presented());
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(prompt->title(), number);
        EXPECT_FALSE(prompt->message());

        s.tap(call ? "呼叫" : "取消");
        EXPECT_NE(std::dynamic_pointer_cast<ForgetPasswordViewController>(s.presented()), nullptr);
        const auto& opened = ui::Application::shared().openedURLs();
        if (call) {
            EXPECT_EQ(opened, std::vector<std::string>{"tel://" + number});
        } else {
            EXPECT_TRUE(opened.empty());
        }
    }
}

}  // namespace
