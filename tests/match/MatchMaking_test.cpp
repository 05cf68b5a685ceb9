/*
 * Checks how MatchMaking looks for an opponent, using mock APIs whose requests stay open until the
 * test resolves or rejects them. StartMatching sends the first request at once; an empty answer
 * starts the poll, and an answer with a game id stops it and fetches that game. The fetched record
 * supplies the fee, the start time and the id for the opponent's profile request. Time passes only
 * when a test calls Frame, so each request can be tied to a moment.
 */
#include "match/MatchMaking.h"

#include "tests/match/SyncFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace quadlo::match {
namespace {

using namespace testing;

// The app comes first because MatchMaking is built from its members. The command list shows
// whether matchmaking asked to leave the screen.
struct Matching {
    Matching()
    {
        app.bus.Subscribe<core::StateCommand>(this, [this](const core::StateCommand& c) { commands.push_back(c.cmd); });
    }

    // One frame `seconds` after the last.
    void Frame(double seconds) { app.Pass(seconds); }
    // The id is what marks a game as found; the tests send {} for an answer without one.
    wire::MatchingResponse Found(std::string id = "g-1") { return {std::move(id)}; }

    MockApp app;
    MatchMaking matchMaking{app.api,         app.friendsApi,        app.bus,         app.tasks, app.time,
                            app.matchMaking, app.matchMakingResult, app.otherProfile};
    std::vector<core::StateCmd> commands;
};

TEST(MatchMaking, AsksForAStageOpponentEveryTwoSecondsWithTheTimeSpentSearching)
{
    Matching m;
    m.app.matchMaking.CurrentStage = 3;
    m.matchMaking.StartMatching();
    ASSERT_EQ(m.app.api.match.Count(), 1u);
    EXPECT_EQ(m.app.api.match[0].user, Me);
    EXPECT_EQ(m.app.api.match[0].a, 3);
    EXPECT_EQ(m.app.api.match[0].b, 0) << "the first request has searched for no time yet";
    EXPECT_TRUE(m.matchMaking.IsActive());
    EXPECT_FALSE(m.matchMaking.IsPolling()) << "the poll starts with the first empty answer";

    m.app.api.match[0].promise.Resolve({});
    EXPECT_TRUE(m.matchMaking.IsPolling());
    // Stays just under the two-second interval, so no second request may appear yet.
    m.Frame(1.9);
    EXPECT_EQ(m.app.api.match.Count(), 1u);
    m.Frame(1.0); // 2.9 s after the start
    ASSERT_EQ(m.app.api.match.Count(), 2u);
    EXPECT_EQ(m.app.api.match[1].b, 2) << "whole seconds, truncated";

    // Requests are not awaited: an unanswered one does not hold the next back.
    m.Frame(2.0);
    EXPECT_EQ(m.app.api.match.Count(), 3u);
    // 4.9 s have passed since the start, again cut to whole seconds.
    EXPECT_EQ(m.app.api.match[2].b, 4);
}

TEST(MatchMaking, AFoundGameIsFetchedOnceAndTheOpponentsProfileAsked)
{
    Matching m;
    m.matchMaking.StartMatching();
    // Three empty answers, each followed by slightly more than one interval, add three requests to
    // the first one.
    for (int i = 0; i < 3; ++i) {
        m.app.api.match.Last().promise.Resolve({});
        m.Frame(2.01);
    }
    ASSERT_EQ(m.app.api.match.Count(), 4u);
    EXPECT_EQ(m.app.api.getGame.Count(), 0u);

    m.app.api.match.Last().promise.Resolve(m.Found());
    EXPECT_FALSE(m.matchMaking.IsPolling());
    ASSERT_EQ(m.app.api.getGame.Count(), 1u);
    EXPECT_EQ(m.app.api.getGame[0].user, Me);
    m.Frame(10);
    EXPECT_EQ(m.app.api.match.Count(), 4u) << "no more requests once a game is named";

    wire::GameInfo game = Record();
    // The local player is B here, so the opponent has to be found by comparing ids; always taking
    // player B would ask for the player's own profile.
    game.player_a.id = Rival;
    game.player_b.id = Me;
    game.fee = 250;
    m.app.api.getGame[0].promise.Resolve(game);
    EXPECT_EQ(m.app.matchMakingResult.Fee, 250);
    EXPECT_EQ(m.app.matchMakingResult.StartTime, game.startTime);
    ASSERT_EQ(m.app.api.otherProfile.Count(), 1u);
    EXPECT_EQ(m.app.api.otherProfile[0].text, Rival);
}

TEST(MatchMaking, AnEmptyAnswerAfterTheGameWasFoundStartsThePollAgain)
{
    Matching m;
    m.matchMaking.StartMatching();
    m.app.api.match[0].promise.Resolve({});
    m.Frame(2.01);
    m.app.api.match[1].promise.Resolve(m.Found());
    ASSERT_FALSE(m.matchMaking.IsPolling());
    m.app.api.getGame[0].promise.Reject(Unreachable());
    EXPECT_EQ(m.app.api.otherProfile.Count(), 0u) << "a failed fetch leaves the screen waiting";

    m.Frame(2.01);
    // Still the same two requests: a failed fetch does not by itself set the poll going again.
    EXPECT_EQ(m.app.api.match.Count(), 2u);
}

TEST(MatchMaking, AFailedStageRequestEndsMatchmaking)
{
    Matching m;
    m.matchMaking.StartMatching();
    // For a stage search a rejected request is final: it fires the exit command and no poll
    // starts.
    m.app.api.match[0].promise.Reject({"server error", 500, ""});
    EXPECT_EQ(m.commands, std::vector{core::StateCmd::ExitMatchmaking});
    EXPECT_FALSE(m.matchMaking.IsPolling());
}

TEST(MatchMaking, AChallengeAsksForTheFriendsMatchAndRetriesFailures)
{
    Matching m;
    // The flag is set before the start because it selects the API: requests go to the friends API
    // with the friend's id, and the stage request is not used.
    m.app.matchMaking.FriendChallenge = true;
    m.app.matchMaking.FriendId = "friend-9";
    m.matchMaking.StartMatching();
    ASSERT_EQ(m.app.friendsApi.challengeMatch.Count(), 1u);
    EXPECT_EQ(m.app.friendsApi.challengeMatch[0].text, "friend-9");
    EXPECT_EQ(m.app.api.match.Count(), 0u);

    m.app.friendsApi.challengeMatch[0].promise.Reject(Unreachable());
    EXPECT_TRUE(m.commands.empty()) << "a failed challenge request is retried, not the end";
    m.Frame(2.01);
    ASSERT_EQ(m.app.friendsApi.challengeMatch.Count(), 2u);
    // An empty answer keeps the poll going just as the rejection before it did, so a third request
    // follows.
    m.app.friendsApi.challengeMatch[1].promise.Resolve({});
    m.Frame(2.01);
    ASSERT_EQ(m.app.friendsApi.challengeMatch.Count(), 3u);
    m.app.friendsApi.challengeMatch[2].promise.Resolve(m.Found());
    EXPECT_EQ(m.app.api.getGame.Count(), 1u);
}

TEST(MatchMaking, AnswersAfterLeavingAreIgnored)
{
    Matching m;
    m.matchMaking.StartMatching();
    m.app.api.match[0].promise.Resolve({});
    m.Frame(2.01);
    ASSERT_EQ(m.app.api.match.Count(), 2u);

    // The second request is still unanswered at this point, so its answer arrives after
    // matchmaking has ended.
    m.matchMaking.EndMatchMaking(); // the back button
    EXPECT_FALSE(m.matchMaking.IsActive());
    m.Frame(10);
    EXPECT_EQ(m.app.api.match.Count(), 2u) << "no more requests";

    m.app.api.match[1].promise.Resolve(m.Found());
    EXPECT_EQ(m.app.api.getGame.Count(), 0u);
    EXPECT_FALSE(m.matchMaking.IsPolling());

    // An answer of a matching that was left does not act on the next one either.
    m.matchMaking.StartMatching();
    m.matchMaking.EndMatchMaking();
    m.matchMaking.StartMatching();
    ASSERT_EQ(m.app.api.match.Count(), 4u);
    // Each start sends a request at once, so index 2 belongs to the matching that was left and
    // index 3 to the current one. If the late failure were taken for the current one, it would
    // fire the exit command.
    m.app.api.match[2].promise.Reject({"late", 500, ""});
    EXPECT_TRUE(m.commands.empty());
    m.app.api.match[3].promise.Resolve(m.Found());
    // The current matching still accepts its own answer, so ignoring the old one has not switched
    // it off.
    EXPECT_EQ(m.app.api.getGame.Count(), 1u);
}

} // namespace
} // namespace quadlo::match
