#pragma once
// The game's own shader programs, built once at start-up and registered in
// the engine's program cache: "ShapeShader" and "ShapeShader_MVP" draw a
// sprite as a silhouette in its vertex colour; "OverlayShader" and
// "OverlayPuzzleShader" pull a sprite towards the vec4 uniform
// "u_overlayColor" by its alpha. Users fetch them by name from the engine.
#include <vector>

namespace kiln {
class GLProgram;
}

class ShaderCache {
public:
    static void create();
    static ShaderCache* getInstance();
    static void destroyInstance();
    static void destroy() { destroyInstance(); }

    const std::vector<kiln::GLProgram*>& GetPrograms() const { return mPrograms; }

private:
    ShaderCache() = default;
    ~ShaderCache();
    void LoadShaders();

    // "ShapeShader_MVP", "ShapeShader", "OverlayShader", "OverlayPuzzleShader".
    std::vector<kiln::GLProgram*> mPrograms;
};
