#pragma once
// A trade ship of the village's port: sails one trail of the village map
// from a segment to its end at one random speed, lying at anchor for a while
// where the trail stops, then waits a little, disappears and reports that
// its job is over. The labor office sends the ships and sends them again.
#include <functional>
#include <string>

#include "kiln/2d/Node.h"

namespace SamAnim {
class SamAnimNode;
}
class MapPath;
class TimeFlowSequence;

class TrailShip : public kiln::Node {
public:
    // Speeds (map points a second), the anchorage and the last wait (seconds).
    static constexpr float kSlowest = 10.0f;
    static constexpr float kSpeedRange = 10.0f;
    static constexpr float kShortestStop = 15.0f;
    static constexpr float kStopRange = 45.0f;
    static constexpr float kLastWait = 5.0f;

    // Hidden until its first job; null when the node cannot be made.
    static TrailShip* create(const std::string& samFile);

    void setFinishCallback(std::function<void()> callback) { mfnOnFinished = std::move(callback); }
    // A path without segments or a segment outside it ends the job after
    // the last wait, never inside this call.
    void giveJob(const MapPath* path, int startSegment);
    // The trail of the current (or last) job.
    const MapPath* GetPath() const { return mpPath; }
    float GetSpeed() const { return mfSpeed; }
    // A ship moving left is drawn as painted, any other mirrored; lower
    // ships draw in front.
    void setPosition(const kiln::Vec2& position) override;
    using kiln::Node::setPosition;
    bool IsMirrored() const { return mbMirrored; }
    SamAnim::SamAnimNode* GetAnimation() const { return mpAnimation; }
    TimeFlowSequence* GetJobSequence() const { return mpJobSequence; }

private:
    bool init(const std::string& samFile);
    void endJob();

    std::function<void()> mfnOnFinished;
    SamAnim::SamAnimNode* mpAnimation = nullptr;
    const MapPath* mpPath = nullptr;
    TimeFlowSequence* mpJobSequence = nullptr;
    float mfSpeed = 0.0f;
    bool mbMirrored = false;
};
