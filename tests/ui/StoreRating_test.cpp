/*
 * Checks that a rating request on the signal bus leads to one log line while a `StoreRating`
 * lives, and to none after it is destroyed.
 */
#include "ui/StoreRating.h"

#include "core/Log.h"
#include "core/SignalBus.h"
#include "core/Signals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quadlo::ui {
namespace {

TEST(StoreRating, ARequestIsLoggedAndNothingElseHappens)
{
    core::SignalBus bus;
    core::DeclareBaseSignals(bus);
    std::vector<std::string> lines;
    core::log::Capture capture([&](core::log::Level, const std::string& line) {
        // Other log lines are left out, so they cannot disturb the count.
        if (line.find("store rating") != std::string::npos)
            lines.push_back(line);
    });
    {
        // The inner scope destroys the rating while bus and capture live on.
        StoreRating rating(bus);
        bus.Fire(core::StoreRatingRequest{});
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("no store to rate"), std::string::npos) << lines[0];
    }
    bus.Fire(core::StoreRatingRequest{});
    EXPECT_EQ(lines.size(), 1u) << "a request after the rating is gone reached it";
}

} // namespace
} // namespace quadlo::ui
