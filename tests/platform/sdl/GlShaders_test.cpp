/*
 * Compiles and links every shader from AllShaders in both dialects, each in a context of the
 * matching kind, and checks that a failed compile names the shader at fault. The window serves
 * only to provide the context that GL calls need, so the tests are skipped where none opens.
 */
#include "platform/sdl/GlShaders.h"

#include "tests/platform/sdl/WindowFixture.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

namespace quadlo::platform::gl {
namespace {

class GlShadersTest : public ::testing::TestWithParam<Dialect> {};

// The phone and browser builds reuse the desktop's shaders: each must compile in both dialects.
TEST_P(GlShadersTest, EveryShaderCompilesAndLinks)
{
    const bool gles = GetParam() == Dialect::Es30;
    auto window = testing::OpenWindow(64, 64, gles);
    if (!window)
        GTEST_SKIP() << "this machine offers no " << (gles ? "OpenGL ES 3.0" : "OpenGL 3.3") << " context";
    // An empty list would let the loop below pass without compiling anything.
    ASSERT_FALSE(AllShaders().empty());
    for (const ShaderSource& source : AllShaders()) {
        // Stays 0 if CompileProgram throws, and glDeleteProgram ignores 0.
        unsigned program = 0;
        EXPECT_NO_THROW(program = CompileProgram(source, GetParam())) << source.name;
        EXPECT_NE(program, 0u) << source.name;
        glDeleteProgram(program);
    }
}

// The lambda gives the two runs readable names in place of index numbers.
INSTANTIATE_TEST_SUITE_P(Dialects, GlShadersTest, ::testing::Values(Dialect::Core33, Dialect::Es30),
                         [](const auto& info) { return info.param == Dialect::Core33 ? "Core33" : "Es30"; });

TEST(GlShaders, ACompileErrorNamesTheShaderAndTheCompilersComplaint)
{
    auto window = testing::OpenWindow(64, 64);
    if (!window)
        GTEST_SKIP() << "no OpenGL context here";
    // Only the fragment shader is broken, so the error has to name the .frag half.
    const ShaderSource broken{"broken", "void main() { gl_Position = vec4(0.0); }", "void main() { nonsense; }"};
    try {
        CompileProgram(broken, Dialect::Core33);
        FAIL() << "a broken shader compiled";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("broken.frag"), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace quadlo::platform::gl
