#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr bool operator==(const Vec3& o) const { return x == o.x && y == o.y && z == o.z; }
};

struct Vec4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vec4() = default;
    constexpr Vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr bool operator==(const Vec4& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
};

enum class UniformType { FLOAT, VEC2, VEC3, VEC4, INT, BOOL, MAT2, MAT3, MAT4, SAMPLER2D, OTHER };

// A shader program: a vertex and a fragment source. Headless, nothing is compiled on a device;
// the sources are checked for structure on init (balanced brackets and conditionals, a main, the
// stage's output written) and their uniforms are read, so that program states can check names and
// types. The engine's own uniforms (below) are declared ahead of every source, as the device
// build does.
//
// Programs are plain objects owned by the program cache (not reference counted): they live as long
// as the cache, which the engine keeps across restarts.
class GLProgram {
public:
    enum class Stage { VERTEX, FRAGMENT };

    struct Uniform {
        std::string name;
        UniformType type = UniformType::OTHER;
        int arraySize = 1;
    };

    // Names under which the engine's standard programs sit in the cache.
    static constexpr const char* SHADER_NAME_POSITION_TEXTURE_COLOR = "ShaderPositionTextureColor";
    static constexpr const char* SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP =
        "ShaderPositionTextureColor_noMVP";
    static constexpr const char* SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST =
        "ShaderPositionTextureColorAlphaTest";
    static constexpr const char* SHADER_NAME_POSITION_GRAYSCALE = "ShaderUIGrayScale";

    // The engine's uniforms, declared ahead of every source.
    static constexpr const char* UNIFORM_NAME_P_MATRIX = "u_PMatrix";
    static constexpr const char* UNIFORM_NAME_MV_MATRIX = "u_MVMatrix";
    static constexpr const char* UNIFORM_NAME_MVP_MATRIX = "u_MVPMatrix";
    static constexpr const char* UNIFORM_NAME_SAMPLER0 = "u_texture";
    static constexpr const char* UNIFORM_NAME_ALPHA_TEST_VALUE = "u_alphaValue";

    // Null, with one log line giving the reason, when a source fails the check.
    static std::unique_ptr<GLProgram> createWithByteArrays(const char* vertexSource,
                                                           const char* fragmentSource);
    bool initWithByteArrays(const char* vertexSource, const char* fragmentSource);

    // The sources as given.
    const std::string& getVertexShaderSource() const { return vertexSource_; }
    const std::string& getFragmentShaderSource() const { return fragmentSource_; }
    // The sources as compiled: the engine's declarations, then the source as given.
    std::string getCompiledSource(Stage stage) const;

    // Uniforms of both stages, each name once; the engine's own included.
    const std::vector<Uniform>& getUniforms() const { return uniforms_; }
    const Uniform* getUniform(const std::string& name) const;
    // The reason the last init failed; "" after a successful one.
    const std::string& getErrorLog() const { return errorLog_; }

    // "" when the source passes the structural check, else the reason.
    static std::string checkShaderSource(const std::string& source, Stage stage);
    // What the engine declares ahead of a source of the stage.
    static const char* getBuiltInDeclarations(Stage stage);

private:
    void collectUniforms(const std::string& source);

    std::string vertexSource_;
    std::string fragmentSource_;
    std::vector<Uniform> uniforms_;
    std::string errorLog_;
};

// The engine's standard sources. Two vertex shaders for textured, coloured quads (attributes
// a_position, a_texCoord, a_color; varyings v_fragmentColor, v_texCoord), one with the full
// model-view-projection matrix and one with the projection matrix only, for vertices already in
// world space; and the fragment shaders of the standard programs.
namespace shaders {
extern const char* const positionTextureColorVert;
extern const char* const positionTextureColorNoMvpVert;
extern const char* const positionTextureColorFrag;
// Discards texels whose alpha is not above u_alphaValue (stencils with an alpha threshold).
extern const char* const positionTextureColorAlphaTestFrag;
// Luminance 0.2126 R + 0.7152 G + 0.0722 B, the texel's alpha kept, times the vertex colour.
extern const char* const grayScaleFrag;
}  // namespace shaders

}  // namespace engine
