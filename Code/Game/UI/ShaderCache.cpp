/*
 * Builds four shader programs once, registers them under string keys in the engine's program
 * cache, and keeps its own list of them for release. create has to run while a GL context is
 * current, since it compiles and links straight away.
 */
#include "UI/ShaderCache.h"

#include <string>

#include "kiln/platform/FileUtils.h"
#include "kiln/renderer/GLProgram.h"
#include "kiln/renderer/GLProgramCache.h"
#include "kiln/renderer/Shaders.h"

namespace {

// Null before create and after destroyInstance, so getInstance can return null.
ShaderCache* gShaderCache = nullptr;

// The texture gives the shape only: its colour is replaced by the node's.
const char kShapeFragment[] = R"(
precision lowp float;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;

void main()
{
    gl_FragColor = vec4(v_fragmentColor.rgb, texture2D(KL_Texture0, v_texCoord).a * v_fragmentColor.a);
}
)";

// The bundle's shader files sit in Shaders/; a bare name found on the
// search paths is taken first.
std::string shaderFile(const std::string& name)
{
    kiln::FileUtils* files = kiln::FileUtils::getInstance();
    const std::string bare = files->fullPathForFilename(name);
    if (files->isFileExist(bare))
        return bare;
    return files->fullPathForFilename("Shaders/" + name);
}

kiln::GLProgram* build(const std::string& key, const char* vertex, const char* fragment)
{
    auto* program = new kiln::GLProgram();
    program->initWithByteArrays(vertex, fragment);
    kiln::GLProgramCache::getInstance()->addGLProgram(program, key);
    // Linking comes before updateUniforms because GL gives out uniform locations only for a linked
    // program.
    program->link();
    program->updateUniforms();
    return program;
}

kiln::GLProgram* buildFromFiles(const std::string& key, const std::string& vertex, const std::string& fragment)
{
    auto* program = new kiln::GLProgram();
    program->initWithFilenames(shaderFile(vertex), shaderFile(fragment));
    kiln::GLProgramCache::getInstance()->addGLProgram(program, key);
    program->link();
    program->updateUniforms();
    return program;
}

} // namespace

void ShaderCache::create()
{
    if (gShaderCache)
        return;
    gShaderCache = new ShaderCache();
    gShaderCache->LoadShaders();
}

ShaderCache* ShaderCache::getInstance()
{
    return gShaderCache;
}

void ShaderCache::destroyInstance()
{
    delete gShaderCache;
    // Cleared so that a later create loads the programs again and does not return early.
    gShaderCache = nullptr;
}

ShaderCache::~ShaderCache()
{
    // Gives back the reference that each program has had since it was made with new.
    for (kiln::GLProgram* program : mPrograms)
        program->release();
}

void ShaderCache::LoadShaders()
{
    // Both shape programs share one fragment shader and differ only in the vertex stage. Alphas
    // multiply: a texture alpha of 0.5 on a node at 0.5 gives 0.25.
    kiln::GLProgram* shape = build("ShapeShader", kiln::shaders::positionTextureColorNoMvpVert, kShapeFragment);
    kiln::GLProgram* shapeMVP = build("ShapeShader_MVP", kiln::shaders::positionTextureColorVert, kShapeFragment);
    kiln::GLProgram* overlay = buildFromFiles("OverlayShader", "overlay.vert", "overlay.frag");
    kiln::GLProgram* overlayPuzzle = buildFromFiles("OverlayPuzzleShader", "overlay_puzzle.vert", "overlay_puzzle.frag");
    mPrograms = {shapeMVP, shape, overlay, overlayPuzzle};
}
