#pragma once

#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Element.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

#include <string>

namespace quadlo::engine::ui {

// A screen for widget tests: a canvas at half the reference size (540 x 960 pixels show the
// 1080 x 1920 layout), its event system and a driven clock. Frames are run by Frame, which
// moves the clock and updates the scene the way the main loop does.
class UiFixture : public ::testing::Test {
protected:
    UiFixture()
    {
        canvas.SetScreen({540.0f, 960.0f});
        events.SetRoots({&scene.Root()});
    }

    // A box from `min` of `size`, canvas units from the parent's bottom left, with an image.
    Node& Box(Node& parent, const std::string& name, glm::vec2 min, glm::vec2 size)
    {
        Node& node = parent.AddChild(name);
        node.AddComponent<Element>().Place({0, 0}, min, size, {0, 0});
        node.AddComponent<Image>();
        return node;
    }

    void Frame(double seconds = 1.0 / 60.0)
    {
        time.Advance(seconds);
        time.BeginFrame();
        events.BeginFrame();
        scene.Update(time);
    }
    // Screen pixels, from the bottom left.
    void Down(float x, float y, int id = 0) { events.Dispatch(PointerInput{id, PointerAction::Down, {x, y}}); }
    void Move(float x, float y, int id = 0) { events.Dispatch(PointerInput{id, PointerAction::Move, {x, y}}); }
    void Up(float x, float y, int id = 0) { events.Dispatch(PointerInput{id, PointerAction::Up, {x, y}}); }
    void Tap(float x, float y)
    {
        Down(x, y);
        Up(x, y);
    }

    Time time = Time::Driven();
    EventSystem events{time};
    Scene scene{"Screen"};
    Node& canvasNode = scene.Root().AddChild("Canvas");
    Canvas& canvas = canvasNode.AddComponent<Canvas>();
};

} // namespace quadlo::engine::ui
