#pragma once
// The surfer of the wipeout: rides one stream of the village map from a
// segment to its end, jumping the gaps between the stream's pieces, then
// reports that the ride is over. The labor office sends it and removes it.
#include <functional>

#include "kiln/2d/Node.h"

namespace SamAnim {
class SamAnimNode;
}
class MapPath;

class PathSurfer : public kiln::Node {
public:
    static PathSurfer* create();

    // A path without segments or a segment outside it ends the ride on the
    // next frame, never inside this call.
    void giveJob(const MapPath* path, int firstSegment);
    void setJobFinishedCallback(std::function<void()> callback) { mJobFinished = std::move(callback); }
    // Mirrors the rider unless it moves right; orders it by its height on the map.
    void setPosition(const kiln::Vec2& position) override;
    using kiln::Node::setPosition;

    bool IsMirrored() const { return mbMirrored; }
    int GetJumpCount() const { return miJumps; }
    // Pieces of a stream further apart than this are jumped.
    static constexpr float kJumpGap = 2.0f;

private:
    bool init() override;
    void endRide();

    std::function<void()> mJobFinished;
    SamAnim::SamAnimNode* mpAnimation = nullptr;
    bool mbMirrored = false;
    int miJumps = 0;
};
