#pragma once
// The scene-graph node that plays a `.sam` animation: named sections once,
// looping, with a finish callback or followed by its own removal; mirroring,
// two key colours, image replacement and reports of where chosen sprites
// were drawn. Each sprite becomes one quad command; sprites of one sheet
// batch into one draw call.
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "Animation/AnimationCursor.h"
#include "kiln/2d/Node.h"
#include "kiln/math/Color.h"
#include "kiln/math/Geometry.h"
#include "kiln/renderer/QuadCommand.h"
#include "kiln/renderer/Types.h"

namespace SamAnim {

// One drawn quad in the node's drawing space (node coordinates times the
// content scale factor, after flipping).
struct SamAnimTransformation {
    kiln::Vec2 bl;
    kiln::Vec2 tl;
    kiln::Vec2 tr;
    kiln::Vec2 br;
    kiln::Size size;
};

using TransformCallback = std::function<void(std::string, const std::vector<SamAnimTransformation>*)>;

class SamAnimNode : public kiln::Node {
public:
    static SamAnimNode* create(const std::string& samFile);
    // The form the scenes use: the id and the listener are not used.
    static SamAnimNode* create(const std::string& samFile, int id, std::nullptr_t listener);

    ~SamAnimNode() override;

    bool InitWithFile(const std::string& samFile);

    bool PlaySection(const std::string& section, bool loop);
    bool PlaySectionWithCallback(const std::string& section, std::function<void()> onFinished, bool loop);
    bool PlaySectionOnceAndRemove(const std::string& section);
    void SetFinishCallback(std::function<void()> callback);
    void Pause();
    void Resume();
    bool HasSection(const std::string& section) const;
    std::string GetCurrentSection() const { return mCursor.sectionName; }
    int GetCurrentFrame() const { return static_cast<int>(mCursor.currentFrame); }
    int GetPlayState() const { return miPlayState; }
    void SetFlipX(bool flip) { mbFlipX = flip; }
    void SetSpriteColor(kiln::Color3B colour);
    void SetSecondSpriteColor(kiln::Color3B colour);
    bool HasGreenKeySprites() const { return mbHasGreenKeySprites; }
    bool HasBlueKeySprites() const { return mbHasBlueKeySprites; }
    void SkipNextAdvance() { mbSkipNextAdvance = true; }
    void SkipNextTimeStep() { SkipNextAdvance(); }
    void SetSpriteTransformCallback(const std::string& spriteName, TransformCallback callback);
    void ReplaceSprite(const std::string& nameSuffix, const std::string& imageFile);

    const AnimationCursor& GetCursor() const { return mCursor; }
    // Entries in each of the two pools (entry 0 is never used).
    size_t GetPoolSize() const { return mQuads.size(); }

    void draw(kiln::Renderer* renderer, const kiln::Mat4& transform, bool transformUpdated) override;
    void update(float dt) override;

protected:
    SamAnimNode() = default;

private:
    void growPools(size_t by);

    AnimationCursor mCursor;
    std::function<void()> mFinishCallback;
    // Ordered, so callbacks run in a fixed order after each draw.
    std::map<std::string, TransformCallback> mTransformCallbacks;
    std::map<std::string, TransformCallback> mPendingTransformCallbacks;
    std::unordered_map<std::string, std::vector<SamAnimTransformation>> mGatheredTransformations;
    bool mbLoop = false;
    bool mbRemoveWhenFinished = false;
    int miPlayState = -1;
    bool mbFlipX = false;
    std::map<SpriteImage*, SpriteImage*> mSpriteReplacements;
    // Deques: growing them never moves the commands and quads already handed
    // to the renderer for this frame.
    std::deque<kiln::QuadCommand> mQuadCommands;
    std::deque<kiln::V3F_C4B_T2F_Quad> mQuads;
    kiln::Color4B mGreenKeyColor{0, 0, 0, 0};
    kiln::Color4B mBlueKeyColor{0, 0, 0, 0};
    bool mbHasGreenKeySprites = false;
    bool mbHasBlueKeySprites = false;
    bool mbSkipNextAdvance = false;
    bool mbRunningCallbacks = false;
};

} // namespace SamAnim
