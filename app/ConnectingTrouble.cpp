/*
 * Shows or hides the trouble line, touching the node only when its active state must change.
 */
#include "app/ConnectingTrouble.h"

#include "backend/Login.h"
#include "engine/Node.h"

namespace quadlo::app {

void ConnectingTrouble::Tick(double)
{
    const bool trouble = _login.UnreachedAttempts() > 0;
    if (_line && _line->ActiveSelf() != trouble)
        _line->SetActive(trouble);
}

} // namespace quadlo::app
