/*
 * Draws the bubble from the stored message number: EmojiStartIndex and above pick a picture,
 * smaller ones a phrase from MsgStrings. SetType only stores, so a change after Start needs a call
 * to UpdateType. The end of the animation destroys the node.
 */
#include "ui/UIChatMessage.h"

#include "core/Log.h"
#include "core/Signals.h"
#include "engine/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "view/EmojiDB.h"

#include <string>

namespace quadlo::ui {

void UIChatMessage::Start()
{
    UpdateType();
}

void UIChatMessage::UpdateType()
{
    if (_msgType >= core::UIChatEvent::EmojiStartIndex) {
        if (EmojiImage && EmojiDB)
            EmojiImage->SetPicture(engine::render::Picture{EmojiDB->Get(_msgType)});
        if (Text)
            Text->GetNode().SetActive(false);
        if (Emoji)
            Emoji->SetActive(true);
        return;
    }
    if (Emoji)
        Emoji->SetActive(false);
    // Nine phrases allow 0 to 8. The test must come before the cast below, which would turn -1
    // into a huge index.
    if (_msgType < 0 || _msgType >= static_cast<int>(MsgStrings.size())) {
        core::log::Warning("chat: no phrase of type " + std::to_string(_msgType));
        if (Text)
            Text->GetNode().SetActive(false);
        return;
    }
    if (Text) {
        Text->SetText(std::string(MsgStrings[static_cast<std::size_t>(_msgType)]));
        Text->GetNode().SetActive(true);
    }
}

bool UIChatMessage::HandleAnimationEvent(const engine::anim::AnimationEvent& event)
{
    if (event.handler != "OnAnimationEnd")
        return false;
    OnAnimationEnd();
    return true;
}

void UIChatMessage::OnAnimationEnd()
{
    GetNode().Destroy();
}

} // namespace quadlo::ui
