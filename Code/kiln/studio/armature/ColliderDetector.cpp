/*
 * Builds one ColliderBody for each contour it is given and, while active, recomputes the bodies'
 * points from the contours' original vertices. Contours must be added first; updateTransform then
 * reuses the same bodies.
 */
#include "kiln/studio/armature/ColliderDetector.h"

#include "kiln/math/AffineTransform.h"

namespace kilnstudio {

ColliderDetector* ColliderDetector::create(Bone* bone)
{
    auto* detector = new ColliderDetector();
    detector->init(bone);
    detector->autorelease();
    return detector;
}

bool ColliderDetector::init()
{
    _bodies.clear();
    return true;
}

bool ColliderDetector::init(Bone* bone)
{
    init();
    _bone = bone;
    return true;
}

void ColliderDetector::addContour(ContourData* contour)
{
    if (!contour)
        return;
    auto* body = new ColliderBody(contour);
    // Until the first active update the points sit at the origin, one for each vertex.
    body->getTransformedVertices().assign(contour->vertices.size(), kiln::Vec2(0, 0));
    _bodies.pushBack(body);
    body->release();
}

void ColliderDetector::addContours(const kiln::Vector<ContourData*>& contours)
{
    for (ContourData* contour : contours)
        addContour(contour);
}

void ColliderDetector::updateTransform(const kiln::Mat4& transform)
{
    // An inactive detector keeps the points of its last active update.
    if (!_active)
        return;
    for (ColliderBody* body : _bodies) {
        ContourData* contour = body->getContourData();
        if (!contour || contour->vertices.empty())
            continue;
        std::vector<kiln::Vec2>& points = body->getTransformedVertices();
        // Follows vertices added to the contour after the body was made.
        points.resize(contour->vertices.size());
        for (size_t i = 0; i < contour->vertices.size(); ++i)
            points[i] = kiln::PointApplyTransform(contour->vertices[i], transform);
    }
}

} // namespace kilnstudio
