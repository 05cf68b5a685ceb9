/*
 * Types four names into the tutorial's name field in a running game and checks that the model, the
 * field and the drawn text agree once editing ends. The test goes straight to Tutorial5 after
 * scene 2, and the cases share one field and one model.
 */
#include "tutorial/UITutorialNameInput.h"

#include "engine/Node.h"
#include "engine/ui/Input.h"
#include "engine/ui/InputField.h"
#include "tests/tutorial/TutorialFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace quadlo::tutorial {
namespace {

using engine::Task;
using testing::Tutorial;

TEST(UITutorialNameInput, AnInvalidNameIsEmptiedAndAValidOneKeptAsTyped)
{
    Tutorial t;
    t.ui.Run([&]() -> Task {
        co_await t.UntilScene(2);
        t.game.Load("Tutorial5");
        co_await t.PlayScene(5);
        co_await t.ui.UntilShown("NameInput");
        co_await t.ui.Frames(1);
        auto& field = *t.ui.Find("NameInput").GetComponent<engine::ui::InputField>();
        EXPECT_TRUE(field.IsFocused()) << "the field takes the keyboard when it shows";
        auto& data = t.game.Get<model::TutorialData>();

        struct Case {
            const char* typed;
            bool kept;
        };
        // The blank name follows an accepted one, so a refusal has to reset WasSet and InputName,
        // not merely leave them alone. Surrounding spaces survive: " abc " is kept with both of
        // them.
        for (const Case c : {Case{"ab", false}, Case{" abc ", true}, Case{"   ", false}, Case{"Zoë", true}}) {
            SCOPED_TRACE(c.typed);
            field.SetTextWithoutNotify("");
            co_await t.ui.Type("NameInput", c.typed);
            co_await t.ui.Press(engine::ui::Key::Enter); // editing ends
            EXPECT_EQ(data.WasSet, c.kept);
            EXPECT_EQ(data.InputName, c.kept ? c.typed : "");
            EXPECT_EQ(field.Text(), c.kept ? c.typed : "") << "a refused name is emptied for the player to see";
            EXPECT_EQ(t.ui.Text("NameInput/Text"), c.kept ? c.typed : "");
        }
    });
}

} // namespace
} // namespace quadlo::tutorial
