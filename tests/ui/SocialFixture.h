#pragma once

#include "backend/Friends.h"
#include "backend/Models.h"
#include "backend/TimeSync.h"
#include "core/LocalStoreController.h"
#include "engine/Task.h"
#include "match/WallClock.h"
#include "tests/backend/ServerFixture.h"
#include "tests/harness/GameUi.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace quadlo::ui::testing {

using backend::testing::Player;

// The device befriends `other` and waits for the friend list that names them.
inline engine::Task Befriend(harness::GameUi& game, const Player& other)
{
    game.Get<backend::Friends>().Add(other.id);
    const auto& list = game.Get<backend::model::FriendList>();
    engine::Task listed = game.ui.UntilAnswered(
        [&list, id = other.id] {
            return list.Entries &&
                std::any_of(list.Entries->begin(), list.Entries->end(), [&](const auto& e) { return e.id == id; });
        },
        "the friend in the list");
    co_await listed;
}

// Stops the device's wall clock where the server's clock, as the device reckons it, reads
// `serverNanoseconds`.
inline void SetServerNow(harness::GameUi& game, std::int64_t serverNanoseconds)
{
    const double offset = game.Get<backend::TimeSync>().OffsetToServer();
    game.Get<match::WallClock>().Set(serverNanoseconds - static_cast<std::int64_t>(std::llround(offset * 1e9)));
}

inline std::string DeviceId()
{
    return core::LocalStoreController::UniqueUserId();
}

} // namespace quadlo::ui::testing
