// Outside input (server answers, pushes, request targets) must never crash a reader: every
// mutation of a valid text either decodes or gives an error message.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "protocol/Wire.h"

namespace quadlo::wire {
namespace {

// Applies one to four random edits and returns the result. All choices come from the caller's
// generator, so a fixed seed repeats the same run with the same standard library.
std::string Mutate(std::string text, std::mt19937& random)
{
    static const std::string alphabet = "{}[]\":,0123456789-.eE+ tfnrul\\/%?&=#a\x00\xff";
    std::uniform_int_distribution<int> kind(0, 3);
    int edits = 1 + static_cast<int>(random() % 4);
    // Stops early once the text is empty, since the modulo by its size below would divide by zero.
    for (int i = 0; i < edits && !text.empty(); ++i) {
        std::size_t at = random() % text.size();
        char c = alphabet[random() % alphabet.size()];
        switch (kind(random)) {
        case 0: text[at] = c; break;
        case 1: text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), c); break;
        // Asks for one to three characters; erase stops at the end of the text, so a position near
        // the end is fine.
        case 2: text.erase(at, 1 + random() % 3); break;
        default: text.resize(at); break;
        }
    }
    return text;
}

TEST(Robustness, MutatedBodiesDecodeOrExplainWhy)
{
    const std::string seeds[] = {
        Encode(GameInfo{.gameid = "g", .moves = {{0, 3}, {1, 4}}, .fee = 100}),
        Encode(Profile{.userId = "u", .friends = {{"a", "b"}}, .cubes = {{0, 1}}}),
        Encode(FriendConnections{{{.id1 = "a", .id2 = "b", .challenge = {.initiatorId = "a", .active = true}}}}),
        Encode(PubSubEvent{3, 2.5f, "u"}),
        Encode(LoggingRequest{{{"e", {{"k", "v"}}}}}),
    };
    std::mt19937 random(20240611);
    for (int round = 0; round < 3000; ++round) {
        // Five seeds over 3000 rounds give each one 600 mutations.
        const auto& seed = seeds[round % std::size(seeds)];
        auto text = Mutate(seed, random);
        // Ok and an empty error must go together. Each text goes to all six readers, so most of
        // them also see a body meant for another type.
        auto check = [&](auto decoded) { EXPECT_EQ(decoded.Ok(), decoded.error.empty()) << text; };
        check(Decode<GameInfo>(text));
        check(Decode<Profile>(text));
        check(Decode<FriendConnections>(text));
        check(Decode<PubSubEvent>(text));
        check(Decode<LoggingRequest>(text));
        check(DecodeServerTime(text));
    }
}

TEST(Robustness, MutatedTargetsMatchOrNot)
{
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round) {
        const auto& route = Routes()[round % Routes().size()];
        std::vector<std::string> args;
        // Builds one argument per placeholder: a pattern with two gets "a1" and "a2".
        for (char c : route.pattern) {
            if (c == '{')
                args.push_back("a" + std::to_string(args.size() + 1));
        }
        auto target = Mutate(FormatPath(route.endpoint, args), random);
        auto match = MatchRoute(target);
        if (match) {
            // Arguments are numbered from 1. The results are ignored; the calls only have to
            // return on damaged values.
            for (int n = 1; n <= static_cast<int>(match->args.size()); ++n) {
                match->IntArg(n);
                match->FloatArg(n);
            }
        }
        // Runs on unmatched targets as well, since redaction has to cope with those too.
        auto redacted = RedactTarget(target);
        if (match && match->route->secretArg) {
            auto again = MatchRoute(redacted);
            // The redacted text must still match a route, with "***" standing where the secret
            // was.
            ASSERT_TRUE(again) << target << " redacted to " << redacted;
            EXPECT_EQ(again->Arg(match->route->secretArg), "***") << target;
        }
    }
}

} // namespace
} // namespace quadlo::wire
