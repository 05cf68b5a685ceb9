/*
 * Exercises a text field through the event system: a tap or Focus gives it the focus, typed text
 * and keys then go to it, and Enter or a press elsewhere ends the editing. The fixture gives the
 * field a label for its text and a hint for when it is empty, and writes its three callbacks to
 * one log, so that their order can be checked. Further tests cover the marking of taken keys, the
 * filtering of typed text and the password display.
 */
#include "engine/ui/InputField.h"

#include "engine/ui/Label.h"
#include "tests/engine/UiFixture.h"

#include <vector>

namespace quadlo::engine::ui {
namespace {

class InputFieldTest : public UiFixture {
protected:
    InputFieldTest()
    {
        shown.AddComponent<Label>();
        field.SetTextLabel(&shown);
        field.SetPlaceholder(&hint);
        field.OnValueChanged().AddListener([this](const std::string& t) { log.push_back("changed " + t); });
        field.OnSubmit().AddListener([this](const std::string& t) { log.push_back("submit " + t); });
        field.OnEndEdit().AddListener([this](const std::string& t) { log.push_back("end " + t); });
    }
    void Type(std::string_view text)
    {
        for (const TextInput& part : TextInput::Split(text))
            events.Dispatch(part);
    }
    // Sends only the key going down. A test that needs the release has to dispatch it itself.
    void Press(Key key) { events.Dispatch(KeyInput{key, true}); }

    // The field at screen (0..200, 0..50), another box above it.
    Node& node = Box(canvasNode, "Nick", {0, 0}, {400, 100});
    Node& shown = Box(node, "Text", {0, 0}, {400, 100});
    Node& hint = Box(node, "Hint", {0, 0}, {400, 100});
    Node& elsewhere = Box(canvasNode, "Elsewhere", {0, 500}, {400, 100});
    InputField& field = node.AddComponent<InputField>();
    std::vector<std::string> log;
};

TEST_F(InputFieldTest, APressFocusesItTypingFillsItAndEnterSubmits)
{
    Type("ignored"); // not focused yet
    Tap(100, 25);
    ASSERT_TRUE(field.IsFocused());
    EXPECT_TRUE(events.IsTextInputActive());
    Type("Ann");
    Press(Key::Backspace);
    Type("na");
    Press(Key::Enter);
    EXPECT_EQ(field.Text(), "Anna");
    EXPECT_FALSE(field.IsFocused());
    EXPECT_FALSE(events.IsTextInputActive());
    // Each typed piece and the backspace report one change with the whole new text. Enter reports
    // the submit before the end, and the text typed before the focus leaves no line.
    EXPECT_EQ(log, (std::vector<std::string>{"changed Ann", "changed An", "changed Anna", "submit Anna", "end Anna"}));
    EXPECT_EQ(shown.GetComponent<Label>()->Text(), "Anna");
    EXPECT_FALSE(hint.ActiveSelf());
}

TEST_F(InputFieldTest, APressElsewhereEndsTheEditingWithoutSubmitting)
{
    field.Focus();
    Type("Bo");
    Tap(100, 275);
    EXPECT_FALSE(field.IsFocused());
    // The press elsewhere keeps the text and reports the end, but no submit.
    EXPECT_EQ(log, (std::vector<std::string>{"changed Bo", "end Bo"}));
    field.Focus();
    Tap(100, 25); // a press on the field itself keeps it
    EXPECT_TRUE(field.IsFocused());
}

TEST_F(InputFieldTest, TheKeysAFocusedFieldTakesAreMarkedTakenForTheRestOfTheFrame)
{
    Keyboard& keys = events.Keys();
    field.Focus();
    Press(Key::Enter); // ends the editing: the field is no longer focused after it
    ASSERT_FALSE(field.IsFocused());
    // WentDown stays true for a key the field has used, so code that reacts to Enter must ask
    // TakenByText as well.
    EXPECT_TRUE(keys.WentDown(Key::Enter));
    EXPECT_TRUE(keys.TakenByText(Key::Enter)) << "the Enter that ended the edit is the field's";
    events.Dispatch(KeyInput{Key::Enter, false});
    Press(Key::Space);
    EXPECT_FALSE(keys.TakenByText(Key::Space)) << "no field had the focus";
    Frame();
    EXPECT_FALSE(keys.TakenByText(Key::Enter)) << "a new frame starts clean";
}

TEST_F(InputFieldTest, KeepsToItsLimitAndContentTypeCountingCodePoints)
{
    struct Case {
        ContentType type;
        int limit;
        const char* typed;
        const char* text;
    };
    // A limit of 0 means no limit. The first case keeps five code points, which are six bytes
    // because of the ü. An integer takes a minus only at its start, so "-1a2-3" becomes "-123".
    const Case cases[] = {
        {ContentType::Standard, 5, "J\xC3\xBCrgen!", "J\xC3\xBCrge"}, // ü is one character
        {ContentType::Standard, 0, "tab\there\n", "tabhere"}, // control characters dropped
        {ContentType::Integer, 0, "-1a2-3", "-123"},
        {ContentType::Alphanumeric, 4, "a b_c1d", "abc1"},
        // Bytes that are not text never reach the field, which is saved and sent as JSON.
        {ContentType::Standard, 0,
         "a\xFF"
         "b\xC3",
         "ab"},
        {ContentType::Standard, 0,
         "a\xED\xA0\x80"
         "b",
         "ab"}, // a lone surrogate
        {ContentType::Standard, 0,
         "\xF7\xBF\xBF\xBF"
         "z",
         "z"}, // past U+10FFFF
    };
    for (const Case& c : cases) {
        // Starts each case from an empty field, so no text from the case before counts towards the
        // limit.
        field.SetTextWithoutNotify("");
        field.SetContentType(c.type);
        field.SetCharacterLimit(c.limit);
        field.Focus();
        Type(c.typed);
        EXPECT_EQ(field.Text(), c.text) << c.typed;
    }
    field.SetContentType(ContentType::Standard);
    field.SetCharacterLimit(0);
    field.SetTextWithoutNotify("J\xC3\xBCr");
    // The loop left the field focused, so these keys reach it. The first removes the r and the
    // second both bytes of the ü.
    Press(Key::Backspace);
    Press(Key::Backspace);
    EXPECT_EQ(field.Text(), "J");
}

TEST_F(InputFieldTest, APasswordShowsStarsAndAnEmptyFieldShowsItsHint)
{
    field.SetContentType(ContentType::Password);
    field.SetText("s\xC3\xA9"
                  "cret");
    // One star for each code point: the text has seven bytes but six characters.
    EXPECT_EQ(shown.GetComponent<Label>()->Text(), "******");
    EXPECT_FALSE(hint.ActiveSelf());
    field.SetText("");
    EXPECT_TRUE(hint.ActiveSelf());
    // A field that is not interactable ignores the tap that would otherwise focus it.
    field.SetInteractable(false);
    Tap(100, 25);
    EXPECT_FALSE(field.IsFocused());
}

} // namespace
} // namespace quadlo::engine::ui
