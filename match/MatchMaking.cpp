#include "match/MatchMaking.h"

#include "core/Log.h"
#include "engine/Time.h"

namespace quadlo::match {

void MatchMaking::StartMatching()
{
    _timeStart = _time.Now();
    _active = true;
    core::log::Info("matchmaking: started (no server client yet to ask for an opponent)");
}

void MatchMaking::EndMatchMaking()
{
    _active = false;
    core::log::Info("matchmaking: ended");
}

} // namespace quadlo::match
