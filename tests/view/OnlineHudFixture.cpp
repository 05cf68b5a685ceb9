/*
 * Sets up the screens' canvas on the device's frame loop and gives tests the means to add tappable
 * nodes, run frames and ask the server what it has recorded. The constructor hooks the ad service
 * and two signal listeners into the device; the destructor takes them out again. Waiting goes
 * through the UI harness, whose errors become test failures.
 */
#include "tests/view/OnlineHudFixture.h"

#include "core/LocalStoreController.h"
#include "engine/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Element.h"
#include "engine/ui/Image.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace quadlo::view::testing {

// The canvas node is a reference into the screens' scene, so that member has to be declared, and
// thus built, before this one.
OnlineHud::OnlineHud() : canvasNode(screens.Root().AddChild("Canvas"))
{
    canvasNode.AddComponent<engine::ui::Canvas>();
    app.device.loop.SetScene(&screens);
    app.device.bus.Subscribe<core::StoreRatingRequest>(
        this, [this](const core::StoreRatingRequest&) { ++storeRatingRequests; });
    app.device.bus.Subscribe<core::PurchaseEvent>(this, [this](const core::PurchaseEvent& e) {
        purchases.push_back(e.status == core::PurchaseEventStatus::Pending
                                ? "Pending"
                                : std::string("Done ") + (e.success ? "true " : "false ") + std::to_string(e.amount));
    });
    // The ad service reports availability from its tick, as the application's container ticks it.
    _tick = app.device.loop.AddHook(engine::Phase::AppTick, [this] { ads.Tick(app.device.loop.GetTime().Delta()); });
}

OnlineHud::~OnlineHud()
{
    // The hook, the loop's scene pointer and the listeners all refer to members of this object, so
    // they are released before those members are destroyed.
    app.device.loop.RemoveHook(_tick);
    app.device.loop.SetScene(nullptr);
    app.device.bus.UnsubscribeAll(this);
}

engine::Node& OnlineHud::Box(const std::string& name, engine::Node* parent)
{
    engine::Node& node = (parent ? *parent : canvasNode).AddChild(name);
    node.AddComponent<engine::ui::Element>().Stretch();
    node.AddComponent<engine::ui::Image>();
    return node;
}

engine::Node& OnlineHud::Button(const std::string& name, glm::vec2 at, glm::vec2 size, engine::Node* parent)
{
    engine::Node& node = (parent ? *parent : canvasNode).AddChild(name);
    node.AddComponent<engine::ui::Element>().Place({0, 0}, at, size, {0, 0});
    node.AddComponent<engine::ui::Image>();
    node.AddComponent<engine::ui::Button>();
    return node;
}

void OnlineHud::Run(double seconds)
{
    // Rounds up to whole frames. The small subtraction absorbs floating-point noise: a quotient of
    // 30.0000000001 gives 30 frames instead of 31, while 30.5 still gives 31.
    ui.Run(ui.Frames(static_cast<int>(std::ceil(seconds / ui.FrameSeconds() - 1e-9))));
}

::testing::AssertionResult OnlineHud::Until(std::function<bool()> done)
{
    try {
        ui.Run(ui.UntilAnswered(std::move(done)));
        return ::testing::AssertionSuccess();
    } catch (const harness::UiError& e) {
        // The harness reports a missed deadline by throwing; turned into a result, it lets the
        // caller's EXPECT fail with its own line and message.
        return ::testing::AssertionFailure() << e.what();
    }
}

std::int64_t OnlineHud::ServerGold() const
{
    const auto answer =
        app.server.Http("GET", "/user/" + app.Id() + "/profile", "", core::LocalStoreController::SessionToken());
    // If the answer lacks these fields, the conversion throws, so an error reply cannot pass for a
    // balance of zero.
    return nlohmann::json::parse(answer.body)["priv"]["resources"]["gold"].get<std::int64_t>();
}

std::size_t OnlineHud::Requests(const std::string& path) const
{
    // A request sent but not yet answered would be missing from the server's log.
    if (!app.device.RunUntilAnswered())
        ADD_FAILURE() << "requests still unanswered at the deadline";
    // A missed deadline is recorded as a failure but does not stop here; the count so far is still
    // returned.
    return app.server.Seen("/user/" + app.Id() + path).size();
}

} // namespace quadlo::view::testing
