#pragma once

#include "engine/Component.h"
#include "engine/anim/Animation.h"

#include <array>
#include <string_view>

namespace quadlo::engine {
class Node;
}
namespace quadlo::engine::ui {
class Image;
class Label;
} // namespace quadlo::engine::ui
namespace quadlo::view {
class EmojiDB;
}

namespace quadlo::ui {

// One speech bubble of the quick chat: a phrase or an emoji. It shows its message at its first
// frame and removes itself when its animation calls OnAnimationEnd. Main thread only.
class UIChatMessage : public engine::ClonableComponent<UIChatMessage>, public engine::anim::IAnimationEventHandler {
public:
    static constexpr std::array<std::string_view, 9> MsgStrings = {
        "Hey there",  "Nice move", "Well played", "You're good", "Oops", "Unlucky", "I want to play again",
        "I gotta go", "Bye"};

    void Init(const view::EmojiDB& emojis) { EmojiDB = &emojis; }
    void Start() override;
    bool HandleAnimationEvent(const engine::anim::AnimationEvent& event) override;

    void SetType(int msgType) { _msgType = msgType; }
    int Type() const { return _msgType; }
    // Shows the phrase or the emoji of the message type. A phrase type the table does not
    // hold shows nothing (a peer can send any number).
    void UpdateType();
    void OnAnimationEnd();

    engine::ui::Label* Text = nullptr; // configured
    engine::Node* Emoji = nullptr;
    engine::ui::Image* EmojiImage = nullptr;
    const view::EmojiDB* EmojiDB = nullptr;

private:
    int _msgType = 0;
};

} // namespace quadlo::ui
