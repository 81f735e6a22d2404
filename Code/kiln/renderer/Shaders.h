#pragma once
// Sources of the engine's built-in shader programs. Each program prepends the
// precision line and the built-in uniform declarations (GLProgram).
//
// Stand-in: only the two programs for quads already in world space (sprites,
// particles, colour layers), minimal until the program cache brings the rest.
namespace kiln::shaders {

// Projection only: the renderer has already applied the model-view matrix.
extern const char* const positionTextureColorNoMvpVert;
// Vertex colour times the texel of KL_Texture0.
extern const char* const positionTextureColorNoMvpFrag;
// Vertex colour alone (with positionTextureColorNoMvpVert).
extern const char* const positionColorNoMvpFrag;

} // namespace kiln::shaders
