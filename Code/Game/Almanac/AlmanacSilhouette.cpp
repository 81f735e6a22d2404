/*
 * Switches a node to the shape shader and tints it; without the shader the node still gets the
 * colour.
 */
#include "Almanac/AlmanacSilhouette.h"

#include "kiln/2d/Node.h"
#include "kiln/renderer/GLProgramCache.h"

void DrawAsAlmanacSilhouette(kiln::Node* node, kiln::Color3B colour)
{
    if (!node)
        return;
    if (kiln::GLProgramCache* cache = kiln::GLProgramCache::getInstance())
        if (kiln::GLProgram* shape = cache->getGLProgram("ShapeShader"))
            node->setGLProgram(shape);
    node->setColor(colour);
}
