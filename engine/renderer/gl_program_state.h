#pragma once

#include <string>
#include <unordered_map>

#include "engine/base/types.h"
#include "engine/renderer/gl_program.h"

namespace engine {

// A program with values for its uniforms. There is one state per program name, shared by every
// node drawn with that program, so a uniform set through it changes all of them. The state is
// owned by the program cache; sprites and skeleton nodes keep a plain pointer to it
// (Sprite::setGLProgramState, spine::SkeletonAnimation::setGLProgramState).
//
// A value is kept only for a uniform that the program declares with that type; anything else is
// logged and ignored. Values are kept when the program under the name is replaced.
class GLProgramState {
public:
    // The state of the named program; null when the cache has no program of that name.
    static GLProgramState* getOrCreateWithGLProgramName(const std::string& name);

    GLProgramState(const std::string& programName, GLProgram* program);

    const std::string& getProgramName() const { return programName_; }
    GLProgram* getGLProgram() const { return program_; }
    void setGLProgram(GLProgram* program) { program_ = program; }

    void setUniformFloat(const std::string& name, float value);
    void setUniformVec2(const std::string& name, const Vec2& value);
    void setUniformVec3(const std::string& name, const Vec3& value);
    void setUniformVec4(const std::string& name, const Vec4& value);

    // False when no value of that type has been set.
    bool getUniformFloat(const std::string& name, float* value) const;
    bool getUniformVec2(const std::string& name, Vec2* value) const;
    bool getUniformVec3(const std::string& name, Vec3* value) const;
    bool getUniformVec4(const std::string& name, Vec4* value) const;
    bool hasUniformValue(const std::string& name) const { return values_.count(name) > 0; }
    std::size_t getUniformValueCount() const { return values_.size(); }

private:
    struct UniformValue {
        UniformType type = UniformType::FLOAT;
        float v[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    };
    void setValue(const std::string& name, UniformType type, const float* v, int count);
    bool getValue(const std::string& name, UniformType type, float* v, int count) const;

    std::string programName_;
    GLProgram* program_ = nullptr;
    std::unordered_map<std::string, UniformValue> values_;
};

}  // namespace engine
