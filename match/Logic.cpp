/*
 * Answers rule questions by writing the board as JSON text and passing it to the rules library.
 * The heights and the computer's column come back as plain numbers, while the game-over answer is
 * text that has to be decoded.
 */
#include "match/Logic.h"

#include "core/Log.h"
#include "match/Models.h"
#include "platform/RulesLibrary.h"

#include <nlohmann/json.hpp>

namespace quadlo::match {

Logic::Logic(const platform::RulesLibrary& library, const model::Moves& moves, const model::StageInfo& stageInfo)
    : _library(library), _moves(moves), _stageInfo(stageInfo)
{}

std::string Logic::FieldState(const model::Moves& moves, const model::StageInfo& stageInfo)
{
    std::string data = "{\"field\":{\"height\":" + std::to_string(stageInfo.Height) +
        ",\"width\":" + std::to_string(stageInfo.Columns) + ",\"wrap\":" + (stageInfo.WrapAround ? "true" : "false") +
        "},\"moves\":[";
    // Keeps commas between moves only, so an empty board ends in "moves":[] and stays valid JSON.
    bool first = true;
    for (const core::Move& move : moves.CurrentMoves()) {
        if (!first)
            data += ',';
        first = false;
        data += "{\"player\":" + std::to_string(move.player) + ",\"column\":" + std::to_string(move.column) + "}";
    }
    data += "]}";
    return data;
}

int Logic::GetNextHeightInColumn(int column)
{
    return _library.PutHeight(column, FieldState(_moves, _stageInfo));
}

int Logic::GetRandomMove()
{
    return _library.GetAiMove(1, 0, FieldState(_moves, _stageInfo));
}

GameOverInfo Logic::IsGameOver()
{
    const std::string text = _library.IsOver(FieldState(_moves, _stageInfo));
    // With exceptions off, malformed text gives a discarded value that is not an object, so it
    // skips the warning and is reported by the decoding below.
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_object() && json.contains("error"))
        core::log::Warning("rules refused the board: " + json["error"].dump());
    auto decoded = wire::Decode<GameOverInfo>(text);
    if (!decoded) {
        core::log::Error("rules answered an unreadable game-over record: " + decoded.error);
        return {};
    }
    return decoded.value;
}

} // namespace quadlo::match
