/*
 * Both methods work on a short-lived local generator: Init keeps just the state that a seed
 * produces, and Range continues from it, so nothing here holds a position of its own.
 */
#include "match/RandomController.h"

#include <cstdint>

namespace quadlo::match {

RandomController::RandomController(model::GameRandom& gameRandom) : _gameRandom(gameRandom)
{}

void RandomController::Init(int seed)
{
    _gameRandom.State = engine::Random(static_cast<std::uint32_t>(seed)).GetState();
}

int RandomController::Range(int min, int max)
{
    engine::Random generator;
    generator.SetState(_gameRandom.State);
    int value = generator.Range(min, max);
    _gameRandom.State = generator.GetState();
    return value;
}

} // namespace quadlo::match
