/*
 * Checks how shader programs are validated, how their uniforms are read from source, and how they
 * are shared by name. GLProgramCache maps names to programs, GLProgramState holds one set of
 * uniform values for each name, and sprites point at such a state. Most tests work on source text
 * and the values stored for it; the last one hands the standard sources to an external compiler.
 * The cache is shared by the whole process, so the fixture drops it before and after each test.
 */
#include "engine/base/log.h"
#include "engine/renderer/gl_program.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/renderer/gl_program_cache.h"
#include "engine/renderer/gl_program_state.h"
#include "engine/scene/sprite.h"
#include "engine/testing/engine_test.h"

using namespace engine;
using namespace engine::testing;

namespace {

class GLProgramTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Removes programs registered under names such as "Custom" by an earlier test; the next
        // getInstance then begins with the standard set alone.
        GLProgramCache::destroyInstance();
    }
    void TearDown() override {
        EngineTest::TearDown();
        GLProgramCache::destroyInstance();
    }
};

// Covers the declaration forms the uniform reader must handle: a precision qualifier, two names in
// one declaration and an array. u_texture is used but deliberately not declared in this text, so
// the program has to supply it.
const char* const kFragment = R"(
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform vec2 Direction;
uniform float Intensity;
uniform mediump vec3 Tint, Shade;
uniform vec4 Weights[2];
void main()
{
    gl_FragColor = texture2D(u_texture, v_texCoord + Direction * Intensity) * v_fragmentColor;
}
)";

TEST_F(GLProgramTest, TheStandardProgramsAreThereFromTheStart) {
    std::vector<std::string> names = GLProgramCache::getInstance()->getProgramNames();
    // Comparing whole vectors fixes the order of the names as well as the set.
    EXPECT_EQ(names, (std::vector<std::string>{GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR,
                                               GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST,
                                               GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP,
                                               GLProgram::SHADER_NAME_POSITION_GRAYSCALE}));
    GLProgram* noMvp = GLProgramCache::getInstance()->getGLProgram("ShaderPositionTextureColor_noMVP");
    ASSERT_NE(noMvp, nullptr);
    EXPECT_EQ(noMvp->getVertexShaderSource(), shaders::positionTextureColorNoMvpVert);
    // An unknown name gives null; the cache does not create a program for it.
    EXPECT_EQ(GLProgramCache::getInstance()->getGLProgram("Glowing"), nullptr);
}

TEST_F(GLProgramTest, ReadsTheUniformsOfBothStagesWithTheirTypes) {
    auto program = GLProgram::createWithByteArrays(shaders::positionTextureColorNoMvpVert, kFragment);
    ASSERT_NE(program, nullptr);
    struct Case {
        const char* name;
        UniformType type;
        int arraySize;
    };
    // An array is found under its bare name, so "Weights[2]" becomes Weights with size 2, and a
    // plain uniform has size 1. Shade must get the type it shares with Tint across the comma.
    // u_PMatrix does not occur in kFragment, so looking at the fragment text alone would miss it.
    const Case cases[] = {
        {"Direction", UniformType::VEC2, 1}, {"Intensity", UniformType::FLOAT, 1},
        {"Tint", UniformType::VEC3, 1},      {"Shade", UniformType::VEC3, 1},
        {"Weights", UniformType::VEC4, 2},   {"u_texture", UniformType::SAMPLER2D, 1},
        {"u_PMatrix", UniformType::MAT4, 1},
    };
    for (const Case& c : cases) {
        const GLProgram::Uniform* uniform = program->getUniform(c.name);
        ASSERT_NE(uniform, nullptr) << c.name;
        EXPECT_EQ(uniform->type, c.type) << c.name;
        EXPECT_EQ(uniform->arraySize, c.arraySize) << c.name;
    }
    // Varyings are declared much like uniforms but must not be listed as such.
    EXPECT_EQ(program->getUniform("v_texCoord"), nullptr);
}

TEST_F(GLProgramTest, SourcesThatDoNotBuildAreRefused) {
    LogCapture log;
    const std::string vert = shaders::positionTextureColorVert;
    const std::string frag = shaders::positionTextureColorFrag;
    struct Case {
        const char* what;
        std::string vertex;
        std::string fragment;
        const char* reason;
    };
    // Each row spoils one stage and pairs it with a standard source for the other, so the reason
    // can come only from the spoiled one. A fragment of just blanks and a comment counts as empty.
    // The reason is a substring of the error log, not the whole message.
    const Case cases[] = {
        {"empty fragment", vert, "  \n// nothing\n", "empty source"},
        {"unclosed brace", vert, "void main() { gl_FragColor = vec4(1.0);", "unclosed '{'"},
        {"stray parenthesis", vert, "void main() { gl_FragColor = vec4(1.0)); }", "unbalanced ')'"},
        {"no main", vert, "void mane() { gl_FragColor = vec4(1.0); }", "no main function"},
        {"no colour written", vert, "void main() { float x = 1.0; }", "gl_FragColor is never written"},
        {"no position written", "void main() { float x = 1.0; }", frag, "gl_Position is never written"},
        {"#endif alone", vert, "#endif\nvoid main() { gl_FragColor = vec4(1.0); }", "without #if"},
        {"#ifdef left open", vert, "#ifdef GL_ES\nvoid main() { gl_FragColor = vec4(1.0); }",
         "unterminated #if"},
        {"unknown directive", vert, "#include <x>\nvoid main() { gl_FragColor = vec4(1.0); }",
         "unknown directive"},
        {"open comment", vert, frag + "/* left open", "unterminated comment"},
        {"quote", vert, "void main() { gl_FragColor = vec4(\"1\"); }", "not allowed"},
        {"missing semicolon", vert, frag + "float x = 1.0", "missing ';'"},
    };
    for (const Case& c : cases) {
        GLProgram program;
        EXPECT_FALSE(program.initWithByteArrays(c.vertex.c_str(), c.fragment.c_str())) << c.what;
        EXPECT_NE(program.getErrorLog().find(c.reason), std::string::npos)
            << c.what << ": " << program.getErrorLog();
        // The factory runs the same sources and reports failure as null, where the init call
        // returns false and keeps the log.
        EXPECT_EQ(GLProgram::createWithByteArrays(c.vertex.c_str(), c.fragment.c_str()), nullptr) << c.what;
    }
    GLProgram good;
    // The quotes and the open brace that are refused in code are accepted inside a comment, so
    // comments must be left out before these checks. A successful build leaves the error log
    // empty.
    EXPECT_TRUE(good.initWithByteArrays(vert.c_str(), ("// comment with \"quotes\" and {\n" + frag).c_str()))
        << good.getErrorLog();
    EXPECT_EQ(good.getErrorLog(), "");
}

TEST_F(GLProgramTest, OneSharedStatePerProgramNameKeepsUniformsOfTheDeclaredTypes) {
    LogCapture log;
    GLProgramCache::getInstance()->addGLProgram(
        GLProgram::createWithByteArrays(shaders::positionTextureColorNoMvpVert, kFragment), "Custom");
    GLProgramState* state = GLProgramState::getOrCreateWithGLProgramName("Custom");
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(GLProgramState::getOrCreateWithGLProgramName("Custom"), state);
    EXPECT_EQ(state->getProgramName(), "Custom");
    EXPECT_EQ(GLProgramState::getOrCreateWithGLProgramName("Missing"), nullptr);

    state->setUniformVec2("Direction", Vec2(0, 1));
    state->setUniformFloat("Intensity", 0.01f);
    state->setUniformVec3("Tint", Vec3(1, 2, 3));
    // Weights is an array of two, yet a single Vec4 is accepted for it and read back unchanged.
    state->setUniformVec4("Weights", Vec4(1, 2, 3, 4));
    // This must leave the Vec2 stored four lines earlier intact, which the read of Direction below
    // confirms.
    state->setUniformFloat("Direction", 5.0f);     // wrong type: ignored
    state->setUniformVec2("Nowhere", Vec2(1, 1));  // not declared: ignored

    Vec2 direction;
    float intensity = 0.0f;
    Vec3 tint;
    Vec4 weights;
    ASSERT_TRUE(state->getUniformVec2("Direction", &direction));
    EXPECT_EQ(direction, Vec2(0, 1));
    ASSERT_TRUE(state->getUniformFloat("Intensity", &intensity));
    EXPECT_FLOAT_EQ(intensity, 0.01f);
    ASSERT_TRUE(state->getUniformVec3("Tint", &tint));
    EXPECT_EQ(tint, Vec3(1, 2, 3));
    ASSERT_TRUE(state->getUniformVec4("Weights", &weights));
    EXPECT_EQ(weights, Vec4(1, 2, 3, 4));
    // The getters check the type too: asking for a Vec2 uniform as a float fails rather than
    // returning part of it.
    EXPECT_FALSE(state->getUniformFloat("Direction", &intensity));
    EXPECT_FALSE(state->hasUniformValue("Nowhere"));
    EXPECT_TRUE(log.containsSubstring("Custom has no uniform Nowhere"));
    EXPECT_TRUE(log.containsSubstring("uniform Direction of Custom is not a float"));
    EXPECT_FALSE(state->hasUniformValue("Shade"));
    // Counts values that were set, not uniforms declared: Direction, Intensity, Tint and Weights
    // make 4. Shade is declared but never set, and the two rejected calls add nothing.
    EXPECT_EQ(state->getUniformValueCount(), 4u);

    // Registering the program again keeps the state, now on the new program, with its values.
    GLProgram* before = state->getGLProgram();
    // Replaces the program under an existing name. Holders of the state pointer, such as sprites,
    // need it to stay valid and to follow the new program.
    GLProgramCache::getInstance()->addGLProgram(
        GLProgram::createWithByteArrays(shaders::positionTextureColorNoMvpVert, kFragment), "Custom");
    EXPECT_EQ(GLProgramState::getOrCreateWithGLProgramName("Custom"), state);
    EXPECT_NE(state->getGLProgram(), before);
    EXPECT_EQ(state->getGLProgram(), GLProgramCache::getInstance()->getGLProgram("Custom"));
    ASSERT_TRUE(state->getUniformVec2("Direction", &direction));
    EXPECT_EQ(direction, Vec2(0, 1));
}

TEST_F(GLProgramTest, SpritesCarryTheSharedState) {
    Sprite* a = Sprite::create();
    Sprite* b = Sprite::create();
    EXPECT_EQ(a->getGLProgramState(), nullptr);
    GLProgramState* gray =
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_GRAYSCALE);
    a->setGLProgramState(gray);
    b->setGLProgramState(gray);
    // Both sprites hold the same object, so a uniform set through one of them applies to the other
    // as well.
    EXPECT_EQ(a->getGLProgramState(), b->getGLProgramState());
    a->setGLProgramState(nullptr);
    EXPECT_EQ(a->getGLProgramState(), nullptr);
}

// Compiles every standard program's sources, as the device does, with glslang's reference
// validator (Debian glslang-tools) as GLSL ES 1.00, and links each pair.
TEST_F(GLProgramTest, StandardSourcesCompileAsGlslEs) {
    if (std::system("command -v glslangValidator >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "glslangValidator is not installed (glslang-tools)";
    }
    for (const std::string& name : GLProgramCache::getInstance()->getProgramNames()) {
        GLProgram* program = GLProgramCache::getInstance()->getGLProgram(name);
        const std::string vert = tempDir() + "program.vert";
        const std::string frag = tempDir() + "program.frag";
        // The #version line must come before everything else in a GLSL source, so it is written
        // first. The temporary stream closes at the end of the statement, so the file is complete
        // before the validator reads it.
        std::ofstream(vert) << "#version 100\n" << program->getCompiledSource(GLProgram::Stage::VERTEX);
        std::ofstream(frag) << "#version 100\n" << program->getCompiledSource(GLProgram::Stage::FRAGMENT);
        // The validator picks the stage from the .vert or .frag extension. Passing both files with
        // -l links them, which also catches varyings that do not match between the stages.
        const std::string command =
            "glslangValidator -l " + vert + " " + frag + " > " + tempDir() + "out.txt 2>&1";
        // A non-zero exit status fails the check for this program, and the tool's captured output
        // is then added to the message. The loop goes on to the next program, overwriting the same
        // files.
        EXPECT_EQ(std::system(command.c_str()), 0) << name << ":\n"
                                                   << std::ifstream(tempDir() + "out.txt").rdbuf();
    }
}

}  // namespace
