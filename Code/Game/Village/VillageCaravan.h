#pragma once
// The caravan that takes the player from a finished village to the
// kingdom: it waits at a point of the village's caravan path under a hint
// arrow and, when sent, sets off and drives along the rest of the path.
// The village scene places it and removes it when it has arrived.
#include <functional>
#include <string>

#include "kiln/2d/Node.h"

namespace SamAnim {
class SamAnimNode;
}
class MapPath;
class TutorialArrow;

class VillageCaravan : public kiln::Node {
public:
    // Map points a second while it drives away.
    static constexpr float kSpeed = 300.0f;
    // Where on its path the caravan waits when the layout names no segment.
    static constexpr float kDefaultPlace = 0.7f;

    // The carriage of the village paths, and the caravan of the trails.
    static VillageCaravan* createPrimary();
    static VillageCaravan* createSecondary();

    // At the point of the segment's curve at progress (0 to 1); segment -1
    // is the default resting point (progress ignored). A path without
    // segments leaves the caravan where it is; a segment beyond the path
    // waits at the start of its last one.
    void placeOnPath(const MapPath* path, int segment, float progress);
    // Sets off, drives to the end of its path, then calls done (may be empty).
    void walkPath(std::function<void()> done);
    void hideArrow(bool animated);
    // Lower on the map draws in front.
    void setPosition(const kiln::Vec2& position) override;
    using kiln::Node::setPosition;

    static int DepthForY(float y) { return static_cast<int>(8 - y); }
    const MapPath* GetPath() const { return mpPath; }
    int GetSegment() const { return miSegment; }
    float GetProgress() const { return mfProgress; }
    bool IsWalking() const { return mbWalking; }
    TutorialArrow* GetArrow() const { return mpArrow; }
    SamAnim::SamAnimNode* GetAnimation() const { return mpAnimation; }

private:
    bool init(const std::string& samFile);
    void drive(std::function<void()> done);

    const MapPath* mpPath = nullptr;
    int miSegment = -1;
    float mfProgress = -1.0f;
    SamAnim::SamAnimNode* mpAnimation = nullptr;
    TutorialArrow* mpArrow = nullptr;
    bool mbWalking = false;
};
