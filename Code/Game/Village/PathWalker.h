#pragma once
// One of the small villagers that walk the village's paths: a body picture
// with legs (or a skirt) and hands animated frame by frame, sent along one
// map path from a given segment to its end at a random speed, facing where
// it goes and drawn in front of what stands higher on the map. It can stop
// for a work pose and be paused, and carry a quest bubble: a speech bubble
// with a challenge's icon that the player may touch. The labor office
// creates, dispatches and recycles the walkers.
#include <functional>
#include <string>
#include <vector>

#include "kiln/2d/Node.h"

#include "kiln/math/Geometry.h"

namespace kiln {
class Menu;
class Sprite;
class SpriteFrame;
} // namespace kiln
class ChallengeDefinition;
class MapPath;
class TimeFlowSequence;

class PathWalker : public kiln::Node {
public:
    static PathWalker* create(const std::string& graphicsName, bool skirt);
    // Lets go of the legs and hands frames every walker shares (at shut-down);
    // the next walker looks them up again.
    static void ReleaseFrameCache();

    // Walks the path from the segment to its end, then hides and calls the
    // job-finished callback. Without a path the figure animates in place and
    // the job never ends; a path without segments or a segment outside it
    // ends the job on the next frame, never inside this call.
    void giveJob(const MapPath* path, int firstSegment);
    void setJobFinishedCallback(std::function<void()> callback) { mJobFinished = std::move(callback); }
    void startWork();
    void stopWork();
    void pauseWalking();
    void resumeWalking();
    // The bubble's parts are children of the parent (they stay upright and
    // unscaled) and follow the walker; a shown bubble is replaced. It sits
    // above the walker, or below while its upper place covers one of the
    // avoid rectangles or leaves the top of the screen.
    void showQuestBubble(kiln::Node* parent, ChallengeDefinition* challenge, std::function<void()> onTouched,
                         std::vector<kiln::Rect> avoidRects);
    // The bubble shrinks away; safe without one.
    void hideQuestBubble();
    // Shows or hides the frame; the icon keeps its visibility.
    void setQuestBubbleVisible(bool visible);
    bool HasQuestBubble() const { return mpIconHolder != nullptr; }
    kiln::Menu* GetQuestIconMenu() const { return mpIconMenu; }
    kiln::Node* GetQuestBubbleHolder() const { return mpBubbleHolder; }
    kiln::Node* GetQuestBubbleBody() const { return mpBubbleBody; }

    // Faces the way of the move and orders the figure by its height on the map.
    void setPosition(const kiln::Vec2& position) override;
    using kiln::Node::setPosition;

    bool IsBaseWorker() const { return mbBaseWorker; }
    bool IsMovingRight() const { return mbMovingRight; }
    bool IsWorking() const { return mpWorkNode != nullptr; }
    TimeFlowSequence* GetJobSequence() const { return mpJobSequence; }
    float GetSpeed() const { return mfSpeed; }
    bool WearsSkirt() const { return mbSkirt; }
    const std::string& GetGraphicsName() const { return mGraphicsName; }
    // The walking legs' frames, or the skirt's one picture.
    kiln::Sprite* GetLegsSprite() const { return mpLegs; }
    bool dismissed = false;

    // Local z-order of a figure at height y: lower figures in front.
    static int DepthForY(float y) { return static_cast<int>(2 - y); }

private:
    bool init(const std::string& graphicsName, bool skirt);
    void endJob();
    void setTimeFlow(float flow);
    void placeQuestBubble();
    void placeQuestIcon();

    std::function<void()> mJobFinished;
    bool mbMovingRight = false;
    bool mbSkirt = false;
    bool mbBaseWorker = false;
    std::string mGraphicsName;
    float mfScale = 1.0f;
    float mfSpeed = 0.0f;
    TimeFlowSequence* mpJobSequence = nullptr;
    kiln::Node* mpBody = nullptr;
    kiln::Sprite* mpBodySprite = nullptr;
    kiln::Sprite* mpHands = nullptr;
    kiln::Sprite* mpLegs = nullptr;
    kiln::Node* mpWorkNode = nullptr;
    kiln::Vec2 mIconOffset;
    std::vector<kiln::Rect> mAvoidRects;
    kiln::Node* mpIconHolder = nullptr;
    kiln::Menu* mpIconMenu = nullptr;
    kiln::Node* mpBubbleHolder = nullptr;
    kiln::Node* mpBubbleBody = nullptr;
};
