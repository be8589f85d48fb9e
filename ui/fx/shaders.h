#pragma once

#include <string>

// The game's fragment shaders. Both take "Direction" (vec2; normalised in the shader, a zero
// vector samples in place) and "Intensity" (float), and use low precision on GL ES.
// DirectionalBlur_frag: the average of 8 taps, 4 on each side of the texel along the direction
// (offsets i x Intensity / 4, i = 1..4; the texel itself not sampled), without the vertex colour.
// Glowing_frag: the texture's alpha summed over 32 taps forward (offsets i x Intensity / 32);
// colour (0.3, 0.35, 0.4, 1.0) x (sum / 32) + (0.8, 0.65, 0.2, 0.0), times the vertex colour.
extern const char* const DirectionalBlur_frag;
extern const char* const Glowing_frag;

constexpr const char* kShaderDirectionalBlur = "DirectionalBlur";
constexpr const char* kShaderGlowing = "Glowing";
constexpr const char* kShaderGrayScale = "GrayScale_withMVP";

// Registers "DirectionalBlur" and "Glowing" (the engine's vertex shader without the model-view
// matrix) and "GrayScale_withMVP" (the engine's vertex shader with the full matrix and its
// gray-scale fragment shader) in the program cache. Running it again replaces them; their shared
// program states and uniform values stay.
void loadShaders();

// Registers one program; false, and nothing registered, when its sources do not build.
bool loadShader(const std::string& name, const char* vertexSource, const char* fragmentSource);
