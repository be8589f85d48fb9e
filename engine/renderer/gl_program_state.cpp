/*
 * Keeps uniform values by name for one program. The setters flatten their argument into floats and
 * pass it to setValue, which checks name and type against the current program. The getters go
 * through getValue, which looks only at the stored values, so a value remains readable after
 * setGLProgram has switched to a program that does not declare it.
 */
#include "engine/renderer/gl_program_state.h"

#include "engine/base/log.h"
#include "engine/renderer/gl_program_cache.h"

namespace engine {

namespace {

// Used for setValue's mismatch message. The named types are the four that have setters.
const char* typeName(UniformType type) {
    switch (type) {
        case UniformType::FLOAT:
            return "float";
        case UniformType::VEC2:
            return "vec2";
        case UniformType::VEC3:
            return "vec3";
        case UniformType::VEC4:
            return "vec4";
        default:
            return "other";
    }
}

}  // namespace

GLProgramState* GLProgramState::getOrCreateWithGLProgramName(const std::string& name) {
    return GLProgramCache::getInstance()->getOrCreateProgramState(name);
}

GLProgramState::GLProgramState(const std::string& programName, GLProgram* program)
    : programName_(programName), program_(program) {}

// count must match the type and be at most 4, the size of UniformValue::v.
void GLProgramState::setValue(const std::string& name, UniformType type, const float* v, int count) {
    // A null program is treated like one that lacks the uniform: the call is logged and nothing is
    // stored.
    const GLProgram::Uniform* uniform = program_ ? program_->getUniform(name) : nullptr;
    if (!uniform) {
        log("GLProgramState: %s has no uniform %s", programName_.c_str(), name.c_str());
        return;
    }
    if (uniform->type != type) {
        log("GLProgramState: uniform %s of %s is not a %s", name.c_str(), programName_.c_str(),
            typeName(type));
        return;
    }
    // The entry is created only after both checks, so a refused call neither adds a value nor
    // changes an old one.
    UniformValue& value = values_[name];
    value.type = type;
    for (int i = 0; i < count; ++i) {
        value.v[i] = v[i];
    }
}

bool GLProgramState::getValue(const std::string& name, UniformType type, float* v, int count) const {
    auto it = values_.find(name);
    // Types must match exactly: after setUniformVec4, getUniformVec3 on the same name returns
    // false.
    if (it == values_.end() || it->second.type != type) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        v[i] = it->second.v[i];
    }
    return true;
}

void GLProgramState::setUniformFloat(const std::string& name, float value) {
    // A single float is passed as an array of one.
    setValue(name, UniformType::FLOAT, &value, 1);
}

void GLProgramState::setUniformVec2(const std::string& name, const Vec2& value) {
    const float v[2] = {value.x, value.y};
    setValue(name, UniformType::VEC2, v, 2);
}

void GLProgramState::setUniformVec3(const std::string& name, const Vec3& value) {
    const float v[3] = {value.x, value.y, value.z};
    setValue(name, UniformType::VEC3, v, 3);
}

void GLProgramState::setUniformVec4(const std::string& name, const Vec4& value) {
    const float v[4] = {value.x, value.y, value.z, value.w};
    setValue(name, UniformType::VEC4, v, 4);
}

bool GLProgramState::getUniformFloat(const std::string& name, float* value) const {
    return getValue(name, UniformType::FLOAT, value, 1);
}

bool GLProgramState::getUniformVec2(const std::string& name, Vec2* value) const {
    // Reading into a local array first leaves the caller's value untouched when the result is
    // false.
    float v[2];
    if (!getValue(name, UniformType::VEC2, v, 2)) {
        return false;
    }
    *value = Vec2(v[0], v[1]);
    return true;
}

bool GLProgramState::getUniformVec3(const std::string& name, Vec3* value) const {
    float v[3];
    if (!getValue(name, UniformType::VEC3, v, 3)) {
        return false;
    }
    *value = Vec3(v[0], v[1], v[2]);
    return true;
}

bool GLProgramState::getUniformVec4(const std::string& name, Vec4* value) const {
    float v[4];
    if (!getValue(name, UniformType::VEC4, v, 4)) {
        return false;
    }
    *value = Vec4(v[0], v[1], v[2], v[3]);
    return true;
}

}  // namespace engine
