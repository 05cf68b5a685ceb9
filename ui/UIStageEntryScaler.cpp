/*
 * Turns the carousel's fractional position into one card's scale and into the pictures and opacity
 * of two backgrounds. Cards with different indices test ranges of the position that don't overlap,
 * so no two of them write the same background in one frame.
 */
#include "ui/UIStageEntryScaler.h"

#include "engine/Node.h"
#include "engine/ui/Image.h"
#include "ui/UISnapHorizontal.h"
#include "view/StageDB.h"

#include <glm/common.hpp>

#include <cmath>

namespace quadlo::ui {
namespace {

constexpr float AlphaTolerance = 0.001f;

} // namespace

void UIStageEntryScaler::Init(const view::StageDB& stages)
{
    const auto& list = stages.Stages();
    // An index outside the catalogue is passed on as the stage id itself.
    const int id =
        index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(index)].stageId : index;
    _myBgSprite = {stages.GetBGSprite(id)};
}

void UIStageEntryScaler::Update(const engine::Time&)
{
    if (!snapper)
        return;
    const float p = snapper->IndexReal();
    const auto at = static_cast<float>(index);
    if (BgBase && at <= p && p < at + 1 && !(BgBase->Picture() == _myBgSprite))
        BgBase->SetPicture(_myBgSprite);
    if (BgNext && at - 1 < p && p < at) {
        if (!(BgNext->Picture() == _myBgSprite))
            BgNext->SetPicture(_myBgSprite);
        // At position 1.25 the card with index 2 gets 1.25 - 1 = 0.25, while card 1 owns the base.
        const float alpha = p - (at - 1);
        if (std::abs(BgNext->Color().a - alpha) > AlphaTolerance)
            BgNext->SetColor({1.0f, 1.0f, 1.0f, alpha});
    }
    diff = at - p;
    engine::Node& node = GetNode();
    if (std::abs(diff) < 1) {
        // With minScale 0.8, a card half a step away gets 0.9.
        const float scale = glm::mix(1.0f, minScale, std::abs(diff));
        node.SetLocalScale({scale, scale, 1.0f});
    } else if (node.LocalScale().x > minScale) {
        node.SetLocalScale({minScale, minScale, 1.0f});
    }
}

} // namespace quadlo::ui
