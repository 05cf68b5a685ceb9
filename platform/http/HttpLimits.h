#pragma once

namespace quadlo::platform {

// How long an attempt may take before it fails like a broken connection (no status): a
// stalled peer must not hold a request, and the player waiting on it, forever.
struct HttpLimits {
    double timeoutSeconds = 30; // the whole attempt, connecting included
    // An attempt also fails when it moves fewer than lowSpeedBytesPerSecond for lowSpeedSeconds.
    long lowSpeedBytesPerSecond = 16;
    double lowSpeedSeconds = 15;
};

} // namespace quadlo::platform
