/*
 * Draws the scene graph with OpenGL from two main-loop hooks: the first draws what the cameras
 * see, the second the UI on top. Both draw into one multisampled framebuffer, which a callback
 * before presenting copies to the window. Shaders and that framebuffer are made on the first frame
 * that has something to show, meshes and textures when first named. The UI hook relies on state
 * the 3D hook set in the same frame, so their order matters. The GL context must be current in
 * construction, drawing and destruction.
 */
#include "platform/sdl/GlRenderer.h"

#include "core/Log.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextureRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "platform/sdl/FallbackMeshes.h"
#include "platform/sdl/GlShaders.h"
#include "platform/sdl/SdlPlatform.h"
#include "platform/sdl/UiPass.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quadlo::platform {
namespace {

using engine::Node;
using engine::render::Camera;
using engine::render::Image;
using engine::render::MeshData;
using engine::render::MeshRenderer;
using engine::render::SpriteRenderer;
namespace fx = engine::fx;

// Seconds on the steady clock; only the difference between two readings means something.
double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Adds the time from construction to destruction to `into`.
struct Stopwatch {
    // A reference, so the total must outlive the stopwatch.
    double& into;
    double start = Now();
    ~Stopwatch() { into += Now() - start; }
};

// A colour of its own for a picture that is missing, so that stand-ins still tell apart.
glm::vec4 StandInColor(std::string_view name)
{
    // The hash picks a hue from 0 to 6, one unit per sixth of the colour wheel. A remainder of 90
    // gives hue 1.5 and x = 0.5, so the colour is (0.5, 1, 0), a yellowish green.
    const auto hash = static_cast<std::uint32_t>(std::hash<std::string_view>{}(name));
    const float hue = static_cast<float>(hash % 360u) / 60.0f;
    const float x = 1.0f - std::abs(std::fmod(hue, 2.0f) - 1.0f);
    glm::vec3 rgb = hue < 1 ? glm::vec3(1, x, 0)
        : hue < 2           ? glm::vec3(x, 1, 0)
        : hue < 3           ? glm::vec3(0, 1, x)
        : hue < 4           ? glm::vec3(0, x, 1)
        : hue < 5           ? glm::vec3(x, 0, 1)
                            : glm::vec3(1, 0, x);
    // Brightness comes from other bits of the hash and lies between 0.45 and 0.75, so names with
    // the same hue can still differ. The mix with grey then softens the colour.
    const float light = 0.45f + 0.3f * static_cast<float>((hash >> 12) % 100u) / 100.0f;
    return {glm::mix(glm::vec3(light), rgb * light + (1.0f - light) * 0.4f, 0.7f), 1.0f};
}

// Plain GL names without a destructor, so copies are harmless; Impl's destructor deletes them
// through the `meshes` map. `count` is the number of indices.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
};

// The vertex of sprites, shadows and particles. Init describes this layout to GL as attributes 0,
// 1 and 2, so a changed field needs a change there.
struct FlatVertex {
    glm::vec3 position;
    glm::vec2 uv;
    glm::vec4 color;
};

// Prepare fills these by position, so the order here and the order of its list must stay the same.
struct MeshUniforms {
    GLint model, viewProjection, normalMatrix, texture, color, emission, lit, gloss, camera, lightDirection, key, sky,
        ground, rim;
};

} // namespace

// Holds the GL objects and does the drawing. The loop, platform and asset source are borrowed and
// must outlive it.
struct GlRenderer::Impl {
    engine::MainLoop& loop;
    SdlPlatform& platform;
    engine::render::IAssetSource& assets;
    gl::Dialect dialect;
    GLuint meshProgram = 0, flatProgram = 0, uiProgram = 0;
    MeshUniforms mu{};
    // GL silently ignores a uniform set at location -1, which is also what a lookup returns for a
    // name the shader does not use.
    GLint flatViewProjection = -1, flatTexture = -1, flatShape = -1;
    // One white pixel, bound by BindTexture when there is no texture.
    GLuint white = 0;
    engine::render::TextureRegistry textures;
    std::unordered_map<std::string, GpuMesh> meshes;
    GLuint flatVao = 0, flatVbo = 0;
    // Quads gathered by PushQuad until FlushFlat draws and empties them; keeping the vector reuses
    // its memory from draw to draw.
    std::vector<FlatVertex> flat;
    // The multisampled frame and its size.
    GLuint fbo = 0, colorBuffer = 0, depthBuffer = 0;
    glm::ivec2 fboSize{0};
    // The count in use, which may be below `wantedSamples`; 0 means that drawing goes straight to
    // the window.
    int samples = 0;
    int wantedSamples = 4;
    std::unique_ptr<UiPass> ui;
    // The shaders, the fonts and the multisampled frame cost more than the window itself under a
    // software driver. A first frame with nothing on it (the splash) is cleared straight on the
    // screen and shown; they are made from the next frame on.
    bool prepared = false;
    bool direct = false; // this frame went straight to the screen
    bool firstFrame = true;
    engine::HookId sceneHook, uiHook;
    // Points at the owning GlRenderer's timings; its constructor sets this before it adds the
    // hooks that write through it.
    FrameTimes* times = nullptr;

    Impl(engine::MainLoop& loop, SdlPlatform& platform, engine::render::IAssetSource& assets, int samples)
        : loop(loop), platform(platform), assets(assets),
          dialect(platform.IsGles() ? gl::Dialect::Es30 : gl::Dialect::Core33),
          textures(
              assets, [](const Image& image) { return Upload(image); },
              [](std::uint32_t handle) {
                  GLuint t = handle;
                  glDeleteTextures(1, &t);
              }),
          wantedSamples(samples)
    {}

    static GLuint Upload(const Image& image)
    {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        // Rows are tightly packed. The image's first row is its top one and lands at v = 0, which
        // is why v runs downwards in the quads here.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     image.rgba.data());
        // The minifying filter below reads mipmaps; without them the texture would be incomplete
        // and could not be sampled properly.
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        return texture;
    }

    // Makes only the cheap objects that need no shader, so that construction stays quick; Prepare
    // makes the rest.
    void Init()
    {
        Image one{1, 1, {255, 255, 255, 255}};
        white = Upload(one);

        glGenVertexArrays(1, &flatVao);
        glGenBuffers(1, &flatVbo);
        glBindVertexArray(flatVao);
        // glVertexAttribPointer records the buffer bound at that moment, so this comes before the
        // attribute setup. Later uploads replace the buffer's contents and the recorded layout
        // still holds.
        glBindBuffer(GL_ARRAY_BUFFER, flatVbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                              reinterpret_cast<void*>(offsetof(FlatVertex, uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                              reinterpret_cast<void*>(offsetof(FlatVertex, color)));
        glBindVertexArray(0);
    }

    // Does its work once; Draw3D calls it on each frame that is not drawn direct.
    void Prepare()
    {
        if (prepared)
            return;
        prepared = true;
        meshProgram = gl::CompileProgram(gl::ShaderNamed("mesh"), dialect);
        flatProgram = gl::CompileProgram(gl::ShaderNamed("flat"), dialect);
        uiProgram = gl::CompileProgram(gl::ShaderNamed("ui"), dialect);
        auto at = [this](const char* name) { return glGetUniformLocation(meshProgram, name); };
        // Listed in the order of MeshUniforms' fields.
        mu = {at("uModel"),          at("uViewProjection"), at("uNormalMatrix"), at("uTexture"),
              at("uColor"),          at("uEmission"),       at("uLit"),          at("uGloss"),
              at("uCameraPosition"), at("uLightDirection"), at("uKeyColor"),     at("uSkyColor"),
              at("uGroundColor"),    at("uRimColor")};
        flatViewProjection = glGetUniformLocation(flatProgram, "uViewProjection");
        flatTexture = glGetUniformLocation(flatProgram, "uTexture");
        flatShape = glGetUniformLocation(flatProgram, "uShape");
        // The UI pass looks up pictures in the same registry as the meshes and sprites, so a
        // shared picture is uploaded once. The callback keeps `this`, so the pass must not outlive
        // Impl.
        ui = std::make_unique<UiPass>(uiProgram, [this](std::string_view name) -> UiPass::Texture {
            const auto& t = textures.Get(name);
            return {t.handle, t.width, t.height};
        });
    }

    // Whether any shown canvas under `node` has a picture or a text to draw.
    static bool ShowsUi(const Node& node)
    {
        // An inactive node hides its whole subtree, so the search stops here.
        if (!node.ActiveInHierarchy())
            return false;
        if (const auto* canvas = node.GetComponent<engine::ui::Canvas>())
            for (const auto& item : canvas->DrawList())
                if (item.node->GetComponent<engine::ui::Image>() || item.node->GetComponent<engine::ui::Label>())
                    return true;
        for (const auto& child : node.Children())
            if (ShowsUi(*child))
                return true;
        return false;
    }

    // The UI pass goes before the program it was given. Names still at 0, as when Prepare never
    // ran, are ignored by GL's delete calls.
    ~Impl()
    {
        ui.reset();
        for (auto& [name, mesh] : meshes) {
            glDeleteVertexArrays(1, &mesh.vao);
            glDeleteBuffers(1, &mesh.vbo);
            glDeleteBuffers(1, &mesh.ibo);
        }
        glDeleteVertexArrays(1, &flatVao);
        glDeleteBuffers(1, &flatVbo);
        glDeleteTextures(1, &white);
        DropFramebuffer();
        glDeleteProgram(meshProgram);
        glDeleteProgram(flatProgram);
        glDeleteProgram(uiProgram);
    }

    // Zeroing the names lets this run again, and lets `fbo` tell whether there is a multisampled
    // frame. The stored size is left alone.
    void DropFramebuffer()
    {
        if (fbo)
            glDeleteFramebuffers(1, &fbo);
        if (colorBuffer)
            glDeleteRenderbuffers(1, &colorBuffer);
        if (depthBuffer)
            glDeleteRenderbuffers(1, &depthBuffer);
        fbo = colorBuffer = depthBuffer = 0;
    }

    // The multisampled frame, made again when the window's size changes.
    void EnsureFramebuffer(glm::ivec2 size)
    {
        // Nothing to do at an unchanged size when the frame exists or none is wanted.
        if (size == fboSize && (fbo || wantedSamples <= 0))
            return;
        DropFramebuffer();
        fboSize = size;
        samples = 0;
        if (wantedSamples <= 0 || size.x <= 0 || size.y <= 0)
            return;
        // Asks for no more than the driver offers: 4 wanted with a limit of 2 gives 2. One sample
        // would smooth nothing, so the window is then drawn to directly.
        GLint most = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &most);
        samples = std::min(wantedSamples, static_cast<int>(most));
        if (samples <= 1) {
            samples = 0;
            return;
        }
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glGenRenderbuffers(1, &colorBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, size.x, size.y);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer);
        glGenRenderbuffers(1, &depthBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
        // Must use the colour buffer's sample count and size; attachments with differing sample
        // counts make the framebuffer incomplete.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, size.x, size.y);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            core::log::Warning("no multisampled framebuffer; drawing without multisampling");
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            DropFramebuffer();
            samples = 0;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // The blit merges each pixel's samples into one colour. GL requires equal source and target
    // rectangles for a multisampled source, so this cannot scale. The scissor test would clip the
    // copy and must be off by now.
    void Resolve()
    {
        if (!fbo || direct)
            return;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, fboSize.x, fboSize.y, 0, 0, fboSize.x, fboSize.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    const GpuMesh& MeshNamed(const std::string& name)
    {
        if (auto it = meshes.find(name); it != meshes.end())
            return it->second;
        // Tries the exact name, then the plain cube for names under "mesh/cube/", and last a
        // generated shape. The final check also replaces assets with no vertices or indices, so
        // there is always something to draw.
        std::optional<MeshData> data = name.empty() ? std::nullopt : assets.Mesh(name);
        if ((!data || data->indices.empty()) && name.starts_with("mesh/cube/"))
            data = assets.Mesh("mesh/cube");
        if (!data || data->indices.empty() || data->vertices.empty())
            data = FallbackMesh(name);
        GpuMesh mesh;
        glGenVertexArrays(1, &mesh.vao);
        glBindVertexArray(mesh.vao);
        glGenBuffers(1, &mesh.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data->vertices.size() * sizeof(engine::render::MeshVertex)),
                     data->vertices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &mesh.ibo);
        // The vertex array records this binding, so it is made while the array is bound, and the
        // array is unbound before anything else changes it.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data->indices.size() * sizeof(std::uint32_t)),
                     data->indices.data(), GL_STATIC_DRAW);
        using V = engine::render::MeshVertex;
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, uv)));
        glBindVertexArray(0);
        mesh.count = static_cast<GLsizei>(data->indices.size());
        return meshes.emplace(name, mesh).first->second;
    }

    // The persistent scene comes first and the current scene, if there is one, last. FindLight
    // depends on this order.
    std::vector<Node*> Roots() const
    {
        std::vector<Node*> roots{&loop.PersistentScene().Root()};
        if (engine::Scene* scene = loop.CurrentScene())
            roots.push_back(&scene->Root());
        return roots;
    }

    // Searches backwards, so a light in the current scene beats one in the persistent scene;
    // within a scene the first visible one wins. Without a light the default values apply.
    engine::render::Light FindLight(const std::vector<Node*>& roots) const
    {
        for (auto it = roots.rbegin(); it != roots.rend(); ++it)
            for (Node* node : engine::render::VisibleNodes(**it, engine::render::EverythingMask))
                if (auto* light = node->GetComponent<engine::render::Light>())
                    return *light;
        return {};
    }

    // --- the 3D pass -------------------------------------------------------------------

    struct MeshDraw {
        // Borrowed from the node's component for the length of one DrawCamera call, as in the two
        // structs below. `distance` runs from the eye to the node's origin, not to its nearest
        // surface.
        const MeshRenderer* renderer;
        glm::mat4 model;
        float distance;
    };
    struct SpriteDraw {
        const SpriteRenderer* sprite;
        glm::mat4 model;
        float distance;
    };
    struct ParticleDraw {
        const fx::ParticleSystem* system;
        glm::mat4 model;
        float distance;
    };

    // Draws the gathered quads with whatever program, texture and blending are set now, so callers
    // flush before changing any of these. Uploading to fresh storage spares the driver from
    // waiting for draws that still read the old data.
    void FlushFlat(GLenum mode = GL_TRIANGLES)
    {
        if (flat.empty())
            return;
        glBindVertexArray(flatVao);
        glBindBuffer(GL_ARRAY_BUFFER, flatVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(flat.size() * sizeof(FlatVertex)), flat.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(mode, 0, static_cast<GLsizei>(flat.size()));
        flat.clear();
    }

    // Adds two triangles that share the diagonal from corner 0 to corner 2. A flip swaps texture
    // coordinates, not corners: with `flipX`, u runs from 1 on the left to 0 on the right.
    void PushQuad(const glm::vec3 corners[4], glm::vec4 color, bool flipX = false, bool flipY = false)
    {
        // Corners: bottom left, bottom right, top right, top left; v = 0 is the picture's top row.
        const float u0 = flipX ? 1.0f : 0.0f, u1 = 1.0f - u0;
        const float vTop = flipY ? 1.0f : 0.0f, vBottom = 1.0f - vTop;
        const FlatVertex v[4] = {{corners[0], {u0, vBottom}, color},
                                 {corners[1], {u1, vBottom}, color},
                                 {corners[2], {u1, vTop}, color},
                                 {corners[3], {u0, vTop}, color}};
        for (int i : {0, 1, 2, 0, 2, 3})
            flat.push_back(v[i]);
    }

    // Uses unit 0, the unit the sampler uniforms are set to.
    void BindTexture(GLuint texture)
    {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture ? texture : white);
    }

    // Draws one camera's view in a fixed order: solid meshes, shadows, sprites, transparent
    // meshes, particles. Sorting applies within a group, not across groups, so a transparent mesh
    // is drawn after the sprites even when it is farther away.
    void DrawCamera(Camera& camera, const std::vector<Node*>& roots, const engine::render::Light& light,
                    glm::ivec2 screen, double& driver)
    {
        // The viewport is given as fractions of the screen. On 1080 x 1920 pixels, a minimum of
        // (0, 0.5) and a size of (1, 0.5) give x 0, y 960, width 1080 and height 960, the upper
        // half, since GL counts from the bottom.
        const glm::vec2 min = camera.ViewportMin() * glm::vec2(screen);
        const glm::vec2 size = camera.ViewportSize() * glm::vec2(screen);
        const GLint x = static_cast<GLint>(std::lround(min.x)), y = static_cast<GLint>(std::lround(min.y));
        const GLsizei w = static_cast<GLsizei>(std::lround(size.x)), h = static_cast<GLsizei>(std::lround(size.y));
        if (w <= 0 || h <= 0)
            return;

        // Gather what this camera sees.
        const glm::mat4 view = camera.ViewMatrix();
        const glm::mat4 viewProjection = camera.ProjectionMatrix() * view;
        const glm::vec3 eye = camera.GetNode().WorldPosition();
        // `clear` holds the transparent meshes; they are kept apart because they need blending and
        // sorting.
        std::vector<MeshDraw> solid, clear;
        std::vector<SpriteDraw> sprites;
        std::vector<ParticleDraw> particles;
        for (Node* root : roots)
            for (Node* node : engine::render::VisibleNodes(*root, camera.CullingMask()))
                for (const auto& component : node->Components()) {
                    if (auto* mesh = dynamic_cast<MeshRenderer*>(component.get())) {
                        // Invisible meshes are left out here, which also keeps them from casting
                        // shadows.
                        if (mesh->Material().color.a <= 0.0f)
                            continue;
                        const glm::mat4 model = node->WorldMatrix();
                        // The matrix's fourth column is the node's position in the world.
                        const float d = glm::length(glm::vec3(model[3]) - eye);
                        (mesh->Material().transparent ? clear : solid).push_back({mesh, model, d});
                    } else if (auto* sprite = dynamic_cast<SpriteRenderer*>(component.get())) {
                        if (sprite->Picture().IsEmpty() || sprite->Color().a <= 0.0f)
                            continue;
                        const glm::mat4 model = node->WorldMatrix();
                        sprites.push_back({sprite, model, glm::length(glm::vec3(model[3]) - eye)});
                    } else if (auto* system = dynamic_cast<fx::ParticleSystem*>(component.get())) {
                        if (system->ParticleCount() == 0)
                            continue;
                        const glm::mat4 model = node->WorldMatrix();
                        particles.push_back({system, model, glm::length(glm::vec3(model[3]) - eye)});
                    }
                }

        // From here to the end of the function counts as driver time. Draw3D subtracts it, so the
        // gathering above counts as scene time.
        Stopwatch submit{driver};
        glViewport(x, y, w, h);
        // glClear ignores the viewport but obeys the scissor; without it a small camera's clear
        // would wipe the whole frame.
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, y, w, h);
        switch (camera.Clear()) {
        case engine::render::ClearMode::Color: {
            const glm::vec4 c = camera.BackgroundColor();
            glClearColor(c.r, c.g, c.b, c.a);
            // The depth mask also governs clearing, so it has to be on for the depth buffer to be
            // reset.
            glDepthMask(GL_TRUE);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        // Keeps the colours of earlier cameras and forgets their depth, so this camera's objects
        // cover theirs.
        case engine::render::ClearMode::DepthOnly:
            glDepthMask(GL_TRUE);
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case engine::render::ClearMode::Nothing: break;
        }

        glEnable(GL_DEPTH_TEST);
        // Surfaces at equal depth pass, so the later of two coplanar draws shows.
        glDepthFunc(GL_LEQUAL);
        // Both sides are drawn, so flat quads and mirrored nodes stay visible from either side.
        glDisable(GL_CULL_FACE);

        // Solid meshes.
        glUseProgram(meshProgram);
        glUniformMatrix4fv(mu.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
        glUniform3fv(mu.camera, 1, glm::value_ptr(eye));
        glUniform3fv(mu.lightDirection, 1, glm::value_ptr(light.direction));
        glUniform3fv(mu.key, 1, glm::value_ptr(light.keyColor));
        glUniform3fv(mu.sky, 1, glm::value_ptr(light.skyColor));
        glUniform3fv(mu.ground, 1, glm::value_ptr(light.groundColor));
        glUniform3fv(mu.rim, 1, glm::value_ptr(light.rimColor));
        glUniform1i(mu.texture, 0);
        // Solid meshes write depth and need no sorting. The blended groups after them test depth
        // without writing it: solids still hide them, but they do not cut holes into each other.
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        for (const MeshDraw& draw : solid)
            DrawMesh(draw);

        // Contact shadows, then everything that blends.
        glEnable(GL_BLEND);
        // Alpha has factors of its own so that an opaque frame stays opaque: a 0.5 sprite over
        // alpha 1 gives 0.5 + 1 x 0.5 = 1. With the colour factors it would drop to 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        DrawShadows(solid, viewProjection, light);

        // The sorting order decides first, then far before near. The stable sort keeps scene order
        // for ties, so equal sprites do not swap places between frames.
        std::stable_sort(sprites.begin(), sprites.end(), [](const SpriteDraw& a, const SpriteDraw& b) {
            if (a.sprite->SortingOrder() != b.sprite->SortingOrder())
                return a.sprite->SortingOrder() < b.sprite->SortingOrder();
            return a.distance > b.distance;
        });
        // Set again because DrawShadows returns before choosing a program when there is nothing to
        // cast.
        glUseProgram(flatProgram);
        glUniformMatrix4fv(flatViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
        glUniform1i(flatTexture, 0);
        glUniform1i(flatShape, 0);
        for (const SpriteDraw& draw : sprites)
            DrawSprite(draw);

        // Blending depends on order, so the farthest mesh goes first and nearer ones tint what
        // lies behind them.
        std::stable_sort(clear.begin(), clear.end(),
                         [](const MeshDraw& a, const MeshDraw& b) { return a.distance > b.distance; });
        if (!clear.empty()) {
            // Uniforms belong to their program, so the camera and light values from the solid pass
            // still hold and need no second upload.
            glUseProgram(meshProgram);
            for (const MeshDraw& draw : clear)
                DrawMesh(draw);
        }

        std::stable_sort(particles.begin(), particles.end(),
                         [](const ParticleDraw& a, const ParticleDraw& b) { return a.distance > b.distance; });
        if (!particles.empty()) {
            glUseProgram(flatProgram);
            // The first two columns of the inverted view matrix are the camera's right and up
            // directions in the world. Quads built from them face the camera.
            const glm::mat4 toWorld = glm::inverse(view);
            const glm::vec3 right = glm::vec3(toWorld[0]), up = glm::vec3(toWorld[1]);
            for (const ParticleDraw& draw : particles)
                DrawParticles(draw, right, up);
            // The last system may have left additive blending on, so the usual blending is put
            // back.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        }
        // Left as they were, the depth mask and the scissor would hold back later clears.
        glDepthMask(GL_TRUE);
        glDisable(GL_SCISSOR_TEST);
    }

    // Needs the mesh program in use, with the camera and light values already set; it fills in
    // just what differs between meshes.
    void DrawMesh(const MeshDraw& draw)
    {
        const auto& material = draw.renderer->Material();
        const GpuMesh& mesh = MeshNamed(draw.renderer->Mesh());
        const auto& texture = textures.Get(material.texture);
        glm::vec4 color = material.color;
        if (!material.texture.empty() && !texture)
            color = StandInColor(material.texture) * glm::vec4(glm::vec3(1.0f), color.a);
        BindTexture(texture.handle);
        // The inverse transpose keeps normals at right angles to the surface when a node is scaled
        // unevenly; the model matrix itself would tilt them.
        const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(draw.model)));
        glUniformMatrix4fv(mu.model, 1, GL_FALSE, glm::value_ptr(draw.model));
        glUniformMatrix3fv(mu.normalMatrix, 1, GL_FALSE, glm::value_ptr(normal));
        glUniform4fv(mu.color, 1, glm::value_ptr(color));
        const glm::vec3 emission = material.emission * draw.renderer->Glow();
        glUniform3fv(mu.emission, 1, glm::value_ptr(emission));
        // A wireframe material goes unlit even when `lit` is set.
        glUniform1f(mu.lit, material.lit && !material.wireframe ? 1.0f : 0.0f);
        glUniform1f(mu.gloss, material.gloss);
        glBindVertexArray(mesh.vao);
        // The null pointer is an offset: start at the beginning of the index buffer recorded in
        // the vertex array.
        glDrawElements(GL_TRIANGLES, mesh.count, GL_UNSIGNED_INT, nullptr);
    }

    // A soft patch under every casting mesh, on the highest caster's top below it or on the
    // floor, fading as the mesh rises above what it would stand on.
    void DrawShadows(const std::vector<MeshDraw>& solid, const glm::mat4& viewProjection,
                     const engine::render::Light& light)
    {
        struct Caster {
            glm::vec3 centre;
            float half; // half the mesh's size across
            float bottom, top;
        };
        std::vector<Caster> casters;
        for (const MeshDraw& draw : solid)
            if (draw.renderer->CastsShadow()) {
                const glm::vec3 centre(draw.model[3]);
                // The length of a matrix column is the scale along that axis. It serves as half
                // the size because the cube spans -1..1: at scale 1 and height 3, the bottom is at
                // 2 and the top at 4.
                const float sx = glm::length(glm::vec3(draw.model[0]));
                const float sy = glm::length(glm::vec3(draw.model[1]));
                casters.push_back({centre, sx, centre.y - sy, centre.y + sy});
            }
        if (casters.empty() || light.shadowStrength <= 0)
            return;
        glUseProgram(flatProgram);
        glUniformMatrix4fv(flatViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
        glUniform1i(flatShape, 2);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pulls the patches slightly towards the viewer in depth, so they do not flicker against
        // the surface they lie on.
        glPolygonOffset(-1.0f, -4.0f);
        for (const Caster& c : casters) {
            // Starts from the floor at y = 0 and looks for the highest caster below whose extent
            // covers this one's centre. The 0.05 of slack lets touching cubes count: a bottom at 2
            // rests on a top at 2.04. Each caster is compared with every other, so the cost grows
            // with the square of their number.
            float surface = 0.0f;
            for (const Caster& other : casters)
                if (&other != &c && other.top <= c.bottom + 0.05f && other.top > surface &&
                    std::abs(other.centre.x - c.centre.x) < other.half &&
                    std::abs(other.centre.z - c.centre.z) < other.half)
                    surface = other.top;
            const float height = c.bottom - surface;
            // A mesh sunk into its surface by more than the slack gets no patch.
            if (height < -0.05f)
                continue;
            // The patch fades out over 8 units of height and widens as it does. At height 4 the
            // fade is 0.5 and the radius 1.55 times the half size; resting, they are 1 and 1.3.
            const float fade = std::clamp(1.0f - height / 8.0f, 0.0f, 1.0f);
            const float r = c.half * (1.3f + 0.25f * std::max(height, 0.0f) / 4.0f);
            const float yy = surface + 0.002f;
            const glm::vec3 corners[4] = {{c.centre.x - r, yy, c.centre.z - r},
                                          {c.centre.x + r, yy, c.centre.z - r},
                                          {c.centre.x + r, yy, c.centre.z + r},
                                          {c.centre.x - r, yy, c.centre.z + r}};
            PushQuad(corners, {0.05f, 0.04f, 0.08f, light.shadowStrength * fade});
        }
        // The patches go out in one draw. The offset and shape are then reset, because sprites use
        // the same program and must not inherit them.
        FlushFlat();
        glDisable(GL_POLYGON_OFFSET_FILL);
        glUniform1i(flatShape, 0);
    }

    // Each sprite is flushed on its own, since the texture may change between sprites and the
    // sorted order must hold.
    void DrawSprite(const SpriteDraw& draw)
    {
        const auto& picture = draw.sprite->Picture();
        const auto& texture = textures.Get(picture.name);
        glm::vec4 color = draw.sprite->Color();
        if (!texture)
            color *= StandInColor(picture.name);
        BindTexture(texture.handle);
        // The picture's size is in the node's own units, centred on its origin; the model matrix
        // adds scale and rotation.
        const glm::vec2 half = picture.size * 0.5f;
        // Seen from the side its +z faces, a node's +x is on the right.
        const glm::vec3 corners[4] = {
            glm::vec3(draw.model * glm::vec4(-half.x, -half.y, 0, 1)),
            glm::vec3(draw.model * glm::vec4(half.x, -half.y, 0, 1)),
            glm::vec3(draw.model * glm::vec4(half.x, half.y, 0, 1)),
            glm::vec3(draw.model * glm::vec4(-half.x, half.y, 0, 1)),
        };
        PushQuad(corners, color, draw.sprite->FlipX(), draw.sprite->FlipY());
        FlushFlat();
    }

    // Draws one system with one texture and one blend mode, in a single flush. Its particles keep
    // their stored order; only whole systems are sorted by distance.
    void DrawParticles(const ParticleDraw& draw, glm::vec3 right, glm::vec3 up)
    {
        const auto& settings = draw.system->Settings();
        const auto& texture = textures.Get(settings.look.texture);
        BindTexture(texture.handle);
        // Shape 1 stands in when there is no texture; the reset to 0 at the end restores the value
        // sprites expect.
        glUniform1i(flatShape, texture ? 0 : 1);
        // Additive blending adds the colour, weighted by its alpha, and leaves the frame's alpha
        // unchanged.
        if (settings.look.blend == fx::BlendMode::Additive)
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Local particles move with their node, so its matrix is applied; the others are already
        // in world positions. The matrix affects the position alone, so a scaled node does not
        // enlarge its particles.
        const bool local = settings.space == fx::SimulationSpace::Local;
        for (const fx::Particle& p : draw.system->Particles()) {
            const glm::vec3 at = local ? glm::vec3(draw.model * glm::vec4(p.position, 1.0f)) : p.position;
            const float h = p.size * 0.5f;
            const glm::vec3 corners[4] = {at - right * h - up * h, at + right * h - up * h, at + right * h + up * h,
                                          at - right * h + up * h};
            PushQuad(corners, p.color);
        }
        FlushFlat();
        glUniform1i(flatShape, 0);
    }

    // Draws the cameras and fills in the frame's timings. It also decides whether the frame goes
    // straight to the screen, which DrawUi and Resolve then follow.
    void Draw3D()
    {
        const glm::ivec2 screen = platform.DrawableSize();
        const std::vector<Node*> roots = Roots();
        std::vector<Camera*> cameras;
        for (Node* root : roots)
            for (Camera* camera : engine::render::FindCameras(*root))
                if (camera->GetNode().ActiveInHierarchy())
                    cameras.push_back(camera);
        // Cleared on the first call whatever happens next, so at most one frame takes the direct
        // way.
        const bool first = std::exchange(firstFrame, false);
        direct = first && !prepared && cameras.empty() &&
            std::none_of(roots.begin(), roots.end(), [](const Node* root) { return ShowsUi(*root); });
        if (direct) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glViewport(0, 0, screen.x, screen.y);
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            *times = {};
            return;
        }
        // From here on the programs and `ui` exist, which DrawUi counts on.
        Prepare();
        EnsureFramebuffer(screen);
        // If there is no multisampled frame, `fbo` is 0, which is the window itself, so the same
        // code serves both cases.
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, screen.x, screen.y);
        // Scissor and depth mask are reset because both limit glClear. Areas that no camera covers
        // stay black.
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

        double driver = 0;
        {
            const double start = Now();
            const engine::render::Light light = FindLight(roots);
            // Lower depths are drawn first, so later cameras can lay their picture over them;
            // equal depths keep the order in which they were found.
            std::stable_sort(cameras.begin(), cameras.end(),
                             [](const Camera* a, const Camera* b) { return a->Depth() < b->Depth(); });
            for (Camera* camera : cameras)
                DrawCamera(*camera, roots, light, screen, driver);
            // The driver's share is taken out: 5 ms in total with 2 ms of submitting leaves 3 ms
            // for the scene.
            times->scene = Now() - start - driver;
        }
        times->driver = driver;
    }

    // Must follow Draw3D in the same frame: it uses that call's `direct` flag, draws over its
    // picture and adds to its driver time.
    void DrawUi()
    {
        if (direct)
            return;
        const glm::ivec2 screen = platform.DrawableSize();
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        double driver = 0;
        const double start = Now();
        ui->Draw(Roots(), screen, loop.GetTime().RealTimeSinceStart(), driver);
        times->ui = Now() - start - driver;
        // Added, not assigned, because Draw3D has already stored its share for this frame.
        times->driver += driver;
    }
};

GlRenderer::GlRenderer(engine::MainLoop& loop, SdlPlatform& platform, engine::render::IAssetSource& assets)
    : GlRenderer(loop, platform, assets, Options{})
{}

GlRenderer::GlRenderer(engine::MainLoop& loop, SdlPlatform& platform, engine::render::IAssetSource& assets,
                       Options options)
    : _impl(std::make_unique<Impl>(loop, platform, assets, options.samples))
{
    // Set before the hooks exist, since both of them write timings through this pointer.
    _impl->times = &_times;
    _impl->Init();
    _impl->sceneHook = loop.AddHook(engine::Phase::Render3D, [this] { _impl->Draw3D(); });
    _impl->uiHook = loop.AddHook(engine::Phase::RenderUI, [this] { _impl->DrawUi(); });
    // Runs once both hooks have drawn, and adds the cost of the copy to the driver time they
    // recorded.
    platform.OnBeforePresent([impl = _impl.get()] {
        const double start = Now();
        impl->Resolve();
        impl->times->driver += Now() - start;
    });
}

// The hooks hold a pointer to this object, so they are removed before `_impl` is destroyed.
GlRenderer::~GlRenderer()
{
    _impl->loop.RemoveHook(_impl->sceneHook);
    _impl->loop.RemoveHook(_impl->uiHook);
}

// The count in use, not the one asked for; 0 until the first frame that is not drawn direct, and
// without multisampling.
int GlRenderer::Samples() const
{
    return _impl->samples;
}

// Reads the window's own framebuffer, so it sees a multisampled frame only after Resolve has
// copied it there.
Image GlRenderer::ReadFrame() const
{
    const glm::ivec2 size = _impl->platform.DrawableSize();
    Image image{size.x, size.y, std::vector<std::uint8_t>(static_cast<std::size_t>(size.x) * size.y * 4)};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    // GL counts rows from the bottom; images from the top.
    const std::size_t row = static_cast<std::size_t>(size.x) * 4;
    // Swaps rows from both ends towards the middle. With 5 rows, 0 trades with 4 and 1 with 3,
    // while row 2 stays.
    for (int y = 0; y < size.y / 2; ++y)
        std::swap_ranges(image.rgba.begin() + static_cast<std::ptrdiff_t>(y * row),
                         image.rgba.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                         image.rgba.begin() + static_cast<std::ptrdiff_t>((size.y - 1 - y) * row));
    // Every fourth byte is alpha; setting it makes the picture opaque whatever the window's buffer
    // holds there.
    for (std::size_t i = 3; i < image.rgba.size(); i += 4)
        image.rgba[i] = 255;
    return image;
}

} // namespace quadlo::platform
