/*
 * Brings a game from the menu into a match against an opponent that the test controls, pairing the
 * two through the match search.
 */
#pragma once

#include "app/states/StateMenu.h"
#include "engine/Task.h"
#include "match/MatchMaking.h"
#include "match/Models.h"
#include "tests/harness/GameUi.h"
#include "tests/match/OnlineMatchFixture.h"

#include <gtest/gtest.h>

namespace quadlo::ui::testing {

// From the menu into a running match on stage 0 against `rival`, with the match's record there.
inline engine::Task IntoMatch(harness::GameUi& game, match::testing::Opponent& rival)
{
    co_await game.UntilState(core::GameState::Menu);
    game.Get<app::StateMenu>().OnStageClick(0, "");
    co_await game.ui.Until([&] { return game.Get<match::MatchMaking>().IsPolling(); }, "the search");
    // The rival polls only once the game is searching, so its answer must not be empty. The game
    // is then given one poll interval to learn of the match by its own next poll.
    EXPECT_FALSE(rival.Poll().empty());
    co_await game.ui.Seconds(match::MatchMaking::PollIntervalSeconds);
    co_await game.UntilState(core::GameState::InGame);
    auto& serverGame = game.SceneGet<match::model::ServerGameInfo>();
    co_await game.ui.Until([&] { return !serverGame.GameInfo.gameid.empty(); }, "the match's record");
}

} // namespace quadlo::ui::testing
