/*
 * Checks the text field's editing contract: the order of delegate questions, delegate
 * notifications and control events as a user types, moves focus or presses return, and what
 * refusals, length caps, secure entry and the edit menu leave behind. A Recorder watches two
 * sibling fields and logs every call together with the field's text at that moment. Each expected
 * log therefore pins down both the order of calls and the text each call sees. The parameterised
 * cap cases feed the same changes through a handler that trims in EditingChanged and through the
 * field's own maximum length, and both must end on the same text.
 */
#include "platform/ui/TextField.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/core/NotificationCenter.h"
#include "platform/foundation/Utf16.h"
#include "tests/support/TestEnvironment.h"

namespace ui {
namespace {

// Writes every delegate call and control event of the fields it watches into one log, with
// the field's text at that moment.
class Recorder : public TextFieldDelegate, public std::enable_shared_from_this<Recorder> {
  public:
    // Becomes delegate and target of the three editing events, and labels the field so note can
    // prefix its lines. weak_from_this only yields a live pointer when the recorder is already
    // owned by a shared_ptr, as the fixture's make_shared ensures.
    void watch(const std::shared_ptr<TextField>& field, const std::string& name) {
        names[field.get()] = name;
        field->setDelegate(weak_from_this());
        field->addTarget(weak_from_this(), &Recorder::didBegin, ControlEvent::EditingDidBegin);
        field->addTarget(weak_from_this(), &Recorder::changed, ControlEvent::EditingChanged);
        field->addTarget(weak_from_this(), &Recorder::didEnd, ControlEvent::EditingDidEnd);
    }

    // Returning allowBegin lets a test refuse focus; the log line is written before the answer, so
    // a refused begin still appears.
    bool textFieldShouldBeginEditing(const std::shared_ptr<TextField>& f) override {
        note("shouldBegin", f);
        return allowBegin;
    }
    void textFieldDidBeginEditing(const std::shared_ptr<TextField>& f) override {
        note("didBegin", f);
    }
    bool textFieldShouldEndEditing(const std::shared_ptr<TextField>& f) override {
        note("shouldEnd", f);
        return allowEnd;
    }
    void textFieldDidEndEditing(const std::shared_ptr<TextField>& f) override { note("didEnd", f); }
    bool shouldChangeCharactersInRange(const std::shared_ptr<TextField>& f, size_t location,
                                       size_t length, const std::string& replacement) override {
        note("shouldChange " + std::to_string(location) + "," + std::to_string(length) + " '" +
                 replacement + "'",
             f);
        return allowChange;
    }

    void didBegin(const std::shared_ptr<Control>& sender) { note("EditingDidBegin", sender); }
    void changed(const std::shared_ptr<Control>& sender) { note("EditingChanged", sender); }
    void didEnd(const std::shared_ptr<Control>& sender) { note("EditingDidEnd", sender); }

    // Casting the sender back to TextField reads the text at the moment of the call, so a
    // shouldChange line shows the text before the change and an EditingChanged line the text after
    // it.
    void note(const std::string& what, const std::shared_ptr<Control>& sender) {
        auto field = std::dynamic_pointer_cast<TextField>(sender);
        log.push_back(names[sender.get()] + " " + what + " [" + field->text() + "]");
    }

    // Keyed by the Control pointer so delegate calls, which pass a TextField, and target calls,
    // which pass a Control, find the same label.
    std::map<const Control*, std::string> names;
    std::vector<std::string> log;
    // These flags are read at each delegate question, so a test can flip them between steps.
    bool allowBegin = true;
    bool allowEnd = true;
    bool allowChange = true;
};

class TextFieldTest : public test::EnvironmentTest {
  protected:
    // Both fields sit under one root, so focus moving from one to the other is a single handover
    // between them.
    void SetUp() override {
        root->addSubview(a);
        root->addSubview(b);
        recorder->watch(a, "a");
        recorder->watch(b, "b");
    }

    std::shared_ptr<View> root = View::initWithFrame({0, 0, 320, 480});
    std::shared_ptr<TextField> a = std::make_shared<TextField>();
    std::shared_ptr<TextField> b = std::make_shared<TextField>();
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(TextFieldTest, TypingAsksForTheRangeThenChangesTheTextThenReportsIt) {
    a->userInsertText("1");
    a->userInsertText("😀");
    a->userDeleteBackward();

    // The first insert begins editing on its own. Ranges count UTF-16 units: the emoji goes in at
    // 1, and deleting backward asks for 1,2 because the emoji takes two units and is removed
    // whole.
    EXPECT_EQ(recorder->log, (std::vector<std::string>{
                                 "a shouldBegin []",
                                 "a didBegin []",
                                 "a EditingDidBegin []",
                                 "a shouldChange 0,0 '1' []",
                                 "a EditingChanged [1]",
                                 "a shouldChange 1,0 '😀' [1]",
                                 "a EditingChanged [1😀]",
                                 "a shouldChange 1,2 '' [1😀]",
                                 "a EditingChanged [1]",
                             }));
}

TEST_F(TextFieldTest, MovingTheFocusEndsOneFieldBeforeTheOtherBegins) {
    a->becomeFirstResponder();
    recorder->log.clear();

    EXPECT_TRUE(b->becomeFirstResponder());

    // b asks first, but begins only after a has agreed to end and has ended, so a refusal from a
    // leaves b never begun.
    EXPECT_EQ(recorder->log, (std::vector<std::string>{
                                 "b shouldBegin []",
                                 "a shouldEnd []",
                                 "a didEnd []",
                                 "a EditingDidEnd []",
                                 "b didBegin []",
                                 "b EditingDidBegin []",
                             }));
    EXPECT_FALSE(a->isFirstResponder());
    EXPECT_EQ(findFirstResponder(root), b);
}

TEST_F(TextFieldTest, DelegateRefusalsLeaveEverythingAsItWas) {
    recorder->allowBegin = false;
    // With begin refused, typing neither starts editing nor changes the text.
    a->userInsertText("x");
    EXPECT_FALSE(a->isEditing());
    EXPECT_EQ(a->text(), "");

    recorder->allowBegin = true;
    a->becomeFirstResponder();
    recorder->allowEnd = false;
    // a refuses to end, so the focus move fails and a keeps it.
    EXPECT_FALSE(b->becomeFirstResponder());
    EXPECT_TRUE(a->isFirstResponder());
    EXPECT_FALSE(b->isFirstResponder());

    recorder->allowChange = false;
    recorder->log.clear();
    a->userInsertText("x");
    EXPECT_EQ(a->text(), "");
    // A refused change is still asked, but no EditingChanged follows and the text stays empty.
    EXPECT_EQ(recorder->log, std::vector<std::string>{"a shouldChange 0,0 'x' []"});
}

TEST_F(TextFieldTest, SettingTextProgrammaticallyRaisesNoEvent) {
    a->becomeFirstResponder();
    recorder->log.clear();
    // setText asks no delegate and fires no event, even while the field is editing.
    a->setText("12345");
    EXPECT_EQ(a->text(), "12345");
    EXPECT_TRUE(recorder->log.empty());
}

// The sign-in screens cap their fields in the editing-changed handler.
class Capper {
  public:
    // cut is the UTF-16 length that triggers the trim and keep the length it trims to; the tests
    // use 12 and 11. With "1234567890" plus the emoji the text reaches 12 units, and an 11-unit
    // prefix would end inside the emoji, so the expected result drops it whole.
    explicit Capper(size_t cut, size_t keep) : cut_(cut), keep_(keep) {}
    void textFieldDidChange(const std::shared_ptr<Control>& sender) {
        ++calls;
        auto field = std::static_pointer_cast<TextField>(sender);
        if (ns::utf16Length(field->text()) >= cut_) {
            // setText raises no EditingChanged, so the trim does not call this handler again, and
            // calls counts only user changes.
            field->setText(ns::utf16Prefix(field->text(), keep_));
        }
    }
    int calls = 0;

  private:
    size_t cut_;
    size_t keep_;
};

struct CapCase {
    const char* name;
    std::vector<std::string> typed;  // one user change each; "\b" deletes
    std::string expected;
};

class TextFieldCapTest : public test::EnvironmentTest, public ::testing::WithParamInterface<CapCase> {
  protected:
    // Each entry is one user change: "\b" is a backward delete and anything else one paste, so a
    // long entry arrives as a single change.
    static void makeChanges(TextField& field, const std::vector<std::string>& changes) {
        for (const std::string& change : changes) {
            if (change == "\b") {
                field.userDeleteBackward();
            } else {
                field.userPaste(change);
            }
        }
    }
};

TEST_P(TextFieldCapTest, CapInTheChangeHandlerNeverSplitsACharacter) {
    auto field = std::make_shared<TextField>();
    auto capper = std::make_shared<Capper>(12, 11);
    field->addTarget(capper, &Capper::textFieldDidChange, ControlEvent::EditingChanged);

    makeChanges(*field, GetParam().typed);

    EXPECT_EQ(field->text(), GetParam().expected);
    EXPECT_EQ(capper->calls, static_cast<int>(GetParam().typed.size()));
}

// Notes the text that each editing-changed handler finds.
class ChangeWatcher {
  public:
    void changed(const std::shared_ptr<Control>& sender) {
        seen.push_back(std::static_pointer_cast<TextField>(sender)->text());
    }
    std::vector<std::string> seen;
};

// The field applies the maximum itself before EditingChanged fires, so every handler call already
// sees at most 11 units.
TEST_P(TextFieldCapTest, MaximumLengthCutsWhatIsTypedPastItNeverSplittingACharacter) {
    auto field = std::make_shared<TextField>();
    field->setMaximumLength(11);
    auto watcher = std::make_shared<ChangeWatcher>();
    field->addTarget(watcher, &ChangeWatcher::changed, ControlEvent::EditingChanged);

    makeChanges(*field, GetParam().typed);

    EXPECT_EQ(field->text(), GetParam().expected);
    // Every change is announced, and the handlers find the text already cut.
    ASSERT_EQ(watcher->seen.size(), GetParam().typed.size());
    for (const auto& text : watcher->seen)
        EXPECT_LE(ns::utf16Length(text), 11u) << text;
    EXPECT_EQ(watcher->seen.back(), GetParam().expected);
}

// TwelfthDigitCut reaches 12 units and falls back to 11; PasteCutToEleven cuts 20 units to 11 in
// one change; EmojiInsideTheCapStays ends on exactly 11 units, below the cut; the final delete
// removes both units of the emoji.
INSTANTIATE_TEST_SUITE_P(
    Typing, TextFieldCapTest,
    ::testing::Values(
        CapCase{"EleventhDigitKept", {"1234567890", "1"}, "12345678901"},
        CapCase{"TwelfthDigitCut", {"12345678901", "2"}, "12345678901"},
        CapCase{"PasteCutToEleven", {"12345678901234567890"}, "12345678901"},
        CapCase{"EmojiAcrossTheCutDropsWhole", {"1234567890", "😀"}, "1234567890"},
        CapCase{"EmojiInsideTheCapStays", {"123456789", "😀"}, "123456789😀"},
        CapCase{"DeleteAfterCapRemovesEmojiWhole", {"123456789", "😀", "\b"}, "123456789"}),
    [](const ::testing::TestParamInfo<CapCase>& info) { return std::string(info.param.name); });

TEST_F(TextFieldTest, SecureEntryHidesButKeepsTheText) {
    a->setText("pa😀ss");
    a->setSecureTextEntry(true);
    EXPECT_EQ(a->text(), "pa😀ss");
    // One bullet per character: five for "pa😀ss", so the emoji shows as a single bullet.
    EXPECT_EQ(a->displayText(), "•••••");
    EXPECT_EQ(a->userCopy(), std::nullopt);

    a->setSecureTextEntry(false);
    EXPECT_EQ(a->text(), "pa😀ss");
    EXPECT_EQ(a->displayText(), "pa😀ss");
    EXPECT_EQ(a->userCopy(), "pa😀ss");
}

TEST_F(TextFieldTest, ForcedEndEditingOverridesTheDelegate) {
    a->becomeFirstResponder();
    recorder->allowEnd = false;

    // A non-forced endEditing asks the delegate, which refuses here.
    EXPECT_FALSE(root->endEditing(false));
    EXPECT_TRUE(a->isFirstResponder());

    recorder->log.clear();
    EXPECT_TRUE(root->endEditing(true));
    EXPECT_FALSE(a->isFirstResponder());
    // Forcing skips shouldEnd entirely, so only the end notifications are logged.
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"a didEnd []", "a EditingDidEnd []"}));
}

class ReturnTarget {
  public:
    void didEndOnExit() { ++calls; }
    int calls = 0;
};

TEST_F(TextFieldTest, ReturnEndsEditingOnlyForAFieldWithExitTargets) {
    a->becomeFirstResponder();
    // With no EditingDidEndOnExit target, return leaves the field editing.
    a->userReturn();
    EXPECT_TRUE(a->isFirstResponder());

    auto target = std::make_shared<ReturnTarget>();
    a->addTarget(target, &ReturnTarget::didEndOnExit, ControlEvent::EditingDidEndOnExit);
    a->userReturn();
    EXPECT_EQ(target->calls, 1);
    EXPECT_FALSE(a->isFirstResponder());
}

TEST_F(TextFieldTest, EveryUserChangePostsTheDidChangeNotificationWithTheField) {
    // owner identifies the observer for removal; it must go before the test returns because the
    // callback captures texts and the fixture by reference.
    auto owner = std::make_shared<int>(0);
    std::vector<std::string> texts;
    ns::NotificationCenter::defaultCenter().addObserver(
        owner, TextFieldTextDidChangeNotification, [&](const ns::Notification& note) {
            auto field = std::any_cast<std::shared_ptr<TextField>>(note.object);
            // Only posts for b are kept; setText("zz") posts nothing, so the list holds "ab" and
            // then "z" from the delete.
            if (field == b) texts.push_back(field->text());
        });

    b->userInsertText("ab");
    a->userInsertText("x");
    b->setText("zz");
    b->userDeleteBackward();

    EXPECT_EQ(texts, (std::vector<std::string>{"ab", "z"}));
    ns::NotificationCenter::defaultCenter().removeObserver(owner.get());
}

// Refusing every action makes paste return false and copy return nothing, while ordinary typing
// still goes in.
class CopyProofField : public TextField {
  public:
    bool canPerformAction(const std::string&) const override { return false; }
};

TEST(TextFieldEditMenuTest, RefusedActionsNeitherPasteNorCopy) {
    test::Environment environment;
    auto field = std::make_shared<CopyProofField>();
    field->userInsertText("typed");

    EXPECT_FALSE(field->userPaste("pasted"));
    EXPECT_EQ(field->text(), "typed");
    EXPECT_EQ(field->userCopy(), std::nullopt);
}

}  // namespace
}  // namespace ui
