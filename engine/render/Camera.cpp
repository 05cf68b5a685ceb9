/*
 * Converts between world, viewport and screen space for a camera, turns and places nodes in world
 * space, and gathers cameras and visible nodes from a tree. A camera looks along its node's local
 * +z with screen right at local -x, and both the matrices and the point conversions keep to that.
 * The perspective and orthographic cases part in HalfExtent, which the conversions share, so a
 * point and its way back agree. Screen conversions go through viewport space, where 0 to 1 spans
 * the camera's viewport.
 */
#include "engine/render/Camera.h"

#include "engine/Node.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace quadlo::engine::render {
namespace {

void CollectCameras(Node& node, std::vector<Camera*>& out)
{
    // An inactive or destroyed node hides its whole subtree. Testing ActiveSelf is enough on the
    // way down because FindCameras checks the root's ancestors first.
    if (!node.ActiveSelf() || node.IsDestroyed())
        return;
    for (const auto& component : node.Components())
        if (auto* camera = dynamic_cast<Camera*>(component.get()))
            out.push_back(camera);
    for (const auto& child : node.Children())
        CollectCameras(*child, out);
}

void CollectVisible(Node& node, LayerMask mask, std::vector<Node*>& out)
{
    if (!node.ActiveSelf() || node.IsDestroyed())
        return;
    if (InMask(mask, node.Layer()))
        out.push_back(&node);
    // Children are visited even when this node's layer is outside the mask, as a layer applies to
    // one node and not to its subtree.
    for (const auto& child : node.Children())
        CollectVisible(*child, mask, out);
}

} // namespace

void Camera::SetClipPlanes(float nearClip, float farClip)
{
    // The negated tests also reject NaN, which fails every comparison. Nothing is stored when this
    // throws.
    if (!(nearClip > 0) || !(farClip > nearClip))
        throw std::invalid_argument("Camera::SetClipPlanes: need 0 < near < far");
    _near = nearClip;
    _far = farClip;
}

void Camera::SetViewport(glm::vec2 min, glm::vec2 size)
{
    _viewportMin = min;
    _viewportSize = size;
}

bool Camera::Renders(const Node& node) const
{
    return InMask(_cullingMask, node.Layer());
}

float Camera::Aspect() const
{
    const glm::vec2 size = ViewportPixelSize();
    // An empty viewport counts as square, which avoids a division by zero.
    return size.x > 0 && size.y > 0 ? size.x / size.y : 1.0f;
}

glm::mat4 Camera::ViewMatrix() const
{
    const Node& node = GetNode();
    // Built from position and rotation only, so scale on the node or its parents doesn't distort
    // the view.
    const glm::mat4 world =
        glm::translate(glm::mat4(1.0f), node.WorldPosition()) * glm::mat4_cast(node.WorldRotation());
    // Our +z forward and -x right become OpenGL's -z forward and +x right: a half turn about y.
    const glm::mat4 flip = glm::scale(glm::mat4(1.0f), glm::vec3(-1.0f, 1.0f, -1.0f));
    return flip * glm::inverse(world);
}

glm::mat4 Camera::ProjectionMatrix() const
{
    if (_projection == Projection::Orthographic) {
        // The depth passed is ignored in the orthographic case.
        const glm::vec2 half = HalfExtent(1.0f);
        return glm::ortho(-half.x, half.x, -half.y, half.y, _near, _far);
    }
    return glm::perspective(glm::radians(_fieldOfView), Aspect(), _near, _far);
}

// Half the width and height of the view at a given depth. With a 60 degree field of view, depth 10
// and aspect 2, the half height is 10 * tan(30 degrees), about 5.77, and the half width about
// 11.55.
glm::vec2 Camera::HalfExtent(float depth) const
{
    const float halfHeight = _projection == Projection::Orthographic
        ? _orthographicSize
        : depth * std::tan(glm::radians(_fieldOfView) * 0.5f);
    return {halfHeight * Aspect(), halfHeight};
}

glm::vec3 Camera::LocalPoint(glm::vec2 viewport, float depth) const
{
    const glm::vec2 half = HalfExtent(depth);
    const glm::vec2 centred = viewport * 2.0f - 1.0f;
    // x is negated because screen right is local -x: viewport x = 1 lands at -half.x.
    return {-centred.x * half.x, centred.y * half.y, depth};
}

glm::vec3 Camera::ViewportToWorldPoint(glm::vec3 viewport) const
{
    const Node& node = GetNode();
    return node.WorldPosition() + node.WorldRotation() * LocalPoint({viewport.x, viewport.y}, viewport.z);
}

// The inverse of ViewportToWorldPoint, with the depth along the view in z. A negative z means the
// point is behind the camera; in perspective its x and y then come out mirrored, so callers should
// check z before using them.
glm::vec3 Camera::WorldToViewportPoint(glm::vec3 world) const
{
    const Node& node = GetNode();
    const glm::vec3 local = glm::inverse(node.WorldRotation()) * (world - node.WorldPosition());
    const float depth = local.z;
    glm::vec2 half = HalfExtent(depth);
    // In perspective a point level with the camera has depth 0 and so no extent. The tiny depth
    // avoids dividing by zero and sends off-axis points far outside the viewport.
    if (half.x == 0 || half.y == 0)
        half = HalfExtent(1e-6f);
    const glm::vec2 centred{-local.x / half.x, local.y / half.y};
    return {(centred.x + 1.0f) * 0.5f, (centred.y + 1.0f) * 0.5f, depth};
}

glm::vec2 Camera::ScreenToViewport(glm::vec2 screen) const
{
    const glm::vec2 size = ViewportPixelSize();
    // The viewport's corner is _viewportMin times the screen size. With a corner at pixel 400 and
    // a width of 400, screen x = 600 gives 0.5.
    return {(screen.x - _viewportMin.x * _screenSize.x) / (size.x > 0 ? size.x : 1.0f),
            (screen.y - _viewportMin.y * _screenSize.y) / (size.y > 0 ? size.y : 1.0f)};
}

glm::vec2 Camera::ViewportToScreen(glm::vec2 viewport) const
{
    return _viewportMin * _screenSize + viewport * ViewportPixelSize();
}

glm::vec3 Camera::ScreenToWorldPoint(glm::vec3 screen) const
{
    const glm::vec2 viewport = ScreenToViewport({screen.x, screen.y});
    return ViewportToWorldPoint({viewport, screen.z});
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const
{
    const glm::vec3 viewport = WorldToViewportPoint(world);
    return {ViewportToScreen({viewport.x, viewport.y}), viewport.z};
}

Ray Camera::ViewportPointToRay(glm::vec2 viewport) const
{
    // Taking the direction from two points works for both projections: perspective rays spread
    // out, orthographic ones run parallel. The ray starts on the near plane, not at the node.
    const glm::vec3 nearPoint = ViewportToWorldPoint({viewport, _near});
    const glm::vec3 farPoint = ViewportToWorldPoint({viewport, _far});
    return {nearPoint, glm::normalize(farPoint - nearPoint)};
}

glm::quat LookRotation(glm::vec3 forward, glm::vec3 up)
{
    // A zero vector can't be normalized, so it gives the identity rotation.
    if (glm::dot(forward, forward) == 0.0f)
        return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    const glm::vec3 f = glm::normalize(forward);
    glm::vec3 right = glm::cross(up, f);
    // The substitute axis is z unless f itself lies close to z, then x, so the second cross
    // product can't vanish too.
    if (glm::dot(right, right) < 1e-12f) // looking straight along `up`: any right will do
        right = glm::cross(std::abs(f.z) < 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0), f);
    right = glm::normalize(right);
    const glm::vec3 trueUp = glm::cross(f, right);
    // The columns are the images of local +x, +y and +z, which makes local +z point along
    // `forward`.
    return glm::quat_cast(glm::mat3(right, trueUp, f));
}

void SetWorldRotation(Node& node, glm::quat world)
{
    const glm::quat parent = node.Parent() ? node.Parent()->WorldRotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    // World rotation is parent times local, so the parent's inverse goes on the left.
    node.SetLocalRotation(glm::inverse(parent) * world);
}

void SetWorldPosition(Node& node, glm::vec3 world)
{
    if (!node.Parent()) {
        node.SetLocalPosition(world);
        return;
    }
    // The full matrix also undoes the parent's scale, so it must be invertible: no parent scale of
    // 0.
    const glm::vec4 local = glm::inverse(node.Parent()->WorldMatrix()) * glm::vec4(world, 1.0f);
    node.SetLocalPosition(glm::vec3(local));
}

void LookAt(Node& node, glm::vec3 worldTarget, glm::vec3 worldUp)
{
    const glm::vec3 direction = worldTarget - node.WorldPosition();
    // A target at the node's own position gives no direction, so the rotation is left as it is.
    if (glm::dot(direction, direction) == 0.0f)
        return;
    SetWorldRotation(node, LookRotation(direction, worldUp));
}

std::vector<Camera*> FindCameras(Node& root)
{
    std::vector<Camera*> cameras;
    if (root.ActiveInHierarchy())
        CollectCameras(root, cameras);
    // The stable sort keeps cameras of equal depth in tree order, parents before children, so
    // their order doesn't change between calls on the same tree.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->Depth() < b->Depth(); });
    return cameras;
}

std::vector<Node*> VisibleNodes(Node& root, LayerMask mask)
{
    std::vector<Node*> nodes;
    // Checks the ancestors above `root`, which the walk down never sees; if one is inactive the
    // list is empty.
    if (root.ActiveInHierarchy())
        CollectVisible(root, mask, nodes);
    return nodes;
}

} // namespace quadlo::engine::render
