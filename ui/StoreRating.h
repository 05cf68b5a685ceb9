#pragma once

namespace quadlo::core {
class SignalBus;
}

namespace quadlo::ui {

// Takes the requests to rate the game (raised after a match that was not lost). The desktop has
// no store to rate the game in, so a request is only logged. Application-wide; main thread only.
class StoreRating {
public:
    explicit StoreRating(core::SignalBus& bus);
    ~StoreRating();
    StoreRating(const StoreRating&) = delete;
    StoreRating& operator=(const StoreRating&) = delete;

private:
    core::SignalBus& _bus;
};

} // namespace quadlo::ui
