/*
 * Sets up a bare loop with one canvas and a button that fires a signal, then checks both ends of a
 * Heard wait: a signal fired during the tap's frame is counted, and a wait for one that does not
 * come runs into the time limit with a readable message.
 */
#include "tests/harness/Heard.h"

#include "core/Signals.h"
#include "engine/MainLoop.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/render/Presentation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Element.h"
#include "engine/ui/Image.h"
#include "platform/headless/HeadlessPlatform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quadlo::harness {
namespace {

using engine::Task;

TEST(Heard, ASignalSentByATapIsHeardAndAMissingOneNamedWhenTheWaitEnds)
{
    core::SignalBus bus;
    core::DeclareBaseSignals(bus);
    platform::HeadlessPlatform platform;
    engine::MainLoop loop{platform};
    engine::render::Presentation presentation{loop};
    engine::Scene scene{"Result"};
    loop.SetScene(&scene);
    engine::Node& canvas = scene.Root().AddChild("Result");
    canvas.AddComponent<engine::ui::Canvas>();
    engine::Node& quit = canvas.AddChild("Quit");
    quit.AddComponent<engine::ui::Element>().Place({0.5f, 0.5f}, {0, 0}, {400, 150});
    quit.AddComponent<engine::ui::Image>();
    quit.AddComponent<engine::ui::Button>().OnClick().AddListener([&] { bus.Fire(core::StateNext{}); });
    Ui ui{{loop, platform, {}}};
    // At 1/60 s a frame, two driven seconds end the failing wait after about 120 frames.
    ui.SetLimits(2, 2);

    Heard<core::StateNext> next(bus);
    ui.Run([&]() -> Task {
        co_await ui.Tap("Quit");
        co_await next.Until(ui);
    });
    EXPECT_EQ(next.Count(), 1u) << "sent within the tap's frame";
    try {
        ui.Run(next.Until(ui, 2));
        FAIL() << "nobody tapped again";
    } catch (const UiError& e) {
        // The count in brackets is taken when Until is called, not when the time runs out.
        EXPECT_THAT(e.what(), ::testing::HasSubstr("still waiting for 2 signal(s) quadlo::core::StateNext (heard 1)"));
    }
    // The scene is declared after the loop and so destroyed before it; the loop has to let go of
    // it first.
    loop.SetScene(nullptr);
}

} // namespace
} // namespace quadlo::harness
