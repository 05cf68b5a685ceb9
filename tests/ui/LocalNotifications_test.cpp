/*
 * Sends the game to the background and back and records which system notifications it asks for.
 * Losing focus clears the old ones, then schedules a free-gold reminder and another for a day
 * later; regaining focus only clears. The test need not wait for a claim to age, because the
 * claim's stamp is set back from the game's clock.
 */
#include "ui/LocalNotifications.h"

#include "backend/Models.h"
#include "backend/ResourceController.h"
#include "core/ILocalNotifications.h"
#include "core/SignalBus.h"
#include "core/Signals.h"
#include "match/WallClock.h"
#include "tests/harness/GameUi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quadlo::ui {
namespace {

// The system's notifications as the game asks for them.
class RecordingNotifications final : public core::ILocalNotifications {
public:
    void Clear() override { calls.push_back("clear"); }
    void Schedule(const std::string& title, const std::string& text, std::chrono::seconds delay) override
    {
        // Each call becomes one line with the delay in seconds, so comparing a single vector
        // checks order, texts and times together.
        calls.push_back(title + " | " + text + " | " + std::to_string(delay.count()));
    }
    void ScheduleNow(const std::string& title, const std::string& text) override { Schedule(title, text, {}); }

    std::vector<std::string> calls;
};

TEST(LocalNotifications, GoingToTheBackgroundSchedulesBothRemindersAndReturningCancelsThem)
{
    // Free gold is due 14400 s, or four hours, after a claim: with 13800 s gone, 600 remain. At
    // 20000 s it is already due, and the reminder is set an hour ahead, at 3600.
    const struct {
        std::int64_t sinceClaim; // seconds since the last free claim
        const char* freeGold;
    } cases[] = {
        {14400 - 600, "Free gold is waiting for you! | Claim your free gold boost now. | 600"},
        {20000, "Free gold is waiting for you! | Claim your free gold boost now. | 3600"},
    };
    for (const auto& c : cases) {
        harness::GameUi game; // no server: the reminders need none
        auto& bus = game.Get<core::SignalBus>();
        RecordingNotifications system;
        LocalNotifications reminders(bus, system, game.Get<backend::ResourceController>());
        game.Get<backend::model::Resources>().LastFreeClaimTime =
            game.Get<match::WallClock>().Nanoseconds() - c.sinceClaim * 1'000'000'000;

        bus.Fire(core::AppFocus(false));
        EXPECT_EQ(system.calls,
                  (std::vector<std::string>{"clear", c.freeGold,
                                            "Your cubes miss you. | Claim your free gold boost now. | "
                                            "86400"}));
        system.calls.clear();
        bus.Fire(core::AppFocus(true));
        EXPECT_EQ(system.calls, std::vector<std::string>{"clear"});
    }
}

} // namespace
} // namespace quadlo::ui
