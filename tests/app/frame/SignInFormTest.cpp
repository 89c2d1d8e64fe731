// The four sign-in forms as a finger and a keyboard meet them: where everything lies on the
// 375 × 667 design, how long each field may grow, the eye, the lift while editing and the tap
// that closes the keyboard.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/frame/ForgetPasswordViewController.h"
#include "app/frame/LoginViewController.h"
#include "app/frame/NewPasswordViewController.h"
#include "app/frame/NoCopyTextField.h"
#include "app/frame/RegisterViewController.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/AnimationRecorder.h"
#include "platform/ui/Motion.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TouchDispatch.h"
#include "tests/support/TestEnvironment.h"

namespace {

// One loaded sign-in screen and the parts of its form the tests reach for.
struct Form {
    std::shared_ptr<ui::ViewController> controller;
    std::shared_ptr<ui::View> form;
    std::shared_ptr<ui::ScrollView> scrollView;
    std::vector<std::shared_ptr<ui::TextField>> fields;
    std::shared_ptr<ui::Button> eye;  // null where the form has none
    // The fields the eye shows and hides.
    std::vector<std::shared_ptr<ui::TextField>> secretFields;

    std::shared_ptr<ui::View> root() const { return controller->view(); }
};

// Loads the view before reading `login()` so the form and its subviews exist. The fields go phone
// then password, and only the password field is secret, so the eye test checks that field alone.
Form loginForm() {
    auto controller = std::make_shared<LoginViewController>();
    controller->loadViewIfNeeded();
    auto form = controller->login();
    return {controller,         form,
            form->scrollView(), {form->phoneTextField(), form->passwordTextField()},
            form->ciphertext(), {form->passwordTextField()}};
}

Form registerForm() {
    auto controller = std::make_shared<RegisterViewController>();
    controller->loadViewIfNeeded();
    auto form = controller->registerView();
    return {controller,
            form,
            form->scrollView(),
            {form->phoneTextField(), form->passwordTextField(), form->codeTextField()},
            form->ciphertext(),
            {form->passwordTextField()}};
}

// This screen has no eye, so `eye` is null and `secretFields` is empty. The eye test skips any
// form whose `eye` is null.
Form forgetPasswordForm() {
    auto controller = std::make_shared<ForgetPasswordViewController>();
    controller->loadViewIfNeeded();
    auto form = controller->forgetView();
    return {controller, form, form->scrollView(), {form->phoneTextField(), form->codeTextField()},
            nullptr,    {}};
}

// Both password fields are secret here, so one tap on the eye must change the secure flag on each
// of them.
Form newPasswordForm() {
    auto controller = std::make_shared<NewPasswordViewController>();
    controller->loadViewIfNeeded();
    auto form = controller->newpassword();
    return {controller,         form,
            form->scrollView(), {form->passwordTextFieldOne(), form->passwordTextFieldTwo()},
            form->ciphertext(), {form->passwordTextFieldOne(), form->passwordTextFieldTwo()}};
}

// `name` must equal the `screen` strings in the test cases character for character. The tests
// match cases to makers by string equality, so a misspelt case simply never runs.
struct FormMaker {
    const char* name;
    std::function<Form()> make;
};

// The table is built once, on first call, and its order fixes the order in which every test visits
// the forms. Each `make` builds a fresh controller, so no state carries from one form to the next.
const std::vector<FormMaker>& allForms() {
    static const std::vector<FormMaker> forms = {
        {"login", loginForm},
        {"registration", registerForm},
        {"forgotten password", forgetPasswordForm},
        {"new password", newPasswordForm},
    };
    return forms;
}

// Converts the view's own rectangle, at origin 0,0 with the frame's size, into root coordinates.
// Nested views can then be compared with the design's screen points however deep they sit.
ui::Rect frameInRoot(const ui::View& view, const ui::View& root) {
    return view.convertRectToView({0, 0, view.frame().width, view.frame().height}, &root);
}

// A finger on the middle of `view`, through hit testing from the screen's root view.
ui::TapResult tapOn(const Form& form, const ui::View& view) {
    // A finger waits for the form to finish lifting.
    ns::RunLoop::main().advance(
        std::max(0.0, ui::Motion::shared().animationsEnd() - ns::RunLoop::main().now()));
    // Lays out the root before converting, so the centre reflects the current constraints,
    // including any lift the wait above has just finished.
    form.root()->layoutIfNeeded();
    // Taps the view's centre in root coordinates. The result's `receiver` is whatever hit testing
    // found there, which may differ from `view` if something overlaps it.
    return ui::tap(form.root(), frameInRoot(view, *form.root()).center());
}

using SignInForm = test::EnvironmentTest;

// Each case names a screen, an element and its design frame on the 375 × 667 screen. Every edge
// must match to within 1e-6 points.
TEST_F(SignInForm, ElementsLieWhereTheDesignPutsThem) {
    struct Case {
        const char* screen;
        const char* element;
        std::function<std::shared_ptr<ui::View>(const Form&)> view;
        ui::Rect frame;
    };
    // These casts are unchecked. They rely on each case being applied only to the form whose maker
    // carries the same screen name.
    auto login = [](const Form& f) { return std::static_pointer_cast<LoginView>(f.form); };
    auto registration = [](const Form& f) {
        return std::static_pointer_cast<RegisterView>(f.form);
    };
    auto forget = [](const Form& f) {
        return std::static_pointer_cast<ForgetPasswordView>(f.form);
    };
    auto renew = [](const Form& f) { return std::static_pointer_cast<NewPasswordView>(f.form); };
    const std::vector<Case> cases = {
        {"login",
         "logo",
         [&](auto& f) { return login(f)->logoImage(); },
         {144, 105, 139.2, 147.35}},
        {"login",
         "phone field",
         [&](auto& f) { return login(f)->phoneTextField(); },
         {94.5, 284.25, 293, 24}},
        {"login",
         "password field",
         [&](auto& f) { return login(f)->passwordTextField(); },
         {94.5, 341.75, 200, 24}},
        {"login", "eye", [&](auto& f) { return login(f)->ciphertext(); }, {320.5, 346.25, 29, 15}},
        {"login", "登录", [&](auto& f) { return login(f)->loginBtn(); }, {41, 398.75, 292, 47}},
        {"login",
         "忘记密码?",
         [&](auto& f) { return login(f)->ForgetPasswordBtn(); },
         {41, 469.75, 120, 20}},
        {"login",
         "快速注册",
         [&](auto& f) { return login(f)->FastRegistrationBtn(); },
         {0, 622, 375, 45}},
        {"login", "background", [&](auto& f) { return login(f)->backImage(); }, {0, -20, 375, 667}},
        {"registration",
         "code field",
         [&](auto& f) { return registration(f)->codeTextField(); },
         {94.5, 399.25, 112, 24}},
        {"registration",
         "获取验证码",
         [&](auto& f) { return registration(f)->countDownBtn(); },
         {251.5, 391.25, 90, 40}},
        {"registration",
         "注册",
         [&](auto& f) { return registration(f)->registerBtn(); },
         {41.5, 454.25, 292, 47}},
        {"registration",
         "agreement",
         [&](auto& f) { return registration(f)->agreementBtn(); },
         {0, 515.75, 375, 21}},
        {"registration",
         "已有账户",
         [&](auto& f) { return registration(f)->backBtn(); },
         {93.75, 626, 187.5, 21}},
        {"forgotten password",
         "下一步",
         [&](auto& f) { return forget(f)->nextBtn(); },
         {41.5, 396.75, 292, 47}},
        {"forgotten password",
         "back arrow",
         [&](auto& f) { return forget(f)->closeButton(); },
         {14, 35, 41, 36}},
        {"forgotten password",
         "客服电话",
         [&](auto& f) { return forget(f)->backBtn(); },
         {93.75, 626, 187.5, 21}},
        {"new password",
         "eye",
         [&](auto& f) { return renew(f)->ciphertext(); },
         {320.5, 288.75, 29, 15}},
        {"new password",
         "repeated password",
         [&](auto& f) { return renew(f)->passwordTextFieldTwo(); },
         {94.5, 341.75, 200, 24}},
        {"new password",
         "确定",
         [&](auto& f) { return renew(f)->nextBtn(); },
         {41.5, 396.75, 292, 47}},
    };
    // Only the cases whose screen matches the current maker run against that form. For example,
    // the four registration cases run against the registration form alone.
    for (const auto& maker : allForms()) {
        const Form form = maker.make();
        // Lays out once per form before measuring. Without this the frames would still hold their
        // values from before layout.
        form.root()->layoutIfNeeded();
        for (const auto& c : cases) {
            if (std::string(c.screen) != maker.name) continue;
            SCOPED_TRACE(std::string(c.screen) + " / " + c.element);
            const ui::Rect frame = frameInRoot(*c.view(form), *form.root());
            EXPECT_NEAR(frame.x, c.frame.x, 1e-6);
            EXPECT_NEAR(frame.y, c.frame.y, 1e-6);
            EXPECT_NEAR(frame.width, c.frame.width, 1e-6);
            EXPECT_NEAR(frame.height, c.frame.height, 1e-6);
        }
    }
}

// `field` indexes `Form::fields` in the order the makers list them, and `cap` is the most the
// field may hold. A count of 11 suits a phone number, 15 a password and 6 a code.
TEST_F(SignInForm, FieldsKeepTheirCapWithoutSplittingACharacter) {
    struct Case {
        const char* screen;
        size_t field;
        size_t cap;
    };
    const std::vector<Case> cases = {
        {"login", 0, 11},
        {"login", 1, 15},
        {"registration", 0, 11},
        {"registration", 1, 15},
        {"registration", 2, 6},
        {"forgotten password", 0, 11},
        {"forgotten password", 1, 6},
        {"new password", 0, 15},
        {"new password", 1, 15},
    };
    // This character counts as two units against the cap, unlike an ASCII digit, which counts as
    // one.
    const std::string emoji = "😀";  // two UTF-16 units
    for (const auto& maker : allForms()) {
        for (const auto& c : cases) {
            if (std::string(c.screen) != maker.name) continue;
            SCOPED_TRACE(std::string(c.screen) + " field " + std::to_string(c.field));

            // Typed one key at a time: the key after the cap is dropped.
            Form form = maker.make();
            auto field = form.fields.at(c.field);
            // Types cap + 1 digits, cycling 0–9. With a cap of 11 that is "012345678901", and the
            // final "1" must be dropped.
            for (size_t i = 0; i <= c.cap; ++i)
                field->userInsertText(std::to_string(i % 10));
            // The reference string has 16 characters, so `substr(0, cap)` covers every cap up to
            // 15.
            EXPECT_EQ(field->text(), std::string("0123456789012345").substr(0, c.cap));

            // A long text arriving at once keeps its beginning.
            form = maker.make();
            // A fresh form, so the text left over from the key-by-key part does not count against
            // the cap.
            field = form.fields.at(c.field);
            // Twenty letters, longer than every cap, so each field must keep only its first `cap`
            // letters.
            field->userInsertText("abcdefghijklmnopqrst");
            EXPECT_EQ(field->text(), std::string("abcdefghijklmnopqrst").substr(0, c.cap));

            // A character of two units that would straddle the cap goes whole.
            form = maker.make();
            field = form.fields.at(c.field);
            // Fills the field to one unit short of the cap. With a cap of 6, five sevens leave
            // room for one unit, and the two-unit emoji would bring the length to 7.
            field->userInsertText(std::string(c.cap - 1, '7'));
            field->userInsertText(emoji);
            EXPECT_EQ(field->text(), std::string(c.cap - 1, '7'));
            // ... and one that fits stays whole.
            field->userDeleteBackward();
            field->userInsertText(emoji);
            EXPECT_EQ(field->text(), std::string(c.cap - 2, '7') + emoji);
        }
    }
}

TEST_F(SignInForm, EyeShowsAndHidesThePasswords) {
    for (const auto& maker : allForms()) {
        const Form form = maker.make();
        if (!form.eye) continue;
        SCOPED_TRACE(maker.name);
        // Checks the eye's image and the secure flag on every secret field together, so the icon
        // and the fields cannot drift apart.
        auto showsHidden = [&](bool hidden) {
            EXPECT_EQ(form.eye->currentImage()->name(), hidden ? "icon_hide" : "icon_open");
            for (const auto& field : form.secretFields)
                EXPECT_EQ(field->isSecureTextEntry(), hidden);
        };
        // Typing goes into the first secret field. While hidden, its `displayText` shows one
        // bullet per character: six for "abc123".
        form.secretFields.front()->userInsertText("abc123");
        showsHidden(true);
        EXPECT_EQ(form.secretFields.front()->displayText(), "••••••");

        // Asserted rather than expected, because if the tap lands on some other view the toggle
        // checks that follow would mean nothing.
        ASSERT_EQ(tapOn(form, *form.eye).receiver, form.eye);
        showsHidden(false);
        EXPECT_EQ(form.secretFields.front()->displayText(), "abc123");

        // A second tap returns to hidden. The stored text must be unchanged by either toggle.
        tapOn(form, *form.eye);
        showsHidden(true);
        EXPECT_EQ(form.secretFields.front()->text(), "abc123");
    }
}

// Screens 667 and 568 points high must lift the content by 25 points while editing. A 736-point
// screen must not lift at all, and must record no animation.
TEST_F(SignInForm, ContentLiftsWhileEditingOnScreensUpTo667PointsHigh) {
    struct Height {
        double points;
        double lift;
    };
    for (const Height height : {Height{667, 25}, Height{568, 25}, Height{736, 0}}) {
        // Set before the form is made, so its layout is computed for this height.
        ui::Screen::main().setBounds({0, 0, 375, height.points});
        for (const auto& maker : allForms()) {
            SCOPED_TRACE(std::string(maker.name) + " on a screen " + std::to_string(height.points) +
                         " high");
            const Form form = maker.make();
            // Cleared after the form is made, so the recorder holds only what the taps below
            // cause.
            ui::AnimationRecorder::shared().clear();

            ASSERT_TRUE(tapOn(form, *form.fields.front()).receiver);
            EXPECT_TRUE(form.fields.front()->isFirstResponder());
            EXPECT_EQ(form.scrollView->contentOffset().y, height.lift);

            // Moving to the next field keeps the content up.
            tapOn(form, *form.fields.back());
            EXPECT_TRUE(form.fields.back()->isFirstResponder());
            EXPECT_EQ(form.scrollView->contentOffset().y, height.lift);

            if (height.lift > 0) {
                // The lift must be the first recorded entry, an "animate" lasting 0.3. Moving to
                // the second field must not add an entry ahead of it.
                const ui::AnimationRecorder::Entry lift{"animate", "", "", 0.3};
                EXPECT_EQ(ui::AnimationRecorder::shared().entries().front(), lift);
            } else {
                EXPECT_TRUE(ui::AnimationRecorder::shared().entries().empty());
            }

            // A tap on the background, away from every control, closes the keyboard.
            const auto background = ui::tap(form.root(), {5, height.points / 2});
            EXPECT_EQ(background.receiver, form.form);
            EXPECT_FALSE(form.fields.back()->isFirstResponder());
            EXPECT_EQ(form.scrollView->contentOffset().y, 0);
        }
    }
}

// The content lifts when the first field begins editing, so a finger aimed at the next field
// where it lay before lands between that field and its rule: the row still means the field, and
// one tap moves editing there, whichever field had it.
TEST_F(SignInForm, OneTapAnywhereOnTheNextRowMovesEditingThereAfterTheLift) {
    // The centres are taken before any tap, so they are the pre-lift positions a user would aim
    // at.
    for (const auto& maker : allForms()) {
        SCOPED_TRACE(maker.name);
        const Form form = maker.make();
        form.root()->layoutIfNeeded();
        std::vector<ui::Point> aimedAt;
        for (const auto& field : form.fields)
            aimedAt.push_back(frameInRoot(*field, *form.root()).center());

        // Plain `ui::tap` does not wait for the lift to finish, unlike `tapOn`, so each later tap
        // lands where the row was, not where it is now.
        ui::tap(form.root(), aimedAt.front());
        ASSERT_TRUE(form.fields.front()->isFirstResponder());
        form.fields.front()->userInsertText("1380013");
        // Walks from the second row on. Each tap must give the row's field editing and take it
        // from the field before, and the field must accept the typed text.
        for (size_t next = 1; next < form.fields.size(); ++next) {
            ui::tap(form.root(), aimedAt[next]);
            EXPECT_TRUE(form.fields[next]->isFirstResponder()) << "field " << next;
            EXPECT_FALSE(form.fields[next - 1]->isFirstResponder()) << "field " << next;
            form.fields[next]->userInsertText("abc123");
            EXPECT_EQ(form.fields[next]->text(), "abc123") << "field " << next;
        }
        // Back up to the first row, and away from every row: the keyboard closes.
        ui::tap(form.root(), aimedAt.front());
        EXPECT_TRUE(form.fields.front()->isFirstResponder());
        // A point low on the screen, below every row, so the tap ends editing.
        ui::tap(form.root(), {5, 600});
        EXPECT_FALSE(form.fields.front()->isFirstResponder());
    }
}

// The bottom links must keep their unlifted design positions, 622 and 626, while the rest of the
// form is lifted.
TEST_F(SignInForm, BottomLinkStaysAtTheScreenEdgeWhileTheContentIsLifted) {
    const Form login = loginForm();
    const Form registration = registerForm();
    auto loginBar = std::static_pointer_cast<LoginView>(login.form)->FastRegistrationBtn();
    auto registerLink = std::static_pointer_cast<RegisterView>(registration.form)->backBtn();

    // `tapOn` waits for each lift animation to end, so the frames measured below are the settled,
    // lifted ones.
    tapOn(login, *login.fields.front());
    tapOn(registration, *registration.fields.front());
    login.root()->layoutIfNeeded();
    registration.root()->layoutIfNeeded();

    // These equal the design frames in the first test: the lift leaves the bottom links where they
    // were.
    EXPECT_EQ(frameInRoot(*loginBar, *login.root()).y, 622);
    EXPECT_EQ(frameInRoot(*registerLink, *registration.root()).y, 626);
    // ... while the rest of the form moved up.
    EXPECT_EQ(frameInRoot(*login.fields.front(), *login.root()).y, 284.25 - 25);
}

// The first new-password field must refuse a paste, reporting false and staying empty. The
// repeated field must accept one.
TEST_F(SignInForm, NewPasswordCannotBePastedButItsRepetitionCan) {
    const Form form = newPasswordForm();
    // Checks the runtime type of the first field, which is what makes it refuse the paste.
    EXPECT_NE(std::dynamic_pointer_cast<NoCopyTextField>(form.fields[0]), nullptr);
    EXPECT_FALSE(form.fields[0]->userPaste("abc123"));
    EXPECT_EQ(form.fields[0]->text(), "");
    EXPECT_TRUE(form.fields[1]->userPaste("abc123"));
    EXPECT_EQ(form.fields[1]->text(), "abc123");
}

}  // namespace
