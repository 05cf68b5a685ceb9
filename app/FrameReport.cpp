/*
 * Describes a frame as JSON: the texts a viewer can read and the cubes on screen with their glow.
 * FrameReport gathers the active canvases, joins their draw lists in sort order and drops labels
 * that are faint, blank, off screen or covered. Cubes are then projected through the field camera.
 * Positions are reported in pixels with y growing downwards, so y values from the engine's screen
 * space are flipped.
 */
#include "app/FrameReport.h"

#include "engine/Node.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "view/CubePosition.h"
#include "view/CubeType.h"
#include "view/FieldCubes.h"
#include "view/PlayerRoot.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace quadlo::app {
namespace {

using engine::Node;

void CollectCanvases(Node& node, std::vector<engine::ui::Canvas*>& out)
{
    // An inactive or destroyed node ends the walk for its whole subtree.
    if (!node.ActiveSelf() || node.IsDestroyed())
        return;
    if (auto* canvas = node.GetComponent<engine::ui::Canvas>())
        out.push_back(canvas);
    for (const auto& child : node.Children())
        CollectCanvases(*child, out);
}

bool IsBelow(const Node* node, const Node* ancestor)
{
    // Starts at the node itself, so a node counts as below itself.
    for (; node; node = node->Parent())
        if (node == ancestor)
            return true;
    return false;
}

// The camera that shows the field: the first full-screen one in drawing order.
const engine::render::Camera* FieldCamera(const std::vector<Node*>& roots)
{
    std::vector<engine::render::Camera*> cameras;
    for (Node* root : roots)
        for (auto* camera : engine::render::FindCameras(*root))
            cameras.push_back(camera);
    // Stable, so cameras of equal depth keep the order in which they were found.
    std::stable_sort(cameras.begin(), cameras.end(), [](auto* a, auto* b) { return a->Depth() < b->Depth(); });
    for (auto* camera : cameras)
        if (camera->ViewportSize() == glm::vec2(1.0f) && camera->GetNode().ActiveInHierarchy())
            return camera;
    return nullptr;
}

} // namespace

nlohmann::json FrameReport(const std::vector<Node*>& roots, glm::ivec2 screen)
{
    const float height = static_cast<float>(screen.y);
    std::vector<engine::ui::Canvas*> canvases;
    for (Node* root : roots)
        CollectCanvases(*root, canvases);
    // The order matters later: the cover test takes a later item as drawn on top.
    std::stable_sort(canvases.begin(), canvases.end(), [](const engine::ui::Canvas* a, const engine::ui::Canvas* b) {
        return a->SortOrder() < b->SortOrder();
    });
    std::vector<engine::ui::Canvas::Item> items;
    for (const engine::ui::Canvas* canvas : canvases) {
        auto list = canvas->DrawList();
        items.insert(items.end(), list.begin(), list.end());
    }

    nlohmann::json labels = nlohmann::json::array();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto* label = items[i].node->GetComponent<engine::ui::Label>();
        if (!label || label->Color().a < 0.3f)
            continue;
        const std::string text = label->PlainText();
        if (text.find_first_not_of(" \n") == std::string::npos)
            continue;
        // Keeps just the part inside both the clip and the screen; under 4 pixels in either
        // direction the label is left out.
        const engine::ui::Rect rect =
            items[i].screenRect.Intersect(items[i].screenClip).Intersect({{0, 0}, glm::vec2(screen)});
        if (rect.Width() < 4 || rect.Height() < 4)
            continue;
        bool covered = false;
        // Only the centre of the label's visible part is tested, against later images of at least
        // 0.9 alpha. Images inside the label's own subtree do not count as cover.
        for (std::size_t j = i + 1; j < items.size() && !covered; ++j) {
            const auto* image = items[j].node->GetComponent<engine::ui::Image>();
            covered = image && image->Color().a >= 0.9f && !IsBelow(items[j].node, items[i].node) &&
                items[j].screenRect.Contains(rect.Center()) && items[j].screenClip.Contains(rect.Center());
        }
        if (covered)
            continue;
        // Flipping y swaps the edges: with a height of 1000, min.y 900 and max.y 950 become top 50
        // and bottom 100.
        labels.push_back({{"name", items[i].node->Name()},
                          {"text", text},
                          {"rect", {rect.min.x, height - rect.max.y, rect.max.x, height - rect.min.y}}});
    }

    nlohmann::json cubes = nlohmann::json::array();
    const engine::render::Camera* camera = FieldCamera(roots);
    for (Node* root : roots) {
        auto* field = root->GetComponentInChildren<view::FieldCubes>();
        // Without a field camera the cube list stays empty.
        if (!field || !camera)
            continue;
        for (int player = 0; player < 2; ++player) {
            const view::PlayerRoot* owner = field->players[static_cast<std::size_t>(player)];
            if (!owner)
                continue;
            for (const view::CubePosition* cube : owner->Cubes()) {
                const glm::vec3 at = camera->WorldToScreenPoint(cube->GetNode().WorldPosition());
                // Leaves out cubes not beyond the near plane and those outside the screen; x equal
                // to the width is already outside.
                if (at.z <= camera->NearClip() || at.x < 0 || at.y < 0 || at.x >= screen.x || at.y >= screen.y)
                    continue;
                float glow = 0.0f;
                // A negative LastType falls back to type 0. Glow stays 0 when the type, its node
                // or its mesh is missing.
                if (const auto* type = cube->GetNode().GetComponent<view::CubeType>())
                    if (const Node* shown = type->TypeNode(std::max(type->LastType(), 0)))
                        if (const auto* mesh = shown->GetComponent<engine::render::MeshRenderer>())
                            glow = mesh->Glow();
                // lit uses the unrounded glow: 0.104 is reported as 0.1 and still counts as lit.
                cubes.push_back({{"player", player},
                                 {"x", std::round(at.x)},
                                 {"y", std::round(height - at.y)},
                                 {"lit", glow > 0.1f},
                                 {"glow", std::round(glow * 100.0f) / 100.0f}});
            }
        }
    }
    return {{"labels", labels}, {"cubes", cubes}};
}

} // namespace quadlo::app
