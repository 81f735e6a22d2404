/*
 * Builds the engine's shader programs from a fixed table and keeps them, with those added later,
 * in one map from key to program pointer. The first getInstance creates the object and fills the
 * map; after that, lookups only read it and addGLProgram only fills free keys. The map owns one
 * reference per entry: for a built-in it is the one the program was created with, for an added
 * program one taken by retain. The destructor gives them back.
 */
#include "kiln/renderer/GLProgramCache.h"

#include <new>
#include <string_view>

#include "kiln/base/Log.h"
#include "kiln/renderer/GLProgram.h"
#include "kiln/renderer/Shaders.h"

namespace kiln {

namespace {

GLProgramCache* s_instance = nullptr;

// One table row: the key a program is stored under and the two sources it is built from. Rows may
// share a source, as positionTextureColorVert does with several fragment shaders.
struct BuiltInProgram {
    const char* key;
    const char* vertexSource;
    const char* fragmentSource;
};

// The built-in programs in the order they are built.
const BuiltInProgram kBuiltInPrograms[] = {
    {GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR, shaders::positionTextureColorVert,
     shaders::positionTextureColorFrag},
    {GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP, shaders::positionTextureColorNoMvpVert,
     shaders::positionTextureColorNoMvpFrag},
    {GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST, shaders::positionTextureColorVert,
     shaders::positionTextureColorAlphaTestFrag},
    {GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV, shaders::positionTextureColorNoMvpVert,
     shaders::positionTextureColorAlphaTestFrag},
    {GLProgram::SHADER_NAME_POSITION_COLOR, shaders::positionColorVert, shaders::positionColorFrag},
    {GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP, shaders::positionTextureColorNoMvpVert,
     shaders::positionColorNoMvpFrag},
    {GLProgram::SHADER_NAME_POSITION_TEXTURE, shaders::positionTextureVert, shaders::positionTextureFrag},
    {GLProgram::SHADER_NAME_POSITION_TEXTURE_U_COLOR, shaders::positionTextureVert,
     shaders::positionTextureUColorFrag},
    {GLProgram::SHADER_NAME_POSITION_TEXTURE_A8_COLOR, shaders::positionTextureColorVert,
     shaders::positionTextureA8ColorFrag},
    {GLProgram::SHADER_NAME_POSITION_U_COLOR, shaders::positionUColorVert, shaders::positionUColorFrag},
    {GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR, shaders::positionLengthTextureColorVert,
     shaders::positionLengthTextureColorFrag},
    {GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL, shaders::positionTextureColorVert,
     shaders::labelDistanceFieldNormalFrag},
    {GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_GLOW, shaders::positionTextureColorVert,
     shaders::labelDistanceFieldGlowFrag},
    {GLProgram::SHADER_NAME_LABEL_NORMAL, shaders::positionTextureColorVert, shaders::labelNormalFrag},
    {GLProgram::SHADER_NAME_LABEL_OUTLINE, shaders::positionTextureColorVert, shaders::labelOutlineFrag},
    {GLProgram::SHADER_3D_POSITION, shaders::position3DVert, shaders::position3DFrag},
    {GLProgram::SHADER_3D_POSITION_TEXTURE, shaders::position3DVert, shaders::position3DTextureFrag},
};

} // namespace

GLProgramCache* GLProgramCache::getInstance()
{
    if (!s_instance) {
        s_instance = new GLProgramCache();
        // Runs only on the call that creates the object; later calls just return the pointer.
        s_instance->loadDefaultGLPrograms();
    }
    return s_instance;
}

void GLProgramCache::destroyInstance()
{
    safeRelease(s_instance);
}

GLProgramCache::~GLProgramCache()
{
    for (auto& [key, program] : _programs)
        program->release();
}

// The pointer comes back without a retain, so a caller that keeps it beyond the cache's life needs
// a reference of its own.
GLProgram* GLProgramCache::getGLProgram(const std::string& key) const
{
    const auto it = _programs.find(key);
    return it == _programs.end() ? nullptr : it->second;
}

void GLProgramCache::addGLProgram(GLProgram* program, const std::string& key)
{
    // Tested before the retain: retaining first and then finding the key taken would leave a
    // reference that nobody gives back.
    if (!program || _programs.count(key))
        return;
    program->retain();
    _programs.emplace(key, program);
}

// A failed build costs only its own row, while a failed allocation ends the loop and leaves the
// programs stored so far.
void GLProgramCache::loadDefaultGLPrograms()
{
    for (const BuiltInProgram& builtIn : kBuiltInPrograms) {
        auto* program = new (std::nothrow) GLProgram();
        if (!program)
            return;
        bool built = program->initWithByteArrays(builtIn.vertexSource, builtIn.fragmentSource);
        if (built) {
            // Immediate-mode primitives feed their vertices under this name.
            if (std::string_view(builtIn.key) == GLProgram::SHADER_NAME_POSITION_U_COLOR)
                program->bindAttribLocation("aVertex", GLProgram::VERTEX_ATTRIB_POSITION);
            // Draw nodes feed their texture coordinates at the usual index.
            if (std::string_view(builtIn.key) == GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR)
                program->bindAttribLocation("a_texcoord", GLProgram::VERTEX_ATTRIB_TEX_COORD);
            // GL applies attribute bindings at link time, so both bindAttribLocation calls have to
            // come before this.
            built = program->link();
        }
        if (built) {
            // Comes after a successful link because that is when GL assigns uniform locations.
            program->updateUniforms();
            // No retain here: the map takes over the reference that came with new.
            _programs.emplace(builtIn.key, program);
        } else {
            log("GLProgramCache: built-in program '%s' does not build", builtIn.key);
            program->release();
        }
    }
}

} // namespace kiln
