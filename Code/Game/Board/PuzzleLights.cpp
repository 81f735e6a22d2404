// The piece's lights and lit shader (mine boards on capable devices), and
// the looks animations give it: shine, idle and periodic sections, the red
// flash, the tint, the overlay image and the dimmed earth.
#include <cmath>
#include <cstdio>
#include <unordered_set>

#include "Animation/SamAnimNode.h"
#include "Audio/AudioManager.h"
#include "Board/LightSource.h"
#include "Board/Puzzle.h"
#include "Data/DefinitionsManager.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEvents.h"
#include "Helpers/GameRandom.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/base/Log.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/renderer/GLProgram.h"
#include "kiln/renderer/GLProgramCache.h"
#include "kiln/renderer/GLProgramState.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/renderer/TextureCache.h"
#include "kiln/base/Director.h"

namespace {
constexpr float kPi = 3.14159265358979f;

// The engine gets full paths from here, so the shader files are looked up on the search paths
// under Shaders/.
std::string shaderPath(const std::string& name)
{
    return kiln::FileUtils::getInstance()->fullPathForFilename("Shaders/" + name);
}

// One compiled light program per device class, shared by every lit piece
// (each piece keeps a state of its own for its uniforms): compiling a
// program per piece would stall the board's first frame.
kiln::GLProgram* litProgram(int performanceClass)
{
    kiln::GLProgramCache* cache = kiln::GLProgramCache::getInstance();
    if (!cache)
        return nullptr;
    // Classes 4 and up share the program that takes several lights, lower ones the single-light
    // program. The same threshold picks the cache key, the failure flag and the fragment file, so
    // all three must change together.
    const std::string key = performanceClass >= 4 ? "MineLightMultiple" : "MineLightSingle";
    if (kiln::GLProgram* program = cache->getGLProgram(key))
        return program;
    // One flag per program, kept for the whole run: a failed build of one does not stop the other
    // from being tried.
    static bool sFailed[2] = {false, false};
    bool& failed = sFailed[performanceClass >= 4 ? 1 : 0];
    if (failed)
        return nullptr;
    auto* program = new kiln::GLProgram();
    const char* fragment = performanceClass >= 4 ? "minemultiplelights.frag" : "minesinglelight.frag";
    if (!program->initWithFilenames(shaderPath("mine.vert"), shaderPath(fragment))) {
        // Logged once: every later piece is drawn unlit without asking again.
        kiln::log("Puzzle: the mine light shader %s did not build; mine pieces are drawn unlit", fragment);
        failed = true;
        delete program;
        return nullptr;
    }
    program->link();
    program->updateUniforms();
    cache->addGLProgram(program, key);
    // Gives up the reference that came with new. The cache holds its own, which keeps the program
    // alive for this caller and later ones.
    program->release();
    return program;
}
} // namespace

// The set is made on first use and shared by all pieces. It holds plain pointers, so an entry must
// not outlive its piece. AddLight enters a piece once; RemoveLight and ClearLights leave the entry
// in place, which is why ForgetLight can call RemoveLight while it walks the set.
std::unordered_set<Puzzle*>& Puzzle::piecesHoldingLights()
{
    static std::unordered_set<Puzzle*> pieces;
    return pieces;
}

void Puzzle::ForgetLight(LightSource* light)
{
    // The board clears the pieces in its grid when told; a piece off the
    // grid (falling in, flying off to the panel) may still hold the light
    // and would draw with it after it is gone.
    for (Puzzle* piece : piecesHoldingLights())
        piece->RemoveLight(light);
}

// Drops the light the piece owns and makes a new one if its kind has a light colour. Kind 36 has
// one only while its obstacle is active, so SetObstacleActive calls this on each change. Call it
// before RefreshLitShader, which looks at mOwnLight.
void Puzzle::RefreshOwnLight()
{
    if (mOwnLight) {
        dispatchEvent(new ORVEventLightDestroyed(new ORVEventData<LightSource*>(mOwnLight)));
        // Other pieces hold this light by plain pointer in mLights, so it has to leave every list
        // before the delete below.
        ForgetLight(mOwnLight);
        delete mOwnLight;
        mOwnLight = nullptr;
        unscheduleUpdate();
    }
    DefinitionsManager* store = DefinitionsManager::getInstance();
    const kiln::Color4F* colour = store ? store->GetPuzzleLightColor(mPuzzleId) : nullptr;
    if (!colour || (mPuzzleId == 36 && !mObstacleActive))
        return;
    // The light starts at the origin and gets its real place in the first update, which is why the
    // update is scheduled along with it. A piece without a light of its own is not scheduled here.
    mOwnLight = new LightSource(*colour, kiln::Vec2::ZERO, 1.0f);
    scheduleUpdate();
}

// Starts by letting go of the old program state, so after an early return before the new one is
// made the piece has none and draw hands over no lights. To be lit, a piece needs performance
// class 3 or more, board type 2, a definition and no light of its own.
void Puzzle::RefreshLitShader()
{
    if (mLitProgramState) {
        mLitProgramState->release();
        mLitProgramState = nullptr;
    }
    const int performance = GetPerformanceClass();
    if (performance < 3 || mBoardType != 2 || mOwnLight || !mDefinition)
        return;
    const std::string& name = mDefinition->imageName;
    const size_t dot = name.find('.');
    // The suffix goes before the first dot: "gold.png" becomes "gold_n.png".
    std::string normalName = dot == std::string::npos ? name : name.substr(0, dot) + "_n" + name.substr(dot);
    // The bundle keeps normal maps in NormalMaps/; a bare name on the search
    // paths comes first. Kinds without a normal map are drawn unlit: asking
    // the texture cache for a file that is not there would log per piece.
    kiln::FileUtils* files = kiln::FileUtils::getInstance();
    if (!files->isFileExist(normalName)) {
        normalName = "NormalMaps/" + normalName;
        if (!files->isFileExist(normalName))
            return;
    }
    kiln::Texture2D* normalMap = kiln::Director::getInstance()->getTextureCache()->addImage(normalName);
    if (!normalMap)
        return;
    kiln::GLProgram* program = litProgram(performance);
    if (!program)
        return;
    mLitProgramState = kiln::GLProgramState::create(program);
    if (!mLitProgramState)
        return;
    // The piece keeps this pointer across frames to write uniforms, so it takes its own reference;
    // the release at the top of this method is the counterpart.
    mLitProgramState->retain();
    auto* sprite = dynamic_cast<kiln::Sprite*>(mImage);
    if (!sprite)
        return;
    // The offsets, size and rotation flag below are copied from the sprite's present frame. After
    // a change of image they describe the old frame until this method runs again.
    const kiln::V3F_C4B_T2F_Quad& quad = sprite->getQuad();
    mLitProgramState->setUniformTexture("u_normalMap", normalMap->getName());
    mLitProgramState->setUniformVec2("u_contentSize",
                                     kiln::Vec2(sprite->getContentSize().width, sprite->getContentSize().height));
    mLitProgramState->setUniformFloat("u_sOffset", quad.bl.texCoords.u);
    mLitProgramState->setUniformFloat("u_tOffset", quad.tl.texCoords.v);
    mLitProgramState->setUniformInt("u_Rotated", sprite->isTextureRectRotated() ? 1 : 0);
    // The frame's extent in texture coordinates, so the shader can map a
    // sheet coordinate onto the piece's own normal map.
    mLitProgramState->setUniformVec2("u_texExtent", kiln::Vec2(quad.br.texCoords.u - quad.bl.texCoords.u,
                                                               quad.bl.texCoords.v - quad.tl.texCoords.v));
    mLitProgramState->setUniformVec4("u_overlayColor", kiln::Vec4(1.0f, 1.0f, 1.0f, 0.0f));
    kiln::Node* target = sprite;
    // Kinds with a shape overlay show their picture in a tagged child of the image, so the lit
    // state goes to that child when it exists and to the image itself otherwise.
    if (mDefinition->UsesShapeOverlay())
        if (kiln::Node* overlay = sprite->getChildByTag(kFramedOverlayTag))
            target = overlay;
    target->setGLProgramState(mLitProgramState);
}

// Null lights, duplicates and lights beyond kMaxLights are ignored, so handing out the same lights
// again is harmless and the first ones to arrive keep their slots. The pointer is only borrowed:
// the piece that made the light deletes it.
void Puzzle::AddLight(LightSource* light)
{
    if (!light || static_cast<int>(mLights.size()) >= kMaxLights)
        return;
    if (std::find(mLights.begin(), mLights.end(), light) != mLights.end())
        return;
    mLights.push_back(light);
    // Known once: the lights are handed out again every frame they follow
    // falling pieces.
    if (!mHoldsLights) {
        piecesHoldingLights().insert(this);
        mHoldsLights = true;
    }
}

// Does nothing when the light is not in the list, so ForgetLight can call it on every piece in the
// set. The later lights move up one slot, and the uniform updaters follow the new order at the
// next draw.
void Puzzle::RemoveLight(LightSource* light)
{
    const auto it = std::find(mLights.begin(), mLights.end(), light);
    if (it != mLights.end())
        mLights.erase(it);
}

void Puzzle::ClearLights()
{
    mLights.clear();
}

// Lights are stored in world space (see update), so the light is first brought into the space of
// the piece's parent, where getPosition is measured. The piece's own position maps to (50, 50) and
// y is turned over: a light 30 to the right and 20 above gives (80, 30, 100).
kiln::Vec3 Puzzle::lightPositionFor(const LightSource* light) const
{
    const kiln::Vec2 lp = getParent() ? getParent()->convertToNodeSpace(light->mPosition) : light->mPosition;
    const kiln::Vec2 p = getPosition();
    return kiln::Vec3(lp.x + 50.0f - p.x, p.y + 50.0f - lp.y, 100.0f);
}

// The result has exactly one entry. With no light, or with more than one, it is a default entry
// rather than a pick among the lights, matching UpdateSingleLightUniforms.
std::vector<Puzzle::LightUniform> Puzzle::GetSingleLightUniforms() const
{
    if (mLights.size() != 1)
        return {LightUniform{kiln::Vec3(), kiln::Vec4()}};
    const LightSource* light = mLights.front();
    return {LightUniform{lightPositionFor(light), kiln::Vec4(light->mColour.r, light->mColour.g, light->mColour.b,
                                                             light->GetIntensity())}};
}

// Has kMaxLights entries whatever the number of lights; slots past the last light keep their
// default values.
std::vector<Puzzle::LightUniform> Puzzle::GetMultipleLightUniforms() const
{
    std::vector<LightUniform> slots(kMaxLights);
    for (size_t i = 0; i < mLights.size() && i < slots.size(); ++i) {
        const LightSource* light = mLights[i];
        slots[i].position = lightPositionFor(light);
        slots[i].info = kiln::Vec4(light->mColour.r, light->mColour.g, light->mColour.b, light->GetIntensity());
    }
    return slots;
}

void Puzzle::UpdateSingleLightUniforms()
{
    if (!mLitProgramState)
        return;
    // Runs for every lit piece each frame: no allocation, names made once.
    static const std::string position = "u_lightPosInLocalSpace";
    static const std::string info = "u_lightInfo";
    // Zeroes the light info when there is not exactly one light. Uniforms keep their last value,
    // so without this a piece would still be lit by a light that has gone.
    if (mLights.size() != 1) {
        mLitProgramState->setUniformVec4(info, kiln::Vec4(0, 0, 0, 0));
        return;
    }
    const LightSource* light = mLights.front();
    mLitProgramState->setUniformVec3(position, lightPositionFor(light));
    mLitProgramState->setUniformVec4(info, kiln::Vec4(light->mColour.r, light->mColour.g, light->mColour.b,
                                                      light->GetIntensity()));
}

void Puzzle::UpdateMultipleLightUniforms()
{
    if (!mLitProgramState)
        return;
    // The uniform names are made once; this runs for every lit piece each frame.
    static const auto names = [] {
        std::vector<std::pair<std::string, std::string>> made;
        for (int i = 0; i < kMaxLights; ++i) {
            char position[48];
            char info[48];
            std::snprintf(position, sizeof(position), "%s_%i", "u_lightPosInLocalSpace", i);
            std::snprintf(info, sizeof(info), "%s_%i", "u_lightInfo", i);
            made.emplace_back(position, info);
        }
        return made;
    }();
    for (size_t i = 0; i < names.size(); ++i) {
        if (i < mLights.size()) {
            const LightSource* light = mLights[i];
            mLitProgramState->setUniformVec3(names[i].first, lightPositionFor(light));
            mLitProgramState->setUniformVec4(names[i].second, kiln::Vec4(light->mColour.r, light->mColour.g,
                                                                         light->mColour.b, light->GetIntensity()));
        } else {
            // Clears each unused slot, since a slot filled in an earlier frame would otherwise
            // keep shining after its light left the list.
            mLitProgramState->setUniformVec4(names[i].second, kiln::Vec4(0, 0, 0, 0));
        }
    }
}

void Puzzle::draw(kiln::Renderer*, const kiln::Mat4&, bool)
{
    // The piece draws nothing itself: its children do. It only hands the
    // lights to its shader before they draw.
    if (mLitProgramState && mLightUniformUpdater)
        mLightUniformUpdater();
}

// Runs while the piece owns a light: moves the light along with the piece and sets its strength by
// kind. The lit pieces read both in their own draw.
void Puzzle::update(float dt)
{
    kiln::Sprite::update(dt);
    if (mOwnLight) {
        mOwnLight->mPosition = getParent() ? getParent()->convertToWorldSpace(getPosition()) : getPosition();
        if (mPuzzleId == 36 && mImage) {
            const float s = mImage->getScale();
            // The light follows the picture's scale, and the tenth power makes it fall off fast:
            // scale 1 gives the full 1.2, scale 0.9 only about 0.55. It never drops below 0.2 for
            // a positive scale.
            mOwnLight->SetIntensity(std::min(std::pow(s, 10.0f) + 0.2f, 1.2f));
        } else if (PuzzleDefinition::IsMorpher(mPuzzleId)) {
            auto* animation = dynamic_cast<SamAnim::SamAnimNode*>(mImage);
            if (!animation)
                return;
            const int f = animation->GetCurrentFrame();
            // The glow follows the animation frame in a cycle of 60 frames. Over frames 0 to 29 m
            // climbs from nearly 0 to 1.2, so the strength goes from about 0.3 to 1.5; over frames
            // 30 to 59 the same curve is subtracted from 1.5 and brings it back to 0.3.
            const float m = (1.0f - std::cos((static_cast<float>(f % 30) + 1.0f) / 30.0f * kPi / 2.0f)) * 1.2f;
            mOwnLight->SetIntensity((f / 30) % 2 == 1 ? 1.5f - m : m + 0.3f);
        }
        // Lets the light wander up to 20 units around the piece, sideways at twice the vertical
        // rate. The position is set afresh above each frame, so the offsets do not add up.
        if (mCategory == 7 || mPuzzleId == 264)
            mOwnLight->mPosition += kiln::Vec2(std::sin(2.0f * mElapsedTime) * 20.0f, std::sin(mElapsedTime) * 20.0f);
    }
    mElapsedTime += dt;
}

// Periodic and one-off animations.

void Puzzle::Glitter(float delay)
{
    const char* mineral = nullptr;
    switch (mPuzzleId) {
    case 14: mineral = "diamond"; break;
    case 15: mineral = "crystal"; break;
    case 16: mineral = "iron"; break;
    case 17: mineral = "silver"; break;
    case 18: mineral = "gold"; break;
    case 19: mineral = "beryl"; break;
    default: return;
    }
    char relative[64];
    std::snprintf(relative, sizeof(relative), "Animations/%s_shine.sam", mineral);
    kiln::FileUtils* files = kiln::FileUtils::getInstance();
    if (!files->isFileExist(relative))
        return;
    SamAnim::SamAnimNode* shine = SamAnim::SamAnimNode::create(files->fullPathForFilename(relative), 0, nullptr);
    if (!shine || !mImage)
        return;
    // At most one shine per piece: a new call replaces one that is still waiting or playing.
    if (kiln::Node* old = getChildByTag(kShineTag))
        old->removeFromParentAndCleanup(true);
    shine->setPosition(mImage->getContentSize().width / 2, mImage->getContentSize().height / 2);
    shine->setVisible(false);
    shine->setScale(mContainer->getScale());
    addChild(shine, 2, kShineTag);
    // Gives the shine the same look program as SetEarthDimmed(true), so it does not stand out on a
    // piece in the lower band.
    if (IsZOrderInLowerBand())
        if (kiln::GLProgram* overlay = GetLookProgram(true))
            shine->setGLProgram(overlay);
    shine->runAction(kiln::Sequence::create(
        kiln::DelayTime::create(delay), kiln::ToggleVisibility::create(), kiln::CallFunc::create([shine] {
            shine->PlaySectionWithCallback(
                "01",
                [shine] {
                    shine->setVisible(false);
                    // The node is removed by an action instead of directly, because this callback
                    // is called from the node's own playback and must return first.
                    shine->runAction(kiln::Sequence::create(kiln::DelayTime::create(0.0f), kiln::RemoveSelf::create(true)));
                },
                false);
        })));
}

// Puts the image back into its resting animation, chosen by the definition's isAnimated. It is
// also the finish callback of the action and move sections, so both end here.
void Puzzle::StartImageAnimation()
{
    auto* animation = dynamic_cast<SamAnim::SamAnimNode*>(mImage);
    if (!mDefinition || !animation)
        return;
    // Clears a callback left by an earlier section, which could otherwise fire at the end of the
    // one started now.
    animation->SetFinishCallback(nullptr);
    switch (mDefinition->isAnimated) {
    case 0:
        animation->PlaySection("02", false);
        break;
    case 1:
        animation->PlaySectionWithCallback("01", nullptr, true);
        animation->update(0.0f);
        // Moves the animation on by a random time, so that pieces of one kind on the board do not
        // play in step.
        animation->update(static_cast<float>(GameRandom::NextUnit()));
        break;
    case 2:
        animation->PlaySection("02", false);
        SchedulePeriodicAnimation();
        break;
    default:
        break;
    }
}

void Puzzle::SchedulePeriodicAnimation()
{
    auto* animation = dynamic_cast<SamAnim::SamAnimNode*>(mImage);
    if (!mDefinition || !animation)
        return;
    // A draw of 0.5 waits 15 seconds. When section "03" ends, its callback calls this method again
    // with a new draw, so the chain goes on until the tagged action is stopped.
    const float wait = 10.0f + 10.0f * static_cast<float>(GameRandom::NextUnit());
    auto* sequence = kiln::Sequence::create(kiln::DelayTime::create(wait), kiln::CallFunc::create([this, animation] {
                                                animation->PlaySectionWithCallback(
                                                    "03", [this] { SchedulePeriodicAnimation(); }, false);
                                            }));
    sequence->setTag(kPeriodicAnimationTag);
    animation->runAction(sequence);
}

void Puzzle::PlayActionAnimation()
{
    auto* animation = dynamic_cast<SamAnim::SamAnimNode*>(mImage);
    if (!mDefinition || mDefinition->isAnimated == 0 || !animation || !animation->HasSection("04"))
        return;
    // Stops the periodic wait, which could otherwise start "03" in the middle of this section.
    // StartImageAnimation sets up the wait again afterwards for kinds that use it.
    animation->stopActionByTag(kPeriodicAnimationTag);
    animation->PlaySectionWithCallback("04", [this] { StartImageAnimation(); }, false);
    if (mPuzzleId == 35)
        if (AudioManager* audio = AudioManager::getInstance())
            audio->PlaySound(150);
}

void Puzzle::PlayMoveAnimation()
{
    auto* animation = dynamic_cast<SamAnim::SamAnimNode*>(mImage);
    if (!mDefinition || mDefinition->isAnimated == 0 || !animation || !animation->HasSection("move"))
        return;
    animation->stopActionByTag(kPeriodicAnimationTag);
    animation->PlaySectionWithCallback("move", [this] { StartImageAnimation(); }, false);
}

// Ends on plain white, whatever colour the image had before the flash.
void Puzzle::FlashRed()
{
    if (mImage)
        mImage->runAction(
            kiln::Sequence::create(kiln::TintTo::create(0.2f, 255, 0, 0), kiln::TintTo::create(0.2f, 255, 255, 255)));
}

// Only layered kinds take a tint. An animated image passes the colour to its sprites; a still one
// colours just the tagged layer, leaving the rest of the picture as it is.
void Puzzle::SetTint(const kiln::Color3B& colour)
{
    if (!mDefinition || !mDefinition->isLayered || !mImage)
        return;
    if (auto* animation = dynamic_cast<SamAnim::SamAnimNode*>(mImage))
        animation->SetSpriteColor(colour);
    else if (kiln::Node* layer = mImage->getChildByTag(kTintLayerTag))
        layer->setColor(colour);
}

// The old overlay goes first, so a piece has one at most, and none if the new frame cannot be
// made.
void Puzzle::SetOverlayImage(const std::string& frameName)
{
    RemoveOverlayImage();
    mOverlayImage = kiln::Sprite::createWithSpriteFrameName(frameName);
    if (!mOverlayImage)
        return;
    mOverlayImage->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    addChild(mOverlayImage);
}

void Puzzle::RemoveOverlayImage()
{
    if (mOverlayImage)
        mOverlayImage->removeFromParentAndCleanup(true);
    mOverlayImage = nullptr;
}

void Puzzle::SetEarthDimmed(bool dim)
{
    if (!mEarth)
        return;
    if (kiln::GLProgram* program = GetLookProgram(dim))
        mEarth->setGLProgram(program);
}
