#pragma once

#include "match/Models.h"

namespace quadlo::match {

// The only code that touches GameRandom. Every draw restores the generator from the model and
// stores it back, so the same seed and the same draws give the same values on every device,
// whatever else used a random source in between. Main thread.
class RandomController {
public:
    explicit RandomController(model::GameRandom& gameRandom);

    // Restarts the sequence; the seed's 32 bits are taken as unsigned, so -1 and 4294967295
    // start the same sequence.
    void Init(int seed);

    // One integer in [min, max); max <= min gives min and draws nothing.
    int Range(int min, int max);

private:
    model::GameRandom& _gameRandom;
};

} // namespace quadlo::match
