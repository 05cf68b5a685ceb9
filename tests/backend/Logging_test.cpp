/*
 * Checks how Logging turns the arguments of a Log call into a record, which outbox the record
 * lands in and what the first creation in a process records by itself. No server is involved:
 * Device supplies a fresh store and a clock driven by hand, and Make builds a Logging on them.
 * Since Device sets IsFirstStart, the first Make of a test also puts an app-init record into the
 * public outbox, which tests of that outbox must allow for.
 */
#include "backend/Logging.h"

#include "core/LocalStoreController.h"
#include "engine/Time.h"
#include "tests/core/StoreFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quadlo::backend {

enum class Mood { Calm = 0, Angry = 1 };
// Stands in the enum's own namespace, where argument-dependent lookup finds it. Logging writes an
// enum that has such a function by its name, and one without, like Unnamed, by its number.
std::string_view Name(Mood mood)
{
    return mood == Mood::Calm ? "Calm" : "Angry";
}
enum class Unnamed { Seven = 7 };

namespace {

using Vars = std::vector<std::pair<std::string, std::string>>;

Vars Pairs(const wire::LogMsg& msg)
{
    Vars vars;
    for (const auto& var : msg.vars)
        vars.emplace_back(var.k, var.v);
    return vars;
}

// A device with a fresh store, the frame clock at 13.7 s and real time at 14.7 s.
struct Device {
    core::testing::TempFolder folder;
    core::LocalStoreController store{folder.Path()};
    engine::Time time = engine::Time::Driven();

    Device()
    {
        // The flag is static and stays off once a Logging was built, so it is set again for every
        // test.
        Logging::IsFirstStart = true;
        // First 12.7 s at normal speed, then 2 s at half speed: the frame clock reaches 12.7 + 2 *
        // 0.5 = 13.7 and real time 12.7 + 2 = 14.7. With the two apart, a record that took the
        // wrong clock shows.
        time.Advance(12.7);
        time.BeginFrame();
        time.SetScale(0.5);
        time.Advance(2);
        time.BeginFrame();
    }

    Logging Make() { return Logging(store, time, {203, "Pixel 7", "Handheld"}); }
};

TEST(Logging, RecordsTimesThenKeyValuePairsDroppingALastKeyWithoutValue)
{
    Device device;
    Logging logging = device.Make();
    logging.Log("state-change", "a", 1, "b");
    ASSERT_EQ(logging.OutboxPrivate().size(), 1u);
    const auto& msg = logging.OutboxPrivate().back();
    EXPECT_EQ(msg.msg, "state-change");
    // Times are cut to whole seconds, not rounded: 13.7 gives 13 and 14.7 gives 14. The lone "b"
    // leaves no pair behind.
    EXPECT_EQ(Pairs(msg), (Vars{{"game-time", "13"}, {"real-time", "14"}, {"a", "1"}}));
}

TEST(Logging, WritesValuesInTheirOrdinaryTextForm)
{
    Device device;
    Logging logging = device.Make();
    std::string text = "nick";
    // The arguments are read in twos whatever their types, so the number 5 near the end is a key.
    logging.Log("values", "int", -42, "float", 0.25, "bool", true, "named", Mood::Angry, "unnamed", Unnamed::Seven,
                "text", text, 5, "key from number");
    const Vars expected = {{"int", "-42"},   {"float", "0.25"}, {"bool", "true"},        {"named", "Angry"},
                           {"unnamed", "7"}, {"text", "nick"},  {"5", "key from number"}};
    Vars got = Pairs(logging.OutboxPrivate().back());
    // Drops game-time and real-time, which lead every record.
    got.erase(got.begin(), got.begin() + 2);
    EXPECT_EQ(got, expected);
}

TEST(Logging, PutsPublicEventsInThePublicOutbox)
{
    Device device;
    Logging logging = device.Make();
    // Removes the app-init that Make has just recorded, leaving only the events logged here.
    logging.OutboxPublic().clear();
    for (const char* name : {"tut-init", "state-change", "tut-advance", "ad-show"})
        logging.Log(name);
    std::vector<std::string> publicNames, privateNames;
    for (const auto& m : logging.OutboxPublic())
        publicNames.push_back(m.msg);
    for (const auto& m : logging.OutboxPrivate())
        privateNames.push_back(m.msg);
    EXPECT_EQ(publicNames, (std::vector<std::string>{"tut-init", "tut-advance"}));
    EXPECT_EQ(privateNames, (std::vector<std::string>{"state-change", "ad-show"}));
}

TEST(Logging, FirstCreationInTheProcessRecordsAppInitAndCountsTheStart)
{
    Device device;
    {
        Logging first = device.Make();
        ASSERT_EQ(first.OutboxPublic().size(), 1u);
        Vars vars = Pairs(first.OutboxPublic().front());
        vars.erase(vars.begin(), vars.begin() + 2);
        EXPECT_EQ(first.OutboxPublic().front().msg, "app-init");
        // "starts" holds the count before this start, hence 0 here while the store already says 1
        // afterwards. A fresh store likewise gives an empty id and old version 0.
        EXPECT_EQ(vars,
                  (Vars{{"starts", "0"},
                        {"userid", ""},
                        {"version", "203"},
                        {"old-version", "0"},
                        {"deviceModel", "Pixel 7"},
                        {"deviceType", "Handheld"}}));
        EXPECT_EQ(device.store.AppStarts(), 1);
    }
    // A full restart in the same process neither records nor counts again.
    Logging again = device.Make();
    // Nothing set IsFirstStart again after the first creation, so this one stays silent.
    EXPECT_TRUE(again.OutboxPublic().empty());
    EXPECT_EQ(device.store.AppStarts(), 1);
}

TEST(Logging, AppInitReportsTheStoredCountIdAndVersionOfEarlierRuns)
{
    Device device;
    device.store.SetAppStarts(4);
    device.store.SetLastVersion(201);
    core::LocalStoreController::SetUniqueUserId("u-77");
    Logging logging = device.Make();
    Vars vars = Pairs(logging.OutboxPublic().front());
    // The positions count the two times as well: 0 and 1 are the times, 2 starts, 3 userid, 4
    // version, 5 old-version.
    EXPECT_EQ(vars[2], (std::pair<std::string, std::string>{"starts", "4"}));
    EXPECT_EQ(vars[3], (std::pair<std::string, std::string>{"userid", "u-77"}));
    EXPECT_EQ(vars[5], (std::pair<std::string, std::string>{"old-version", "201"}));
    EXPECT_EQ(device.store.AppStarts(), 5);
}

TEST(Logging, ObserverSeesEachRecordAsItIsRecorded)
{
    Device device;
    Logging logging = device.Make();
    std::vector<std::string> seen;
    // Reads the last value, so it also shows that a record is complete when the observer gets it.
    // The app-init is not seen, as it was recorded before the observer was set.
    logging.SetObserver([&](const wire::LogMsg& m) { seen.push_back(m.msg + ":" + m.vars.back().v); });
    logging.Log("state-change", "old", "Splash", "new", "Loading");
    logging.Log("tut-init", "scene", 2);
    EXPECT_EQ(seen, (std::vector<std::string>{"state-change:Loading", "tut-init:2"}));
}

} // namespace
} // namespace quadlo::backend
