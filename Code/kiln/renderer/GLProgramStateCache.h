#pragma once
// One shared GLProgramState per program, for the nodes that draw with a
// program and set no uniforms of their own (their quads can then merge).
// Main thread only.
#include <unordered_map>

namespace kiln {

class GLProgram;
class GLProgramState;

class GLProgramStateCache {
public:
    static GLProgramStateCache* getInstance();
    // Deletes the instance, releasing every state.
    static void destroyInstance();

    ~GLProgramStateCache();

    // The program's state, made and kept on first use. The cache holds the
    // only reference (not autoreleased); null only when it cannot be made.
    GLProgramState* getGLProgramState(GLProgram* program);
    void removeAllGLProgramState();

private:
    GLProgramStateCache() = default;

    std::unordered_map<GLProgram*, GLProgramState*> _glProgramStates;
};

} // namespace kiln
