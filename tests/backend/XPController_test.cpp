#include "backend/XPController.h"

#include "backend/ISocialLogin.h"
#include "backend/Models.h"
#include "core/Signals.h"
#include "protocol/Account.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quadlo::backend {
namespace {

// The platform's sign-in cannot run here; this one counts the attempts.
class MockSocialLogin final : public ISocialLogin {
public:
    void Authenticate() override { ++attempts; }
    std::string GetId() const override { return {}; }
    int attempts = 0;
};

struct XPRig {
    core::SignalBus bus;
    model::Profile profile;
    MockSocialLogin social;
    XPController xp{profile, bus, social};
    std::vector<core::ModelChange::Kind> changes;

    XPRig()
    {
        core::DeclareBaseSignals(bus);
        bus.Subscribe<core::ModelChange>(this, [this](const core::ModelChange& c) { changes.push_back(c.kind); });
    }
};

wire::Profile Record()
{
    wire::Profile data;
    data.userId = "k7q2mx9pa";
    data.info = {.nick = "Ada",
                 .level = 7,
                 .goldWon = 1200,
                 .country = "DE",
                 .cubeid = 4,
                 .lastlogin = 1'700'000'000'000'000'000,
                 .games = 31,
                 .gamesWon = 17,
                 .lastWon = true,
                 .streak = 3,
                 .cubesPlaced = 412,
                 .timePerMoveAvg = 4.5f,
                 .cubesPerWinAvg = 11.25f};
    return data;
}

TEST(XPController, DisplayIdPutsADashAfterEveryThirdCharacter)
{
    const struct {
        const char* id;
        const char* shown;
    } cases[] = {
        {"", ""},
        {"abcde", "abcde"},
        {"abcdef", "abc-def"},
        {"abcdefg", "abc-defg"},
        {"abcdefgh", "abc-def-gh"},
        {"abcdefghi", "abc-def-ghi"},
        // Longer ids never end in a dash nor lose characters.
        {"abcdefghijkl", "abc-def-ghi-jkl"},
        {"abcdefghijklmn", "abc-def-ghi-jkl-mn"},
        {"abcdefghijklmno", "abc-def-ghi-jkl-mno"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XPController::DisplayId(c.id), c.shown) << c.id;
}

TEST(XPController, ApiUpdateFillsTheModelAndAnnouncesIt)
{
    XPRig rig;
    wire::Profile data = Record();
    data.gameId = "g-1";
    data.socialLogins.googleSignInId = "google-1";
    rig.xp.ApiUpdate(data);

    const model::Profile& p = rig.profile;
    EXPECT_EQ(p.UserID, "k7q-2mx-9pa");
    EXPECT_EQ(p.Nick, "Ada");
    EXPECT_EQ(p.Country, "DE");
    EXPECT_EQ(p.GoldWon, 1200);
    EXPECT_EQ(p.GamesPlayed, 31);
    EXPECT_EQ(p.GamesWon, 17);
    EXPECT_EQ(p.WinStreak, 3);
    EXPECT_EQ(p.CubesPlaced, 412);
    EXPECT_EQ(p.LastLogin, 1'700'000'000'000'000'000);
    EXPECT_FLOAT_EQ(p.AvgTimePerMove, 4.5f);
    EXPECT_FLOAT_EQ(p.AvgCubesPerWin, 11.25f);
    EXPECT_EQ(p.Level, 0) << "the level is not taken from the record";
    EXPECT_TRUE(p.IsInGame);
    EXPECT_EQ(p.ApiData, data);
    EXPECT_EQ(rig.social.attempts, 0);
    EXPECT_EQ(rig.changes, (std::vector{core::ModelChange::Kind::Profile}));

    data.gameId.clear();
    rig.xp.ApiUpdate(data);
    EXPECT_FALSE(rig.profile.IsInGame);
}

TEST(XPController, StartsTheSocialSignInOnlyForAnAccountWithoutSocialLogin)
{
    const struct {
        const char* gameCenter;
        const char* google;
        int attempts;
    } cases[] = {{"", "", 1}, {"gc-1", "", 0}, {"", "google-1", 0}, {"gc-1", "google-1", 0}};
    for (const auto& c : cases) {
        XPRig rig;
        wire::Profile data = Record();
        data.socialLogins = {c.gameCenter, c.google};
        rig.xp.ApiUpdate(data);
        EXPECT_EQ(rig.social.attempts, c.attempts) << "'" << c.gameCenter << "' '" << c.google << "'";
    }
}

} // namespace
} // namespace quadlo::backend
