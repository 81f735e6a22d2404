/*
 * Hands out one shared state per program, made on the first request and kept in a map keyed by the
 * program's address. init makes the state retain its program, so that address cannot pass to a new
 * program while the state holds it.
 */
#include "kiln/renderer/GLProgramStateCache.h"

#include <new>

#include "kiln/renderer/GLProgramState.h"

namespace kiln {

namespace {
GLProgramStateCache* s_instance = nullptr;
}

GLProgramStateCache* GLProgramStateCache::getInstance()
{
    if (!s_instance)
        s_instance = new GLProgramStateCache();
    return s_instance;
}

void GLProgramStateCache::destroyInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

GLProgramStateCache::~GLProgramStateCache()
{
    removeAllGLProgramState();
}

GLProgramState* GLProgramStateCache::getGLProgramState(GLProgram* program)
{
    const auto it = _glProgramStates.find(program);
    if (it != _glProgramStates.end())
        return it->second;

    auto* state = new (std::nothrow) GLProgramState();
    if (!state)
        return nullptr;
    // A null program fails here and leaves no entry behind.
    if (!state->init(program)) {
        delete state;
        return nullptr;
    }
    // The creation reference becomes the cache's.
    _glProgramStates.emplace(program, state);
    return state;
}

void GLProgramStateCache::removeAllGLProgramState()
{
    for (auto& [program, state] : _glProgramStates)
        state->release();
    // Without this, a later lookup would return a state already released.
    _glProgramStates.clear();
}

} // namespace kiln
