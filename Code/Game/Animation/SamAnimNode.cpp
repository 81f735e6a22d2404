/*
 * Plays one section of an animation at a time and submits its current frame as textured quads.
 * InitWithFile opens the cursor, PlaySection picks the range and starts it, update advances the
 * cursor and handles the end of a section, and draw samples the cursor into pooled quads and
 * commands. The play state ties them together: -1 before a successful init, 0 when ready, 1 while
 * playing and 2 when paused or finished. Finish callbacks run from update and transform callbacks
 * at the end of draw, and both may change the node they are called from.
 */
#include "Animation/SamAnimNode.h"

#include <cmath>
#include <utility>

#include "kiln/base/Director.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/renderer/GLProgram.h"
#include "kiln/renderer/GLProgramCache.h"
#include "kiln/renderer/GLProgramState.h"
#include "kiln/renderer/Renderer.h"
#include "kiln/renderer/Texture2D.h"

namespace SamAnim {
namespace {

// Entry 0 stays unused, so 15 sprites fit before the first growth; the sixteenth takes the pools
// from 16 to 32 entries.
constexpr size_t kInitialPoolSize = 16;

// Only the exact key colours match, whatever their alpha; a blended tint that is slightly off is
// drawn as an ordinary one.
bool isGreenKey(const TintColor& c) { return c.r == 0 && c.g == 255 && c.b == 0; }
bool isBlueKey(const TintColor& c) { return c.r == 0 && c.g == 0 && c.b == 255; }

float contentScale()
{
    kiln::Director* director = kiln::Director::getInstance();
    return director ? director->getContentScaleFactor() : 1.0f;
}

} // namespace

SamAnimNode* SamAnimNode::create(const std::string& samFile)
{
    return initAndAutorelease(new SamAnimNode(), [&](SamAnimNode* node) { return node->InitWithFile(samFile); });
}

SamAnimNode* SamAnimNode::create(const std::string& samFile, int, std::nullptr_t)
{
    return create(samFile);
}

SamAnimNode::~SamAnimNode()
{
    // The node owns its replacement images, while the images they stand in for belong to the
    // cached animation and are left alone.
    for (auto& entry : mSpriteReplacements)
        ReleaseSpriteImage(entry.second);
}

void SamAnimNode::growPools(size_t by)
{
    // Both pools grow together, because draw uses one index for a quad and its command.
    for (size_t i = 0; i < by; ++i) {
        mQuadCommands.emplace_back();
        mQuads.emplace_back();
    }
}

bool SamAnimNode::InitWithFile(const std::string& samFile)
{
    if (!kiln::Node::init())
        return false;
    mCursor = OpenCursor(samFile);
    if (!mCursor.valid)
        return false;
    // The cursor's size is in pixels and the node's in points: 200 pixels at a scale of 2 become
    // 100 points, and draw multiplies them back.
    const float scale = contentScale();
    setContentSize(kiln::Size(mCursor.width / scale, mCursor.height / scale));
    miPlayState = 0;
    mbFlipX = false;
    mbLoop = false;
    growPools(kInitialPoolSize);

    if (kiln::GLProgram* program = kiln::GLProgramCache::getInstance()->getGLProgram(
            kiln::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP))
        setGLProgramState(kiln::GLProgramState::getOrCreateWithGLProgram(program));

    scheduleUpdate();
    setAnchorPoint(kiln::Vec2(0.5f, 0.5f));

    // Looks for key colours in the animation's first frame only, since no section has been chosen
    // yet. Key colours that first appear later do not set these flags.
    BeginDrawItems();
    DrawItem item;
    while (NextDrawItem(mCursor, item)) {
        mbHasGreenKeySprites = mbHasGreenKeySprites || isGreenKey(item.color);
        mbHasBlueKeySprites = mbHasBlueKeySprites || isBlueKey(item.color);
    }
    return true;
}

bool SamAnimNode::PlaySection(const std::string& section, bool loop)
{
    // State -1 means that InitWithFile has not succeeded, so there is no animation to select from.
    if (miPlayState == -1 || section.empty())
        return false;
    if (!SelectSection(mCursor, section))
        return false;
    miPlayState = 1;
    mbLoop = loop;
    return true;
}

bool SamAnimNode::PlaySectionWithCallback(const std::string& section, std::function<void()> onFinished, bool loop)
{
    mFinishCallback = std::move(onFinished);
    return PlaySection(section, loop);
}

bool SamAnimNode::PlaySectionOnceAndRemove(const std::string& section)
{
    mbRemoveWhenFinished = true;
    return PlaySection(section, false);
}

void SamAnimNode::SetFinishCallback(std::function<void()> callback)
{
    mFinishCallback = std::move(callback);
}

void SamAnimNode::Pause()
{
    miPlayState = 2;
}

void SamAnimNode::Resume()
{
    miPlayState = 1;
}

bool SamAnimNode::HasSection(const std::string& section) const
{
    return CursorHasSection(mCursor, section);
}

void SamAnimNode::SetSpriteColor(kiln::Color3B colour)
{
    mGreenKeyColor = kiln::Color4B(colour.r, colour.g, colour.b, 255);
}

void SamAnimNode::SetSecondSpriteColor(kiln::Color3B colour)
{
    mBlueKeyColor = kiln::Color4B(colour.r, colour.g, colour.b, 255);
}

void SamAnimNode::SetSpriteTransformCallback(const std::string& spriteName, TransformCallback callback)
{
    // A callback that registers another while callbacks run must not
    // disturb the walk over the map.
    if (mbRunningCallbacks)
        mPendingTransformCallbacks[spriteName] = std::move(callback);
    else
        mTransformCallbacks[spriteName] = std::move(callback);
}

void SamAnimNode::ReplaceSprite(const std::string& nameSuffix, const std::string& imageFile)
{
    // Only this node's own images are candidates: another animation's image
    // with the same suffix is not ours to replace.
    AnimationData* data = FindAnimationByKey(mCursor.animationKey);
    if (!data)
        return;
    SpriteImage* found = nullptr;
    for (const AnimationImage& image : data->images) {
        SpriteImage* candidate = image.spriteImage;
        // Skips images that were not loaded, and names shorter than the suffix, for which the
        // subtraction below would wrap around.
        if (!candidate || candidate->name.size() < nameSuffix.size())
            continue;
        // The suffix "arm" matches "left_arm". The first match in image-table order is taken, so
        // an ambiguous suffix replaces just one image.
        if (candidate->name.compare(candidate->name.size() - nameSuffix.size(), nameSuffix.size(), nameSuffix) == 0) {
            found = candidate;
            break;
        }
    }
    if (!found)
        return;
    // When the image can't be loaded, null is stored as the replacement and draw leaves the sprite
    // out.
    SpriteImage* replacement = LoadSpriteImage(kiln::FileUtils::getInstance()->fullPathForFilename(imageFile));
    auto previous = mSpriteReplacements.find(found);
    if (previous != mSpriteReplacements.end())
        ReleaseSpriteImage(previous->second);
    mSpriteReplacements[found] = replacement;
}

void SamAnimNode::update(float dt)
{
    // The request lasts for one update and is used up even while the node is not playing.
    const bool skip = mbSkipNextAdvance;
    mbSkipNextAdvance = false;
    if (miPlayState != 1)
        return;
    bool ended = false;
    AdvanceCursor(mCursor, skip ? 0.0f : dt, ended);
    if (!ended)
        return;

    // The state is settled before the callback runs, so a section started by the callback is not
    // overwritten here.
    if (mbLoop)
        PlaySection(mCursor.sectionName, true);
    else
        miPlayState = 2;

    // The callback may play another section, replace itself or take this
    // node out of the tree: keep both the node and the callback alive.
    retain();
    // The stored callback is not cleared, so a looping section calls it each time it wraps.
    if (mFinishCallback) {
        const std::function<void()> callback = mFinishCallback;
        callback();
    }
    // The callback may already have taken the node out of its parent.
    if (mbRemoveWhenFinished && getParent())
        removeFromParentAndCleanup(true);
    // Released at the end of the frame, after the scheduler is done with us.
    autorelease();
}

void SamAnimNode::draw(kiln::Renderer* renderer, const kiln::Mat4& transform, bool)
{
    // A paused or finished node keeps showing its frame, whereas one that has never been started
    // shows nothing.
    if ((miPlayState != 1 && miPlayState != 2) || !mCursor.valid)
        return;
    const float scale = contentScale();
    const float H = getContentSize().height * scale;
    const float W = getContentSize().width * scale;
    const float opacity = static_cast<float>(getDisplayedOpacity());

    // Empties the lists but keeps their storage for the next draw. The pointers handed to
    // callbacks refer to these lists, so a callback must copy what it wants to keep.
    for (auto& entry : mGatheredTransformations)
        entry.second.clear();

    size_t drawn = 0;
    BeginDrawItems();
    DrawItem item;
    while (NextDrawItem(mCursor, item)) {
        SpriteImage* image = item.spriteImage;
        if (!image)
            continue;
        auto replaced = mSpriteReplacements.find(image);
        if (replaced != mSpriteReplacements.end()) {
            image = replaced->second;
            if (!image)
                continue;
        }
        const size_t n = ++drawn;
        if (n >= mQuads.size())
            growPools(n);

        AffineMatrix& m = item.matrix;
        // The sampled position counts down from the top and the node's counts up from the bottom:
        // with a height of 200, a y of 30 becomes 170.
        m.at(1, 2) = H - m.at(1, 2);

        kiln::V3F_C4B_T2F_Quad& quad = mQuads[n];
        // Works on a copy, since the image's own quad is the source for every later draw.
        quad = image->quad;
        for (kiln::V3F_C4B_T2F* vertex : {&quad.tl, &quad.bl, &quad.tr, &quad.br}) {
            const float x = vertex->vertices.x;
            const float y = vertex->vertices.y;
            vertex->vertices.x = m.at(0, 0) * x + m.at(0, 1) * y + m.at(0, 2);
            vertex->vertices.y = m.at(1, 0) * x + m.at(1, 1) * y + m.at(1, 2);
        }

        const TintColor& c = item.color;
        // Combines the node's opacity with the tint's alpha and drops the fraction: 128 and 128
        // give 64.25, so 64.
        const auto alpha = static_cast<GLubyte>(std::trunc(opacity / 255.0f * static_cast<float>(c.a)));
        kiln::Color4B colour;
        if (isGreenKey(c))
            colour = mGreenKeyColor;
        else if (isBlueKey(c))
            colour = mBlueKeyColor;
        else if (alpha == 255)
            colour = kiln::Color4B(static_cast<GLubyte>(c.r), static_cast<GLubyte>(c.g), static_cast<GLubyte>(c.b), 255);
        else
            colour = kiln::Color4B(255, 255, 255, alpha);
        quad.tl.colors = quad.bl.colors = quad.tr.colors = quad.br.colors = colour;

        // Mirrors about the middle of the content: with a width of 200, an x of 30 becomes 170.
        if (mbFlipX)
            for (kiln::V3F_C4B_T2F* vertex : {&quad.tl, &quad.bl, &quad.tr, &quad.br})
                vertex->vertices.x = W - vertex->vertices.x;

        kiln::QuadCommand& command = mQuadCommands[n];
        command.init(_globalZOrder, image->texture->getName(), getGLProgramState(),
                     kiln::BlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}, &quad, 1, transform);
        renderer->addCommand(&command);

        // After a replacement this is the replacement's name, so callbacks must be registered
        // under that one.
        if (!mTransformCallbacks.empty() && mTransformCallbacks.count(image->name)) {
            SamAnimTransformation t;
            t.bl = kiln::Vec2(quad.bl.vertices.x, quad.bl.vertices.y);
            t.tl = kiln::Vec2(quad.tl.vertices.x, quad.tl.vertices.y);
            t.tr = kiln::Vec2(quad.tr.vertices.x, quad.tr.vertices.y);
            t.br = kiln::Vec2(quad.br.vertices.x, quad.br.vertices.y);
            // The size is signed: a quad from x 30 to 70, flipped in a width of 200, runs from 170
            // to 130 and gives a width of -40.
            t.size = kiln::Size(t.tr.x - t.bl.x, t.tr.y - t.bl.y);
            mGatheredTransformations[image->name].push_back(t);
        }
    }

    if (mTransformCallbacks.empty())
        return;
    // Holds the node through the callbacks, which may drop the last other reference to it.
    retain();
    mbRunningCallbacks = true;
    for (auto& entry : mTransformCallbacks) {
        // Registering an empty function under a name thus turns its reports off.
        if (!entry.second)
            continue;
        auto gathered = mGatheredTransformations.find(entry.first);
        // A callback is also called when its sprite was not drawn, and then gets null instead of
        // an empty list.
        const bool any = gathered != mGatheredTransformations.end() && !gathered->second.empty();
        entry.second(entry.first, any ? &gathered->second : nullptr);
    }
    mbRunningCallbacks = false;
    // Callbacks registered during the walk take effect from the next draw, replacing those of the
    // same name.
    for (auto& entry : mPendingTransformCallbacks)
        mTransformCallbacks[entry.first] = std::move(entry.second);
    mPendingTransformCallbacks.clear();
    autorelease();
}

} // namespace SamAnim
