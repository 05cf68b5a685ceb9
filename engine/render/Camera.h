#pragma once

#include "engine/Component.h"
#include "engine/render/Layers.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <vector>

namespace quadlo::engine {
class Node;
}

namespace quadlo::engine::render {

enum class Projection {
    Perspective = 0,
    Orthographic = 1,
};

enum class ClearMode {
    Color = 0, // fill with the background colour first
    DepthOnly = 1, // draw over what earlier cameras drew
    Nothing = 2,
};

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f}; // unit length
    glm::vec3 At(float distance) const { return origin + direction * distance; }
};

// A view into the scene from its node: it looks along the node's +z axis with the node's +y
// up (so its right is the node's -x), like every node faces (LookAt). It draws the nodes of
// the layers in its mask into its viewport, a part of the screen in 0..1 units from the
// bottom left. "Depth" along the view is the distance in front of the camera in world units.
//
// The screen size comes from the presentation each frame (the reference portrait size
// until then). Main thread only.
class Camera : public ClonableComponent<Camera> {
public:
    Projection GetProjection() const { return _projection; }
    void SetProjection(Projection projection) { _projection = projection; }
    float FieldOfView() const { return _fieldOfView; } // vertical, degrees
    void SetFieldOfView(float degrees) { _fieldOfView = degrees; }
    float OrthographicSize() const { return _orthographicSize; } // half the view's height
    void SetOrthographicSize(float size) { _orthographicSize = size; }
    float NearClip() const { return _near; }
    float FarClip() const { return _far; }
    void SetClipPlanes(float nearClip, float farClip);

    glm::vec2 ViewportMin() const { return _viewportMin; }
    glm::vec2 ViewportSize() const { return _viewportSize; }
    void SetViewport(glm::vec2 min, glm::vec2 size);
    // Cameras draw in ascending depth.
    float Depth() const { return _depth; }
    void SetDepth(float depth) { _depth = depth; }
    LayerMask CullingMask() const { return _cullingMask; }
    void SetCullingMask(LayerMask mask) { _cullingMask = mask; }
    bool Renders(const Node& node) const;
    ClearMode Clear() const { return _clear; }
    void SetClear(ClearMode clear) { _clear = clear; }
    glm::vec4 BackgroundColor() const { return _background; }
    void SetBackgroundColor(glm::vec4 color) { _background = color; }

    glm::vec2 ScreenSize() const { return _screenSize; }
    void SetScreenSize(glm::vec2 pixels) { _screenSize = pixels; }
    glm::vec2 ViewportPixelSize() const { return _screenSize * _viewportSize; }
    float Aspect() const;

    // OpenGL conventions: view space looks down -z, clip space -1..1.
    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix() const;

    // x, y in 0..1 across the viewport from its bottom left; z the depth.
    glm::vec3 ViewportToWorldPoint(glm::vec3 viewport) const;
    glm::vec3 WorldToViewportPoint(glm::vec3 world) const;
    // x, y in pixels from the screen's bottom left; z the depth.
    glm::vec3 ScreenToWorldPoint(glm::vec3 screen) const;
    glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
    glm::vec2 ScreenToViewport(glm::vec2 screen) const;
    glm::vec2 ViewportToScreen(glm::vec2 viewport) const;
    // The ray from the camera through a point of the view (from the near plane for perspective).
    Ray ViewportPointToRay(glm::vec2 viewport) const;
    Ray ScreenPointToRay(glm::vec2 screen) const { return ViewportPointToRay(ScreenToViewport(screen)); }

private:
    // A point at depth z through the viewport point, in the camera's own axes.
    glm::vec3 LocalPoint(glm::vec2 viewport, float depth) const;
    glm::vec2 HalfExtent(float depth) const;

    Projection _projection = Projection::Perspective;
    float _fieldOfView = 60.0f;
    float _orthographicSize = 5.0f;
    float _near = 0.3f;
    float _far = 1000.0f;
    glm::vec2 _viewportMin{0.0f};
    glm::vec2 _viewportSize{1.0f};
    float _depth = 0;
    LayerMask _cullingMask = EverythingMask;
    ClearMode _clear = ClearMode::Color;
    glm::vec4 _background{0.0f, 0.0f, 0.0f, 1.0f};
    glm::vec2 _screenSize{1080.0f, 1920.0f};
};

// The rotation that turns +z to `forward` and +y as near to `up` as it can.
glm::quat LookRotation(glm::vec3 forward, glm::vec3 up = {0.0f, 1.0f, 0.0f});
// Turns the node so that its +z points at a world point (a node at the target stays put).
void LookAt(Node& node, glm::vec3 worldTarget, glm::vec3 worldUp = {0.0f, 1.0f, 0.0f});
void SetWorldPosition(Node& node, glm::vec3 world);
void SetWorldRotation(Node& node, glm::quat world);

// The cameras of the subtree whose nodes are active in the hierarchy, in drawing order.
std::vector<Camera*> FindCameras(Node& root);
// The nodes of the subtree a camera with this mask draws (active, not destroyed), depth first.
std::vector<Node*> VisibleNodes(Node& root, LayerMask mask);

} // namespace quadlo::engine::render
