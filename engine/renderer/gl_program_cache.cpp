/*
 * Keeps one program and at most one program state for each name. programs_ and states_ own their
 * objects, and each state holds a plain pointer to the program stored under its name. The
 * constructor loads the standard programs, while states are made when first asked for. Replacing a
 * program goes through addGLProgram, which keeps the two maps in step.
 */
#include "engine/renderer/gl_program_cache.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/renderer/gl_program_state.h"

namespace engine {

namespace {
GLProgramCache* s_instance = nullptr;
}  // namespace

GLProgramCache* GLProgramCache::getInstance() {
    if (!s_instance) {
        s_instance = new GLProgramCache();
    }
    return s_instance;
}

void GLProgramCache::destroyInstance() {
    delete s_instance;
    // Cleared so that the next getInstance builds a new cache.
    s_instance = nullptr;
}

GLProgramCache::GLProgramCache() { loadDefaultGLPrograms(); }

// Defined here because unique_ptr needs the full GLProgramState type to delete it, and the header
// only declares that class.
GLProgramCache::~GLProgramCache() = default;

void GLProgramCache::loadDefaultGLPrograms() {
    struct Standard {
        const char* name;
        const char* vertex;
        const char* fragment;
    };
    const Standard standards[] = {
        {GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR, shaders::positionTextureColorVert,
         shaders::positionTextureColorFrag},
        {GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP, shaders::positionTextureColorNoMvpVert,
         shaders::positionTextureColorFrag},
        {GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST, shaders::positionTextureColorVert,
         shaders::positionTextureColorAlphaTestFrag},
        {GLProgram::SHADER_NAME_POSITION_GRAYSCALE, shaders::positionTextureColorVert,
         shaders::grayScaleFrag},
    };
    for (const Standard& standard : standards) {
        // A source that fails its check yields null, which addGLProgram ignores, so any program
        // already under that name stays.
        addGLProgram(GLProgram::createWithByteArrays(standard.vertex, standard.fragment), standard.name);
    }
}

void GLProgramCache::addGLProgram(std::unique_ptr<GLProgram> program, const std::string& name) {
    if (!program) {
        return;
    }
    GLProgram* raw = program.get();
    // Destroys the program previously under the name, so pointers to it from getGLProgram become
    // invalid. The state must be redirected right after.
    programs_[name] = std::move(program);
    auto state = states_.find(name);
    if (state != states_.end()) {
        state->second->setGLProgram(raw);
    }
}

GLProgram* GLProgramCache::getGLProgram(const std::string& name) const {
    auto it = programs_.find(name);
    return it == programs_.end() ? nullptr : it->second.get();
}

std::vector<std::string> GLProgramCache::getProgramNames() const {
    std::vector<std::string> names;
    names.reserve(programs_.size());
    for (const auto& entry : programs_) {
        names.push_back(entry.first);
    }
    // The map's own order is unspecified.
    std::sort(names.begin(), names.end());
    return names;
}

GLProgramState* GLProgramCache::getOrCreateProgramState(const std::string& name) {
    auto state = states_.find(name);
    if (state != states_.end()) {
        return state->second.get();
    }
    // A miss is not remembered, so the same name works once a program has been added.
    GLProgram* program = getGLProgram(name);
    if (!program) {
        log("GLProgramCache: no program named %s", name.c_str());
        return nullptr;
    }
    auto made = std::make_unique<GLProgramState>(name, program);
    GLProgramState* raw = made.get();
    states_[name] = std::move(made);
    return raw;
}

}  // namespace engine
