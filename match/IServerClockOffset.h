#pragma once

namespace quadlo::match {

// How far the server's clock is ahead of this device's, in seconds (server minus device);
// 0 until measured. The clock-offset measurement implements it; turn timers read it.
class IServerClockOffset {
public:
    virtual ~IServerClockOffset() = default;

    virtual double OffsetToServer() const = 0;
};

} // namespace quadlo::match
