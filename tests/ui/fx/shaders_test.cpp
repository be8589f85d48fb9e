/*
 * Checks that the effect shaders end up registered in GLProgramCache with the right sources and
 * uniforms, and that a bad build changes nothing there. loadShaders() fills the cache by name,
 * GLProgramState looks programs up in it by the same name, and the tests read both sides back. The
 * cache is a shared singleton, so the fixture drops it around each test. The last test goes past
 * the cache and hands the sources to an external GLSL ES validator, skipping itself when that tool
 * is absent.
 */
#include "ui/fx/shaders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/base/log.h"
#include "engine/renderer/gl_program.h"
#include "engine/renderer/gl_program_cache.h"
#include "engine/renderer/gl_program_state.h"
#include "engine/testing/engine_test.h"

using namespace engine;
using namespace engine::testing;

namespace {

class ShadersTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // An empty cache is the starting point the tests rely on: the first one expects
        // DirectionalBlur to be unknown before loadShaders() runs.
        GLProgramCache::destroyInstance();
    }
    void TearDown() override {
        EngineTest::TearDown();
        // Drops the programs registered by the test, so that a later test cannot find them by
        // name.
        GLProgramCache::destroyInstance();
    }
};

TEST_F(ShadersTest, RegistersTheThreeProgramsWithTheirUniforms) {
    GLProgramCache* cache = GLProgramCache::getInstance();
    EXPECT_FALSE(cache->hasGLProgram("DirectionalBlur"));
    loadShaders();
    struct Case {
        const char* name;
        const char* vertex;
        const char* fragment;
        // True for the two effects that must declare both Direction and Intensity; false for gray
        // scale, which must declare neither.
        bool directional;
    };
    const Case cases[] = {
        {"DirectionalBlur", shaders::positionTextureColorNoMvpVert, DirectionalBlur_frag, true},
        {"Glowing", shaders::positionTextureColorNoMvpVert, Glowing_frag, true},
        {"GrayScale_withMVP", shaders::positionTextureColorVert, shaders::grayScaleFrag, false},
    };
    for (const Case& c : cases) {
        GLProgram* program = cache->getGLProgram(c.name);
        ASSERT_NE(program, nullptr) << c.name;
        EXPECT_EQ(program->getVertexShaderSource(), c.vertex) << c.name;
        EXPECT_EQ(program->getFragmentShaderSource(), c.fragment) << c.name;
        const GLProgram::Uniform* direction = program->getUniform("Direction");
        const GLProgram::Uniform* intensity = program->getUniform("Intensity");
        if (c.directional) {
            // Both lookups are asserted, not just expected, because the type checks that follow
            // dereference them.
            ASSERT_NE(direction, nullptr) << c.name;
            ASSERT_NE(intensity, nullptr) << c.name;
            EXPECT_EQ(direction->type, UniformType::VEC2);
            EXPECT_EQ(intensity->type, UniformType::FLOAT);
            EXPECT_NE(program->getFragmentShaderSource().find("precision lowp float;"), std::string::npos);
        } else {
            EXPECT_EQ(direction, nullptr);
            EXPECT_EQ(intensity, nullptr);
            EXPECT_NE(program->getFragmentShaderSource().find("precision mediump float;"), std::string::npos);
        }
    }

    // The reel's motion blur, as the symbols set it.
    GLProgramState* blur = GLProgramState::getOrCreateWithGLProgramName("DirectionalBlur");
    ASSERT_NE(blur, nullptr);
    blur->setUniformVec2("Direction", Vec2(0, 1));
    blur->setUniformFloat("Intensity", 0.01f);

    // Loading again at a restart replaces the programs and keeps the shared states and values.
    GLProgram* before = cache->getGLProgram("DirectionalBlur");
    loadShaders();
    EXPECT_NE(cache->getGLProgram("DirectionalBlur"), before);
    EXPECT_EQ(GLProgramState::getOrCreateWithGLProgramName("DirectionalBlur"), blur);
    // The state was made while the old program was registered, so this shows that the reload also
    // moved it on to the new one.
    EXPECT_EQ(blur->getGLProgram(), cache->getGLProgram("DirectionalBlur"));
    Vec2 direction;
    float intensity = 0.0f;
    ASSERT_TRUE(blur->getUniformVec2("Direction", &direction));
    ASSERT_TRUE(blur->getUniformFloat("Intensity", &intensity));
    EXPECT_EQ(direction, Vec2(0, 1));
    EXPECT_FLOAT_EQ(intensity, 0.01f);
}

TEST_F(ShadersTest, AProgramThatDoesNotBuildIsNotRegistered) {
    LogCapture log;
    // The fragment source lacks its closing brace, so it cannot compile. The failure must show in
    // three places: the return value, the cache, and the state lookup, which gives null for a name
    // with no program.
    EXPECT_FALSE(
        loadShader("Broken", shaders::positionTextureColorVert, "void main() { gl_FragColor = vec4(1.0); "));
    EXPECT_FALSE(GLProgramCache::getInstance()->hasGLProgram("Broken"));
    EXPECT_EQ(GLProgramState::getOrCreateWithGLProgramName("Broken"), nullptr);

    // A failed rebuild leaves the program already under the name.
    loadShaders();
    GLProgram* glowing = GLProgramCache::getInstance()->getGLProgram("Glowing");
    // This fragment source has a precision statement but no main(), so no working program can come
    // from it. The pointer taken before the call proves that the registered program stayed.
    EXPECT_FALSE(loadShader("Glowing", shaders::positionTextureColorNoMvpVert, "precision lowp float;"));
    EXPECT_EQ(GLProgramCache::getInstance()->getGLProgram("Glowing"), glowing);
}

// The game's sources as the device compiles them, checked by glslang's reference validator
// (Debian glslang-tools) as GLSL ES 1.00, each pair linked.
TEST_F(ShadersTest, TheGameShadersCompileAsGlslEs) {
    // The shell's command -v returns non-zero when the tool is not on the path, which turns the
    // test into a skip instead of a failure.
    if (std::system("command -v glslangValidator >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "glslangValidator is not installed (glslang-tools)";
    }
    loadShaders();
    for (const char* name : {kShaderDirectionalBlur, kShaderGlowing, kShaderGrayScale}) {
        GLProgram* program = GLProgramCache::getInstance()->getGLProgram(name);
        ASSERT_NE(program, nullptr) << name;
        // The validator picks the shader stage from the .vert and .frag extensions. The same two
        // files are overwritten for each program.
        const std::string vert = tempDir() + "game.vert";
        const std::string frag = tempDir() + "game.frag";
        // The version directive has to come before the shader's own text. The stream is a
        // temporary, so the file is flushed and closed at the end of the statement, before the
        // validator reads it.
        std::ofstream(vert) << "#version 100\n" << program->getCompiledSource(GLProgram::Stage::VERTEX);
        std::ofstream(frag) << "#version 100\n" << program->getCompiledSource(GLProgram::Stage::FRAGMENT);
        const std::string out = tempDir() + "glslang.txt";
        const std::string command = "glslangValidator -l " + vert + " " + frag + " > " + out + " 2>&1";
        // An exit status of 0 means that both stages compiled and linked; otherwise the captured
        // validator output is printed with the program's name.
        EXPECT_EQ(std::system(command.c_str()), 0) << name << ":\n" << std::ifstream(out).rdbuf();
    }
}

}  // namespace
