#pragma once

#include "match/ILogic.h"

#include <string>

namespace quadlo::platform {
class RulesLibrary;
}

namespace quadlo::match {

namespace model {
class Moves;
struct StageInfo;
} // namespace model

// The rules library asked about the current board, rebuilt from Moves and StageInfo on every
// call so it can never judge a stale copy. Main thread.
class Logic : public ILogic {
public:
    Logic(const platform::RulesLibrary& library, const model::Moves& moves, const model::StageInfo& stageInfo);

    int GetNextHeightInColumn(int column) override;
    int GetRandomMove() override;
    // A board the library refuses is logged and reads as not over.
    GameOverInfo IsGameOver() override;

    // The library's input: {"field":{"height":H,"width":W,"wrap":false},"moves":[{"player":0,"column":3},...]}
    // without white space, keys in this order.
    static std::string FieldState(const model::Moves& moves, const model::StageInfo& stageInfo);

private:
    const platform::RulesLibrary& _library;
    const model::Moves& _moves;
    const model::StageInfo& _stageInfo;
};

} // namespace quadlo::match
