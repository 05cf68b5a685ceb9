/*
 * Copies the camera tuning into the match's camera model, at Init and again in each Update.
 */
#include "view/CamSettings.h"

#include "match/Models.h"

namespace quadlo::view {

void CamSettings::Init(match::model::Cam& cam)
{
    _cam = &cam;
    _cam->WrapAround = WrapAround;
    CopyRates();
}

void CamSettings::Update(const engine::Time&)
{
    if (_cam)
        CopyRates();
}

void CamSettings::CopyRates()
{
    // These fields are the source: a rate changed directly in the model is set back at the next
    // Update.
    if (_cam->KeyMoveRate != KeyRate)
        _cam->KeyMoveRate = KeyRate;
    if (_cam->TouchMoveRate != TouchMoveRate)
        _cam->TouchMoveRate = TouchMoveRate;
    if (_cam->SwipeFactor != SwipeFactor)
        _cam->SwipeFactor = SwipeFactor;
    if (_cam->VelocityDamping != VelocityDamping)
        _cam->VelocityDamping = VelocityDamping;
}

} // namespace quadlo::view
