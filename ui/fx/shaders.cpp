/*
 * Holds two fragment shader sources and puts three named programs into the engine's program cache.
 * loadShaders passes each pair of sources to loadShader, which builds the program and files it
 * under its name.
 */
#include "ui/fx/shaders.h"

#include "engine/renderer/gl_program.h"
#include "engine/renderer/gl_program_cache.h"

// The taps lie in pairs around the texel: an Intensity of 0.04 samples at 0.01, 0.02, 0.03 and
// 0.04 each way in texture coordinates.
const char* const DirectionalBlur_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

uniform vec2 Direction;
uniform float Intensity;

void main()
{
    float len = length(Direction);
    vec2 dir = len > 0.0 ? Direction / len : vec2(0.0, 0.0);
    vec2 stepOffset = dir * (Intensity / 4.0);
    vec4 sum = vec4(0.0);
    for (int i = 1; i <= 4; i++) {
        vec2 offset = stepOffset * float(i);
        sum += texture2D(u_texture, v_texCoord + offset);
        sum += texture2D(u_texture, v_texCoord - offset);
    }
    gl_FragColor = sum / 8.0;
}
)";

// Where all 32 taps are opaque the colour before tinting is (1.1, 1.0, 0.6, 1.0); where all are
// transparent it is (0.8, 0.65, 0.2, 0.0), so alpha follows the taps alone.
const char* const Glowing_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

uniform vec2 Direction;
uniform float Intensity;

void main()
{
    float len = length(Direction);
    vec2 dir = len > 0.0 ? Direction / len : vec2(0.0, 0.0);
    vec2 stepOffset = dir * (Intensity / 32.0);
    float sum = 0.0;
    for (int i = 1; i <= 32; i++) {
        sum += texture2D(u_texture, v_texCoord + stepOffset * float(i)).a;
    }
    vec4 glow = vec4(0.3, 0.35, 0.4, 1.0) * (sum / 32.0) + vec4(0.8, 0.65, 0.2, 0.0);
    gl_FragColor = glow * v_fragmentColor;
}
)";

bool loadShader(const std::string& name, const char* vertexSource, const char* fragmentSource) {
    std::unique_ptr<engine::GLProgram> program =
        engine::GLProgram::createWithByteArrays(vertexSource, fragmentSource);
    if (!program) {
        return false;
    }
    // The cache takes over ownership, so program is empty after this call.
    engine::GLProgramCache::getInstance()->addGLProgram(std::move(program), name);
    return true;
}

// The results are not looked at: a program that fails to build does not stop the ones after it.
void loadShaders() {
    loadShader(kShaderDirectionalBlur, engine::shaders::positionTextureColorNoMvpVert, DirectionalBlur_frag);
    loadShader(kShaderGlowing, engine::shaders::positionTextureColorNoMvpVert, Glowing_frag);
    loadShader(kShaderGrayScale, engine::shaders::positionTextureColorVert, engine::shaders::grayScaleFrag);
}
