#pragma once

#include <string>
#include <vector>

namespace quadlo::platform::gl {

// The two GLSL dialects the shaders are written for: the desktop's and the phones' and
// browsers' (their bodies are the same; only the header differs).
enum class Dialect {
    Core33 = 0,
    Es30 = 1,
};

struct ShaderSource {
    const char* name;
    const char* vertex;
    const char* fragment;
};

// Every shader the renderer uses.
const std::vector<ShaderSource>& AllShaders();
const ShaderSource& ShaderNamed(const std::string& name);

// Compiles and links a program in the current context; throws std::runtime_error with the
// compiler's log when it fails.
unsigned CompileProgram(const ShaderSource& source, Dialect dialect);

} // namespace quadlo::platform::gl
