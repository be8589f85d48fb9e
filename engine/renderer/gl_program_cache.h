#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/renderer/gl_program.h"

namespace engine {

class GLProgramState;

// Programs by name, with the engine's standard programs (GLProgram::SHADER_NAME_*) registered on
// creation, and the one program state of each name (see GLProgramState).
//
// The cache survives restarts of the game; adding a program under a name already used replaces
// it, and the name's program state moves to the new program with its uniform values, so that
// registering the same programs again is harmless.
class GLProgramCache {
public:
    static GLProgramCache* getInstance();
    // Deletes every program and program state. Tests only: no node may keep a state from it.
    static void destroyInstance();

    // Takes the program; a null program is ignored.
    void addGLProgram(std::unique_ptr<GLProgram> program, const std::string& name);
    // Null when no program has the name.
    GLProgram* getGLProgram(const std::string& name) const;
    bool hasGLProgram(const std::string& name) const { return getGLProgram(name) != nullptr; }
    // The names in the cache, sorted.
    std::vector<std::string> getProgramNames() const;
    // Registers the standard programs again (replacing any program under their names).
    void loadDefaultGLPrograms();

    // The program state of a name, made on first use; null when no program has the name.
    GLProgramState* getOrCreateProgramState(const std::string& name);

private:
    GLProgramCache();
    ~GLProgramCache();
    GLProgramCache(const GLProgramCache&) = delete;
    GLProgramCache& operator=(const GLProgramCache&) = delete;

    std::unordered_map<std::string, std::unique_ptr<GLProgram>> programs_;
    std::unordered_map<std::string, std::unique_ptr<GLProgramState>> states_;
};

}  // namespace engine
