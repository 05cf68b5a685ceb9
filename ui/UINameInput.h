#pragma once

#include "engine/Component.h"

#include <glm/vec4.hpp>

#include <string_view>

namespace quadlo::engine::ui {
class Label;
}

namespace quadlo::ui {

// The nickname rule shared by every screen where a player names himself, and the field's
// colour that says whether the text typed so far would be taken. Main thread only.
class UINameInput : public engine::ClonableComponent<UINameInput> {
public:
    // The server's rule (wire::CleanNickname): 3 to 20 code points once the white space around
    // is trimmed, at least 3 of them visible, no control or direction characters, well-formed
    // UTF-8. The name is still sent as typed.
    static bool IsValidNickname(std::string_view s);

    // Wired to the nickname field: NormalColor for a valid text, InvalidColor otherwise.
    void OnChange(std::string_view text);

    engine::ui::Label* InputText = nullptr;
    glm::vec4 InvalidColor{0.95f, 0.35f, 0.3f, 1.0f};
    glm::vec4 NormalColor{1.0f, 1.0f, 1.0f, 1.0f};
};

} // namespace quadlo::ui
