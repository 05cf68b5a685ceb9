/*
 * Renders small scenes through GlRenderer in a real OpenGL window and judges them by the pixels
 * read back. The fixture wires the window, main loop, presentation, scene and renderer together;
 * RunFrame then draws one frame, and a callback copies it into `frame` just before it is
 * presented. Tests build their nodes first, run the frame, and sample it with At. Colours are
 * checked with margins rather than for exact values.
 */
#include "platform/sdl/GlRenderer.h"

#include "engine/MainLoop.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Presentation.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Element.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "tests/platform/sdl/WindowFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace quadlo::platform {
namespace {

using engine::Node;
namespace render = engine::render;
namespace ui = engine::ui;

// An asset source held in memory. Names that are not in the map, and all meshes, come back empty,
// so the cubes in these tests are drawn without mesh data from here.
class Pictures final : public render::IAssetSource {
public:
    // The transparent comparison std::less<> lets find take a string_view without building a
    // string.
    std::map<std::string, render::Image, std::less<>> pictures;
    std::optional<render::Image> Picture(std::string_view name) override
    {
        if (auto it = pictures.find(name); it != pictures.end())
            return it->second;
        return std::nullopt;
    }
    std::optional<render::MeshData> Mesh(std::string_view) override { return std::nullopt; }
};

// One flat colour in every texel, so scaling and filtering cannot shift the colour a test samples.
render::Image Solid(glm::u8vec4 c)
{
    render::Image image{4, 4, {}};
    for (int i = 0; i < 16; ++i)
        image.rgba.insert(image.rgba.end(), {c.r, c.g, c.b, c.a});
    return image;
}

struct Rgb {
    int r, g, b;
};

class GlRendererTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = testing::OpenWindow(270, 480);
        // Skipping in SetUp keeps the test body from running, so the tests can use the window and
        // renderer without checking them.
        if (!window)
            GTEST_SKIP() << "no window with an OpenGL 3.3 context opens on this machine";
        loop = std::make_unique<engine::MainLoop>(*window);
        presentation = std::make_unique<render::Presentation>(*loop);
        loop->SetScene(&scene);
        renderer = std::make_unique<GlRenderer>(*loop, *window, assets);
        // The back buffer's content is undefined once it has been presented, so the frame has to
        // be read before that.
        window->OnBeforePresent([this] { frame = renderer->ReadFrame(); });
    }

    render::Camera& AddCamera(const std::string& name, float depth, glm::vec4 background)
    {
        Node& node = scene.Root().AddChild(name);
        // Every camera stands ten units from the origin and looks at it, so a cube left at the
        // origin appears in the middle of its view.
        node.SetLocalPosition({0.0f, 0.0f, -10.0f});
        render::LookAt(node, {0.0f, 0.0f, 0.0f});
        auto& camera = node.AddComponent<render::Camera>();
        camera.SetDepth(depth);
        camera.SetBackgroundColor(background);
        return camera;
    }

    Rgb At(int x, int y) const // from the top left
    {
        // Rows are stored from the top with four bytes per pixel: at a width of 270, pixel (3, 2)
        // starts at byte (2 * 270 + 3) * 4 = 2172. There is no range check, so a frame must have
        // been drawn and the point must lie inside it.
        const std::size_t i = (static_cast<std::size_t>(y) * frame.width + x) * 4;
        return {frame.rgba[i], frame.rgba[i + 1], frame.rgba[i + 2]};
    }

    // The order of these members matters: they are destroyed from the bottom up, so the renderer
    // goes while the loop, window and assets it was given still exist, and the loop goes before
    // the scene it points to.
    Pictures assets;
    std::unique_ptr<SdlPlatform> window;
    engine::Scene scene{"Test"};
    std::unique_ptr<engine::MainLoop> loop;
    std::unique_ptr<render::Presentation> presentation;
    std::unique_ptr<GlRenderer> renderer;
    render::Image frame;
};

TEST_F(GlRendererTest, CamerasDrawInDepthOrderIntoTheirViewportsThenTheUiOnTop)
{
    // Drawn first and then covered by the main camera's clear.
    AddCamera("Under", -1.0f, {0, 1, 0, 1});
    AddCamera("Main", 0.0f, {1, 0, 0, 1});
    // A corner view that sees nothing but its own clear.
    auto& corner = AddCamera("Corner", 1.0f, {0, 0, 1, 1});
    // Viewports are fractions measured from the bottom left, so this is the top right quarter of
    // each side; at 270 by 480 it covers the top 120 rows.
    corner.SetViewport({0.75f, 0.75f}, {0.25f, 0.25f});
    corner.SetCullingMask(render::NothingMask);

    render::Material white;
    // Unlit, so the cube shows its plain white although the scene has no light.
    white.lit = false;
    scene.Root().AddChild("Cube").AddComponent<render::MeshRenderer>("mesh/cube", white);

    Node& canvasNode = scene.Root().AddChild("Canvas");
    canvasNode.AddComponent<ui::Canvas>();
    Node& box = canvasNode.AddChild("Box");
    // A box of 200 by 200 canvas units in the bottom left corner, where the last sample is taken.
    box.AddComponent<ui::Element>().Place({0, 0}, {0, 0}, {200, 200}, {0, 0});
    assets.pictures["ui/yellow"] = Solid({255, 230, 0, 255});
    box.AddComponent<ui::Image>(render::Picture{"ui/yellow"});

    loop->RunFrame();
    ASSERT_FALSE(frame.IsEmpty());
    const int w = frame.width, h = frame.height;
    const Rgb centre = At(w / 2, h / 2);
    EXPECT_GT(centre.r, 230);
    EXPECT_GT(centre.g, 230);
    EXPECT_GT(centre.b, 230);
    // Red without green shows that Main cleared over Under; had the depth order been reversed,
    // this pixel would be green.
    const Rgb side = At(3, h / 2);
    EXPECT_GT(side.r, 230);
    EXPECT_LT(side.g, 20);
    const Rgb topRight = At(w - 3, 3);
    EXPECT_LT(topRight.r, 20);
    EXPECT_GT(topRight.b, 230);
    // Yellow here means that the canvas was drawn after the cameras, since Main's red lies
    // underneath.
    const Rgb bottomLeft = At(3, h - 3);
    EXPECT_GT(bottomLeft.r, 230);
    EXPECT_GT(bottomLeft.g, 200);
    EXPECT_LT(bottomLeft.b, 30);
}

TEST_F(GlRendererTest, MissingPicturesAndMeshesStillDrawSomething)
{
    AddCamera("Main", 0.0f, {0, 0, 0, 1});
    render::Material skin;
    skin.texture = "cube/not-made-yet";
    skin.lit = false;
    scene.Root().AddChild("Cube").AddComponent<render::MeshRenderer>("mesh/cube/not-made-yet", skin);
    loop->RunFrame();
    ASSERT_FALSE(frame.IsEmpty());
    const Rgb centre = At(frame.width / 2, frame.height / 2);
    // The background adds up to 0, so a sum above 150 proves that something was drawn without
    // tying the test to one colour.
    EXPECT_GT(centre.r + centre.g + centre.b, 150) << "a plain cube in a colour of its own";
}

TEST_F(GlRendererTest, LabelsShowTheirTextOverThePanel)
{
    AddCamera("Main", 0.0f, {0, 0, 0, 1});
    Node& canvasNode = scene.Root().AddChild("Canvas");
    canvasNode.AddComponent<ui::Canvas>();
    Node& panel = canvasNode.AddChild("Panel");
    panel.AddComponent<ui::Element>().Stretch();
    // A picture without a name leaves just the tint. Its brightest channel is 0.2 * 255 = 51, far
    // below the 180 that counts as white further down.
    panel.AddComponent<ui::Image>(render::Picture{}, glm::vec4(0.1f, 0.1f, 0.2f, 1.0f));
    Node& text = panel.AddChild("Text");
    text.AddComponent<ui::Element>().Place({0.5f, 0.5f}, {0, 0}, {800, 200});
    text.AddComponent<ui::Label>("<b>Quadlo</b> 42", 120.0f);
    loop->RunFrame();
    ASSERT_FALSE(frame.IsEmpty());
    // Inside the label's rect some pixels are near white; outside it all are the panel's.
    int bright = 0, strayBright = 0;
    const glm::ivec2 size{frame.width, frame.height};
    // The canvas is 1080 units wide, so the label of 800 by 200 reaches 400 units to each side and
    // 100 up and down. Both axes scale by the width: in a frame of 270 by 480 this is 100 and 25
    // pixels, giving x from 35 to 235 and y from 215 to 265.
    const int x0 = size.x / 2 - size.x * 400 / 1080, x1 = size.x / 2 + size.x * 400 / 1080;
    const int y0 = size.y / 2 - size.x * 100 / 1080, y1 = size.y / 2 + size.x * 100 / 1080;
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) {
            const Rgb p = At(x, y);
            const bool white = p.r > 180 && p.g > 180 && p.b > 180;
            const bool inside = x >= x0 && x < x1 && y >= y0 && y < y1;
            (inside ? bright : strayBright) += white ? 1 : 0;
        }
    EXPECT_GT(bright, 50);
    EXPECT_EQ(strayBright, 0);
}

} // namespace
} // namespace quadlo::platform
