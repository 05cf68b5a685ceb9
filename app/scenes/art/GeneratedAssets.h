#pragma once

#include "engine/render/Image.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quadlo::app::scenes::art {

// Every picture and mesh the game shows, drawn in memory when first asked for; nothing is
// read from art files. Names: "cube/<skin>" (by name or id), "background/<stage>", "preview/<stage>",
// "flag/<country code>" (either case) and "flag/unknown", "emoji/<name>", "ui/...",
// "blur/flag-N", "blur/name-N", "fx/dust|spark|glow|shadow"; meshes "mesh/cube",
// "mesh/cube/<skin>", "mesh/plate", "mesh/quad", "mesh/marker", "mesh/base-row" and "mesh/base-ring"
// (unit shapes to scale), or fitted to a field: "mesh/base-row/<columns>/<spacing>" and
// "mesh/base-ring/<columns>/<spacing>" (field::BaseRowName and BaseRingName build them);
// decorations "mesh/cloud", "mesh/crystal" and "mesh/orbit".
// Texture coordinates start at the picture's top left. Stateless; any thread.
class GeneratedAssets : public engine::render::IAssetSource {
public:
    std::optional<engine::render::Image> Picture(std::string_view name) override;
    std::optional<engine::render::MeshData> Mesh(std::string_view name) override;

    // Every picture and mesh name answered without parameters.
    static std::vector<std::string> PictureNames();
    static std::vector<std::string> MeshNames();
};

} // namespace quadlo::app::scenes::art
