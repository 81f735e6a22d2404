#pragma once
// The process-wide table of shader programs by key: the engine's built-in
// programs, built on first use in the current GL context, and those the game
// adds. Main thread only.
#include <string>
#include <unordered_map>

#include "kiln/base/Ref.h"

namespace kiln {

class GLProgram;

class GLProgramCache : public Ref {
public:
    // The first call builds the built-in programs.
    static GLProgramCache* getInstance();
    // Releases the instance and its programs (at the director's shutdown, or
    // when the GL context they belong to goes away).
    static void destroyInstance();

    ~GLProgramCache() override;

    // The program stored under key, or null.
    GLProgram* getGLProgram(const std::string& key) const;
    // Stores and retains program when key is free; otherwise keeps the
    // program it has and leaves this one untouched.
    void addGLProgram(GLProgram* program, const std::string& key);

private:
    GLProgramCache() = default;
    // A program that does not build is logged and left out, so its key
    // finds nothing.
    void loadDefaultGLPrograms();

    std::unordered_map<std::string, GLProgram*> _programs;
};

} // namespace kiln
