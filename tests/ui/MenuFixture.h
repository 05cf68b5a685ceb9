#pragma once

#include "app/Settings.h"
#include "backend/Models.h"
#include "core/SignalBus.h"
#include "core/Signals.h"
#include "engine/Task.h"
#include "tests/harness/GameUi.h"
#include "tests/support/ServerProcess.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace quadlo::ui::testing {

// The game of a player who has played the tutorial, against the server.
inline harness::GameUi::Options Against(const quadlo::testing::ServerProcess& server)
{
    harness::GameUi::Options options;
    options.server = server.RestUrl();
    return options;
}

// A device folder of the test's own, for games started again on the same device; the test
// removes it.
inline std::filesystem::path DeviceFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "quadlo-device-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a device folder");
    return pattern;
}

// The control events raised in the game while it lives.
class ControlEvents {
public:
    explicit ControlEvents(core::SignalBus& bus) : _bus(bus)
    {
        _bus.Subscribe<core::UIControlEvent>(this, [this](const core::UIControlEvent& e) { kinds.push_back(e.kind); });
    }
    ~ControlEvents() { _bus.UnsubscribeAll(this); }
    ControlEvents(const ControlEvents&) = delete;
    ControlEvents& operator=(const ControlEvents&) = delete;

    int Count(core::UIControlEvent::Kind kind) const
    {
        int n = 0;
        for (auto k : kinds)
            n += k == kind;
        return n;
    }

    std::vector<core::UIControlEvent::Kind> kinds;

private:
    core::SignalBus& _bus;
};

// Until the home screen shows with the account record that entering the menu asked for, so
// that no older record arrives later to undo what a test selects.
inline engine::Task UntilHome(harness::GameUi& game)
{
    co_await game.UntilState(core::GameState::Menu);
    auto& bus = game.Get<core::SignalBus>();
    int records = 0;
    bus.Subscribe<core::ApiEvent>(
        &records, [&records](const core::ApiEvent& e) { records += e.kind == core::ApiEventType::Profile; });
    engine::Task answered = game.ui.UntilAnswered([&] { return records > 0; }, "the account record");
    co_await answered;
    bus.UnsubscribeAll(&records);
    co_await game.UntilScreen("MainMenu");
    co_await game.ui.UntilShown("HomeMain");
}

// The game of a player on a server started with --dev-store, whose desktop store sells.
inline harness::GameUi::Options WithDevStore(const quadlo::testing::ServerProcess& server,
                                             std::filesystem::path folder = {})
{
    harness::GameUi::Options options = Against(server);
    options.folder = std::move(folder);
    options.settings = [](app::Settings& settings) { settings.devStore = true; };
    return options;
}

// From the start of the game to its gold shop, opened from the home screen.
inline engine::Task OpenGoldShop(harness::GameUi& game)
{
    co_await UntilHome(game);
    co_await game.ui.Tap("HomeMenu/Gold");
    co_await game.ui.UntilShown("GoldShop");
}

// Closes the gold shop the way a player does, by a tap beside its frame.
inline engine::Task CloseGoldShop(harness::GameUi& game)
{
    co_await game.ui.UntilShown("GoldShop");
    co_await game.ui.TapAt({20, 20});
    co_await game.ui.UntilHidden("GoldShop");
}

// The gold the device shows, as an account record would bring it.
inline void ShowGold(harness::GameUi& game, std::int64_t gold)
{
    game.Get<backend::model::Resources>().Gold = gold;
    game.Get<core::SignalBus>().Fire(core::ModelChange(core::ModelChange::Kind::Resources));
}

} // namespace quadlo::ui::testing
