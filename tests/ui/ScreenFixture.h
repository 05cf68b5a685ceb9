#pragma once

#include "core/SignalBus.h"
#include "core/Signals.h"
#include "engine/MainLoop.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/render/Presentation.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Element.h"
#include "engine/ui/Image.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/harness/Ui.h"
#include "view/ISoundEffects.h"

#include <glm/vec2.hpp>

#include <string>
#include <vector>

namespace quadlo::ui::testing {

// A canvas of the 1080 x 1920 reference on the headless platform's frame loop, driven by the UI
// harness, with a signal bus that records the control events raised.
struct ScreenFixture {
    ScreenFixture()
    {
        core::DeclareBaseSignals(bus);
        bus.Subscribe<core::UIControlEvent>(this, [this](const core::UIControlEvent& e) { raised.push_back(e.kind); });
        loop.SetScene(&scene);
        canvas.AddComponent<engine::ui::Canvas>();
    }
    ~ScreenFixture()
    {
        bus.UnsubscribeAll(this);
        loop.SetScene(nullptr);
    }

    // A box of `size` centred `centre` away from the parent's bottom left; an image makes it
    // take touches.
    static engine::Node& Box(engine::Node& parent, const std::string& name, glm::vec2 centre, glm::vec2 size,
                             bool touchable = true)
    {
        engine::Node& node = parent.AddChild(name);
        node.AddComponent<engine::ui::Element>().Place({0, 0}, centre, size);
        node.AddComponent<engine::ui::Image>().SetRaycastTarget(touchable);
        return node;
    }
    static engine::Node& Panel(engine::Node& parent, const std::string& name)
    {
        engine::Node& node = parent.AddChild(name);
        node.AddComponent<engine::ui::Element>().Stretch();
        return node;
    }

    int Raised(core::UIControlEvent::Kind kind) const
    {
        int count = 0;
        for (auto k : raised)
            count += k == kind;
        return count;
    }

    core::SignalBus bus;
    std::vector<core::UIControlEvent::Kind> raised;
    platform::HeadlessPlatform platform;
    engine::MainLoop loop{platform};
    engine::render::Presentation presentation{loop};
    engine::Scene scene{"Screens"};
    engine::Node& canvas = scene.Root().AddChild("Canvas");
    harness::Ui ui{{loop, platform, {}}};
};

// The sounds asked for, counted; the toasts' sound is what a test looks for.
class CountingSounds final : public view::ISoundEffects {
public:
    void PlayDropSound() override {}
    void PlayWin() override {}
    void PlayTickTack(bool) override {}
    void PlaySelectionChange() override {}
    void PlayToast() override { ++toasts; }
    void PlayAlert() override {}
    void PlayButtonClick() override { ++clicks; }
    void Play(engine::Clip) override {}

    int toasts = 0;
    int clicks = 0;
};

} // namespace quadlo::ui::testing
