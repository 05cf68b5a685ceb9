#pragma once

#include "engine/Component.h"
#include "engine/anim/Animatable.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <string>
#include <string_view>
#include <utility>

namespace quadlo::engine::render {

// How a mesh's surface looks. A texture multiplies the colour; without one the colour is flat.
struct Material {
    glm::vec4 color{1.0f};
    std::string texture; // a picture name ("cube/12"); empty: the colour alone
    bool transparent = false; // blended over what is behind it, drawn after the solid meshes
    bool wireframe = false; // only the mesh's edges, unlit (the landing marker)
    bool lit = true; // shaded by the scene light; unlit shows the colour as it is
    glm::vec3 emission{0.0f}; // added after lighting: glows without light
    float gloss = 0.35f; // 0 matte .. 1 shiny

    bool operator==(const Material&) const = default;
};

// Draws a mesh by name ("mesh/cube", "mesh/plate", ...) on its node in the 3D pass, with the
// node's world transform. The renderer asks its asset source for the mesh on first use and
// falls back to a plain cube for a name it cannot get. Clips drive "alpha" and "glow" (a
// factor on the emission).
class MeshRenderer : public ClonableComponent<MeshRenderer>, public anim::IAnimatable {
public:
    MeshRenderer() = default;
    MeshRenderer(std::string mesh, Material material) : _mesh(std::move(mesh)), _material(std::move(material)) {}

    const std::string& Mesh() const { return _mesh; }
    void SetMesh(std::string mesh) { _mesh = std::move(mesh); }
    const render::Material& Material() const { return _material; }
    render::Material& MutableMaterial() { return _material; }
    void SetMaterial(render::Material material) { _material = std::move(material); }
    // A soft dark patch on what lies under the mesh (cubes on plates and on each other).
    bool CastsShadow() const { return _castsShadow; }
    void SetCastsShadow(bool casts) { _castsShadow = casts; }
    float Glow() const { return _glow; }
    void SetGlow(float glow) { _glow = glow; }

    bool SetAnimatedValue(std::string_view property, float value) override
    {
        if (property == "alpha") {
            _material.color.a = value;
            return true;
        }
        if (property == "glow") {
            _glow = value;
            return true;
        }
        return false;
    }

private:
    std::string _mesh;
    render::Material _material;
    bool _castsShadow = false;
    float _glow = 1.0f;
};

} // namespace quadlo::engine::render
