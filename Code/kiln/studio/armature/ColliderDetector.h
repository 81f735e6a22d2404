/*
 * Declares the detector that owns a list of collider bodies and moves their points on
 * updateTransform. It starts inactive, so setActive(true) has to come before a transform has any
 * effect.
 */
#pragma once
// The collision outlines of one display of one bone; while active they
// follow the display's transform.
#include "kiln/base/Vector.h"
#include "kiln/math/Mat4.h"
#include "kiln/studio/armature/ColliderBody.h"

namespace kilnstudio {

class Bone;

class ColliderDetector : public kiln::Ref {
public:
    static ColliderDetector* create(Bone* bone = nullptr);

    virtual bool init();
    virtual bool init(Bone* bone);
    virtual void setBone(Bone* bone) { _bone = bone; }
    virtual Bone* getBone() const { return _bone; }

    void addContour(ContourData* contour);
    void addContours(const kiln::Vector<ContourData*>& contours);
    void setActive(bool active) { _active = active; }
    bool getActive() const { return _active; }
    // Holds the live list, so the points seen through it change with later updates.
    const kiln::Vector<ColliderBody*>& getBodies() const { return _bodies; }
    void updateTransform(const kiln::Mat4& transform);

private:
    ColliderDetector() = default;

    kiln::Vector<ColliderBody*> _bodies;
    // Plain pointer, neither retained nor released here.
    Bone* _bone = nullptr;
    bool _active = false;
};

} // namespace kilnstudio
