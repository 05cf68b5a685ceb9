#pragma once

#include <cstdint>
#include <string>

namespace quadlo::core {
class SignalBus;
}
namespace quadlo::match {
class WallClock;
}

namespace quadlo::backend {

namespace model {
struct Resources;
}

// Questions about the gold and the free-gold timer, and how gold amounts are written.
// Application-wide; main thread only.
class ResourceController {
public:
    static constexpr std::int64_t FreeGoldClaimDurationSeconds = 14400;

    ResourceController(model::Resources& resources, core::SignalBus& bus, const match::WallClock& clock)
        : _resources(resources), _bus(bus), _clock(clock)
    {}

    // Whole seconds since the last free-gold claim on the wall clock (the server's clock unit).
    std::int64_t SecondsSinceClaim() const;
    // Negative once the claim is due.
    std::int64_t SecondsUntilClaim() const;
    bool CanClaim() const;

    // Takes gold off until the server's next account record says how much there is.
    void ReduceGoldLocal(std::int64_t amount);

    std::string GetGoldAsString() const;
    // "0" for 0, otherwise grouped by thousands with at least two digits: 7 -> "07",
    // 12500 -> "12,500".
    static std::string FormatGold(std::int64_t value);

private:
    model::Resources& _resources;
    core::SignalBus& _bus;
    const match::WallClock& _clock;
};

} // namespace quadlo::backend
