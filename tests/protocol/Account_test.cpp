/*
 * Pins the JSON text of the profile, session, purchase, advert reward, push, logging and social
 * login records. Records go with a literal text to ExpectGolden, which encodes the record,
 * compares the text exactly, then decodes that text and compares the result with the record. Key
 * spelling, key order and member order are therefore fixed together. One further case decodes a
 * text on its own to show that key matching is case-sensitive.
 */
#include "protocol/Account.h"

#include <gtest/gtest.h>

#include "Golden.h"

namespace quadlo::wire {
namespace {

TEST(Profile, MatchesItsWireText)
{
    Profile profile;
    profile.userId = "AAA111BBB";
    profile.secretId = "";
    profile.gameId = "g-17";
    profile.socialLogins = {"gc-1", "gs-2"};
    // The values are assigned by position, so swapping two members of the same type would move
    // them under each other's keys. Both averages, 4.5 and 11.25, are exact in binary.
    profile.info = {"Ann", 7, 1200, "DE", 3, 1700000000000000000, 40, 22, true, 3, 380, 4.5f, 11.25f};
    profile.friends = {{"CCC222DDD", "EEE333FFF"}};
    profile.priv = {{1850, 1699999999000000000}};
    profile.cubes = {{0, 1, 3}};
    testing::ExpectGolden(
        profile,
        R"({"userId":"AAA111BBB","secretId":"","gameId":"g-17",)"
        R"("socialLogins":{"gameCenterId":"gc-1","googleSignInId":"gs-2"},)"
        R"("info":{"nick":"Ann","level":7,"goldWon":1200,"country":"DE","cubeid":3,"lastlogin":1700000000000000000,)"
        R"("games":40,"gamesWon":22,"lastWon":true,"streak":3,"cubesPlaced":380,"timePerMoveAvg":4.5,"cubesPerWinAvg":11.25},)"
        R"("friends":{"entries":["CCC222DDD","EEE333FFF"]},)"
        R"("priv":{"resources":{"gold":1850,"lastfreetime":1699999999000000000}},)"
        R"("cubes":{"inventory":[0,1,3]}})");
}

TEST(SessionRecords, MatchTheirWireTexts)
{
    testing::ExpectGolden(RegisterResponse{"AAA111BBB", "s3cr-et_", {"tok-1"}},
                          R"({"uniqueUserId":"AAA111BBB","secretId":"s3cr-et_","session":{"token":"tok-1"}})");
    testing::ExpectGolden(SessionResponse{"tok-2"}, R"({"token":"tok-2"})");
    testing::ExpectGolden(Resources{3000, 42}, R"({"gold":3000,"lastfreetime":42})");
}

TEST(RequestRecords, MatchTheirWireTexts)
{
    testing::ExpectGolden(
        PurchasedRequest{"google", 5000, "gold_5000", "GPA.1", "rcpt", "t-9"},
        R"({"platform":"google","amount":5000,"id":"gold_5000","storeId":"GPA.1","receipt":"rcpt","tId":"t-9"})");
    testing::ExpectGolden(AdRewardRequest{"shop", 50}, R"({"name":"shop","amount":50})");
    testing::ExpectGolden(PushID{"fcm-token", "android"}, R"({"id":"fcm-token","platform":"android"})");
    // The second message has no variables and must still write "vars":[] rather than drop the key.
    // Variables travel as a list of k/v objects, in the order given.
    testing::ExpectGolden(LoggingRequest{{{"state-change", {{"from", "Menu"}, {"to", "Game"}}}, {"app-init", {}}}},
                          R"({"msgs":[{"msg":"state-change","vars":[{"k":"from","v":"Menu"},{"k":"to","v":"Game"}]},)"
                          R"({"msg":"app-init","vars":[]}]})");
}

TEST(SocialLoginRequest, SpellsGameCenterDifferentlyFromSocialLogins)
{
    testing::ExpectGolden(SocialLoginRequest{"gc-1", "gs-2"}, R"({"gamecenterId":"gc-1","googleSignInId":"gs-2"})");
    testing::ExpectGolden(SocialLogins{"gc-1", "gs-2"}, R"({"gameCenterId":"gc-1","googleSignInId":"gs-2"})");
    // The key differs from the expected one only in a lower-case c. It counts as unknown and is
    // ignored, so decoding succeeds and the member stays empty.
    auto crossed = Decode<SocialLogins>(R"({"gamecenterId":"gc-1"})");
    ASSERT_TRUE(crossed.Ok());
    EXPECT_EQ(crossed.value.gameCenterId, "");
}

} // namespace
} // namespace quadlo::wire
