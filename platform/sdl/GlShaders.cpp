/*
 * Holds the GLSL text of three vertex and fragment pairs, finds a pair by name and turns it into a
 * linked GL program. The stored texts carry no version line, so CompileProgram puts the dialect's
 * header before both stages and one text serves desktop GL and GLES. A failed compile or link
 * becomes an exception with the driver's log. Compiling needs a current GL context on the calling
 * thread; the lookups make no GL calls.
 */
#include "platform/sdl/GlShaders.h"

#include <epoxy/gl.h>

#include <stdexcept>

namespace quadlo::platform::gl {
namespace {

// Lit meshes: a warm key light, a hemisphere ambient between ground and sky, a soft rim and a
// little gloss; the texture (or white) times the colour, plus emission.
const char* MeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vNormal;
out vec3 vWorld;
out vec2 vUv;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv;
    gl_Position = uViewProjection * world;
}
)";

const char* MeshFragment = R"(
in vec3 vNormal;
in vec3 vWorld;
in vec2 vUv;
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uLit;
uniform float uGloss;
uniform vec3 uCameraPosition;
uniform vec3 uLightDirection;
uniform vec3 uKeyColor;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
uniform vec3 uRimColor;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 base = texture(uTexture, vUv) * uColor;
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 l = normalize(uLightDirection);
    vec3 v = normalize(uCameraPosition - vWorld);
    float wrapped = max((dot(n, l) + 0.25) / 1.25, 0.0);
    vec3 ambient = mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5);
    vec3 h = normalize(l + v);
    float specular = pow(max(dot(n, h), 0.0), mix(8.0, 64.0, uGloss)) * uGloss;
    float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0);
    vec3 lit = base.rgb * (ambient + uKeyColor * wrapped) + uKeyColor * specular * 0.5 + uRimColor * rim;
    vec3 color = mix(base.rgb, lit, uLit) + uEmission;
    fragColor = vec4(color, base.a);
}
)";

// Unlit quads: sprites, particles, contact shadows. uShape 0: the texture; 1: a soft round
// dot (a particle without picture); 2: a soft dark patch (a contact shadow).
const char* FlatVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Shapes 1 and 2 ignore the texture and fade by distance from the quad's centre, so vUv must span
// 0 to 1. At vUv (0.75, 0.5) r is 0.5, which gives an alpha factor of about 0.86 for shape 1 and
// 0.63 for shape 2. Discarded fragments write neither colour nor depth.
const char* FlatFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uShape;
layout(location = 0) out vec4 fragColor;
void main() {
    if (uShape == 0) {
        fragColor = texture(uTexture, vUv) * vColor;
    } else {
        float r = length(vUv * 2.0 - 1.0);
        float a = uShape == 1 ? 1.0 - smoothstep(0.35, 1.0, r) : 1.0 - smoothstep(0.15, 1.0, r);
        fragColor = vec4(vColor.rgb, vColor.a * a);
    }
    if (fragColor.a < 0.003) discard;
}
)";

// The UI's draw lists: screen pixels from the top left.
const char* UiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

// Untextured shapes need a texture that samples white here, or their vertex colour is tinted.
const char* UiFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = vColor * texture(uTexture, vUv);
}
)";

std::string Header(Dialect dialect)
{
    // GLSL wants the version directive before any other code, and ES fragment shaders have no
    // default float precision.
    return dialect == Dialect::Core33 ? "#version 330 core\n"
                                      : "#version 300 es\nprecision highp float;\nprecision mediump int;\n";
}

// Returns a shader the caller must delete; `what` only labels the error.
unsigned CompileStage(GLenum type, const std::string& text, const std::string& what)
{
    const GLuint shader = glCreateShader(type);
    const char* source = text.c_str();
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        glDeleteShader(shader);
        throw std::runtime_error("shader " + what + " does not compile: " + log);
    }
    return shader;
}

} // namespace

const std::vector<ShaderSource>& AllShaders()
{
    // Built once on the first call and never changed, so references handed out from it stay valid.
    static const std::vector<ShaderSource> shaders{
        {"mesh", MeshVertex, MeshFragment},
        {"flat", FlatVertex, FlatFragment},
        {"ui", UiVertex, UiFragment},
    };
    return shaders;
}

const ShaderSource& ShaderNamed(const std::string& name)
{
    for (const auto& shader : AllShaders())
        if (name == shader.name)
            return shader;
    throw std::invalid_argument("no shader named " + name);
}

unsigned CompileProgram(const ShaderSource& source, Dialect dialect)
{
    const std::string header = Header(dialect);
    const GLuint vertex = CompileStage(GL_VERTEX_SHADER, header + source.vertex, std::string(source.name) + ".vert");
    GLuint fragment = 0;
    try {
        fragment = CompileStage(GL_FRAGMENT_SHADER, header + source.fragment, std::string(source.name) + ".frag");
    } catch (...) {
        // CompileStage has already deleted its own failed shader, so only the vertex stage is left
        // to free.
        glDeleteShader(vertex);
        throw;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // While attached, the shaders are only marked for deletion; they go when the program is
    // deleted, also on the link failure path below.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        glDeleteProgram(program);
        throw std::runtime_error(std::string("shader ") + source.name + " does not link: " + log);
    }
    return program;
}

} // namespace quadlo::platform::gl
