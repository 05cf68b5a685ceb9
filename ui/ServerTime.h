#pragma once

#include "match/IServerClockOffset.h"
#include "match/WallClock.h"

#include <cmath>
#include <cstdint>

namespace quadlo::ui {

// Now on the server's clock, in nanoseconds: the device's wall clock moved by the offset the
// time sync measured (none: the device's own). Server stamps are compared with this.
inline std::int64_t ServerNanoseconds(const match::WallClock& clock, const match::IServerClockOffset* offset)
{
    const double ahead = offset ? offset->OffsetToServer() : 0.0;
    return clock.Nanoseconds() + static_cast<std::int64_t>(std::llround(ahead * 1e9));
}

} // namespace quadlo::ui
