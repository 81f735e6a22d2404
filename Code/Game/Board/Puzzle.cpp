// The piece's construction, its image, its mine decorations, its looks in
// the board's visual states and its touch geometry.
#include "Board/Puzzle.h"

#include <climits>
#include <cstdio>

#include "Animation/SamAnimNode.h"
#include "Board/LightSource.h"
#include "Board/PuzzleImageStates.h"
#include "BoardScene/TimeFlowBar.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEvents.h"
#include "Helpers/GameRandom.h"
#include "Settings/Settings.h"
#include "UI/ORVParticle.h"
#include "UI/ParticleCache.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/renderer/GLProgramCache.h"
#include "kiln/renderer/GLProgramState.h"

namespace {
// Cuts at the first dot, not the last: "gem.v2.png" gives "gem". A name with no dot comes back
// whole, because find then returns npos.
std::string baseName(const std::string& name)
{
    return name.substr(0, name.find('.'));
}

// Returns null when the cache is missing. Callers test the result before use, so a sprite keeps
// the program it already has.
kiln::GLProgram* programNamed(const char* name)
{
    kiln::GLProgramCache* cache = kiln::GLProgramCache::getInstance();
    return cache ? cache->getGLProgram(name) : nullptr;
}

// A forever action started at a random point of its cycle, so pieces of one
// kind do not move in step.
void runAtRandomPhase(kiln::Node* node, kiln::Action* action)
{
    node->runAction(action);
    action->step(0.0f);
    action->step(static_cast<float>(GameRandom::NextUnit()));
}
} // namespace

// The performance class picks how light uniforms are updated: 3 for a single light, 4 for several.
// Any other class leaves the updater empty. Both lambdas capture this, so they are valid no longer
// than the piece is.
Puzzle::Puzzle(PuzzleDefinition* definition)
    : mDefinition(definition)
{
    mLights.reserve(kMaxLights);
    const int performance = GetPerformanceClass();
    if (performance == 3)
        mLightUniformUpdater = [this] { UpdateSingleLightUniforms(); };
    else if (performance == 4)
        mLightUniformUpdater = [this] { UpdateMultipleLightUniforms(); };
}

// The order matters. The piece leaves the set of light holders first, then its own light is
// announced as destroyed while the pointer is still valid, and the light is deleted last.
Puzzle::~Puzzle()
{
    delete mImageStates;
    if (mHoldsLights)
        piecesHoldingLights().erase(this);
    if (mOwnLight) {
        // No other piece's light list may keep pointing at it.
        dispatchEvent(new ORVEventLightDestroyed(new ORVEventData<LightSource*>(mOwnLight)));
        ForgetLight(mOwnLight);
        delete mOwnLight;
    }
    if (mLitProgramState)
        mLitProgramState->release();
}

// Without a settings object the device counts as class 3. In this code class 2 is the one that
// goes without kind particles, and at creation also without own light and lit shader.
int Puzzle::GetPerformanceClass()
{
    Settings* settings = Settings::getInstance();
    return settings ? settings->miDevicePerformanceClass : 3;
}

// A largest dimension of 6 gives 1.0 and 7 gives 0.857. This stores the number and rescales
// nothing, so containers already scaled keep their size until their scale is applied again.
void Puzzle::SetPieceScaleForBoardSize(int largestDimension)
{
    sPieceScale = largestDimension < 7 ? 1.0f : 0.857f;
}

// For "fir.png" in season 2 the candidate is "fir_2.png". Unless forced, it is used only when the
// frame cache holds it; otherwise the given name comes back. With no current time bar there is no
// season, and the plain name is returned even when forced.
std::string Puzzle::GetSeasonalImageName(const std::string& imageName, bool force)
{
    TimeFlowBar* bar = TimeFlowBar::GetCurrent();
    if (!bar)
        return imageName;
    char name[256];
    std::snprintf(name, sizeof(name), "%s_%i.png", baseName(imageName).c_str(), bar->GetCurrentSeason());
    kiln::SpriteFrameCache* frames = kiln::SpriteFrameCache::getInstance();
    if (force || (frames && frames->getSpriteFrameByName(name)))
        return name;
    return imageName;
}

std::string Puzzle::GetStartImageName(const PuzzleDefinition* definition)
{
    if (!definition->hasSeasonImages)
        return definition->imageName;
    // Animated kinds force the season name because their art is looked up as a .sam file, where
    // "fir_2.png" becomes "Animations/fir_2.sam". A check of the sprite frame cache would say
    // nothing about that file.
    return GetSeasonalImageName(definition->imageName, definition->isAnimated != 0);
}

// Returns an autoreleased piece, so a caller that wants to keep it must retain it or add it to a
// parent. Null means there was no definition or no image could be made. On failure the piece is
// deleted directly, which is right only because autorelease has not been called yet.
Puzzle* Puzzle::create(PuzzleDefinition* definition)
{
    if (!definition)
        return nullptr;
    auto* piece = new Puzzle(definition);
    // Kinds with season variants whose art has no frame for the season keep
    // their plain image instead of an error placeholder.
    if (!piece->init(GetStartImageName(definition), definition)) {
        delete piece;
        return nullptr;
    }
    piece->autorelease();
    return piece;
}

// Builds from the inside out: ids and size, then the container, the counter, the image and the
// decorations. The setters for the image add to mContainer, so it must exist before them, and the
// earth depends on mBoardType and the content size being set.
bool Puzzle::init(const std::string& imageName, PuzzleDefinition* definition)
{
    if (!kiln::Sprite::init() || !definition)
        return false;
    mDefinition = definition;
    std::string image = imageName;
    delete mImageStates;
    mImageStates = nullptr;
    if (definition->hasStateImages) {
        // With state images, the helper decides which image is shown first, and the name passed in
        // is just its starting point.
        mImageStates = new PuzzleImageStates(this, imageName);
        image = mImageStates->GetImageName();
    }
    mCategory = definition->tier;
    mPuzzleId = definition->id;
    mBoardType = definition->boardType;
    setContentSize(GetPieceSize());

    mContainer = kiln::Node::create();
    mContainer->setPosition(50, 50);
    mContainer->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    mContainer->setContentSize(GetPieceSize());
    addChild(mContainer);
    applyContainerScale();

    // The countdown number; a missing animation file only means no number.
    kiln::FileUtils* files = kiln::FileUtils::getInstance();
    if (files->isFileExist("Animations/counter.sam")) {
        if (SamAnim::SamAnimNode* counter =
                SamAnim::SamAnimNode::create(files->fullPathForFilename("Animations/counter.sam"), 0, nullptr)) {
            counter->setScale(0.8f);
            const kiln::Size size = counter->getContentSize() * 0.8f;
            // Insets the counter by half its scaled size from x = 100 and from the bottom: a
            // counter of 40 by 20 after scaling lands at (80, 10).
            counter->setPosition(100 - size.width / 2, size.height / 2);
            counter->setVisible(false);
            mContainer->addChild(counter, 5);
            mCounterNode = counter;
        }
    }

    if (definition->isAnimated != 0)
        SetAnimatedImage(image);
    else
        SetStillImage(image);
    ApplyImageColour();
    // The image setters leave mImage null when no art can be made, and that fails the whole piece.
    // ApplyImageColour copes with null, so it may run before this test.
    if (!mImage)
        return false;
    mImage->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    // The height used is the image's own, not the container's, so art stands on the container's
    // bottom edge and tall art sticks out at the top. An image 120 high has its centre at 60 and
    // spans 0 to 120.
    mImage->setPosition(mContainer->getContentSize().width / 2, mImage->getContentSize().height / 2);
    ResetObstacle();
    const bool capable = GetPerformanceClass() != 2;
    if (mBoardType == 2) {
        RestoreEarth();
        if (capable)
            AddKindParticles();
    }
    if (mPuzzleId == 36)
        startGasBreathing();
    InitPower();
    RefreshPowerCounter();
    if (capable) {
        RefreshOwnLight();
        RefreshLitShader();
    }
    return true;
}

// One second down to 0.87 and one second back to full size, forever. The tag lets ApplyDefinition
// stop it when the piece becomes another kind.
void Puzzle::startGasBreathing()
{
    if (!mImage)
        return;
    auto* breath = kiln::RepeatForever::create(
        kiln::Sequence::create(kiln::EaseSineInOut::create(kiln::ScaleTo::create(1.0f, 0.87f)),
                               kiln::EaseSineInOut::create(kiln::ScaleTo::create(1.0f, 1.0f))));
    breath->setTag(kGasBreathingTag);
    runAtRandomPhase(mImage, breath);
}

// The board's scale and the piece's own factor multiply: 0.857 with a factor of 0.5 gives 0.4285.
// The scale goes on the container, so the piece node's own scale and content size stay as they
// are.
void Puzzle::applyContainerScale()
{
    if (mContainer)
        mContainer->setScale(sPieceScale * mScaleFactor);
}

// Works in two ways. An image that is already a sprite is changed in place and keeps its position,
// scale and order. Anything else, an animation or nothing, is replaced by a new node that inherits
// those values. For framed kinds the definition's image is the base and imageName is drawn over it
// as a tagged child.
void Puzzle::SetStillImage(const std::string& imageName)
{
    const bool framed = mDefinition && mDefinition->UsesShapeOverlay();
    if (auto* sprite = dynamic_cast<kiln::Sprite*>(mImage)) {
        // Clears the old overlay, which would otherwise show through the new look. Kind particles
        // are children of the image too and go with it, so they have to be added again afterwards.
        sprite->removeAllChildrenWithCleanup(true);
        if (framed) {
            sprite->setSpriteFrame(mDefinition->imageName);
            if (kiln::GLProgram* shape = programNamed("ShapeShader"))
                sprite->setGLProgram(shape);
            if (kiln::Sprite* overlay = kiln::Sprite::createWithSpriteFrameName(imageName)) {
                overlay->setScale(sprite->getScale() * 0.95f);
                overlay->setPosition(sprite->getContentSize().width / 2, sprite->getContentSize().height / 2);
                sprite->addChild(overlay, 0, kFramedOverlayTag);
            }
        } else {
            // The sprite may have been framed until now and still carry the shape program, so the
            // plain one is put back.
            if (kiln::GLProgram* plain = programNamed("ShaderPositionTextureColor_noMVP"))
                sprite->setGLProgram(plain);
            sprite->setSpriteFrame(imageName);
        }
        return;
    }
    int z = 1;
    int tag = 0;
    float scale = 1.0f;
    kiln::Vec2 position;
    kiln::Vec2 anchor;
    // These values must be read before the removal, which may free the old node. With no old image
    // the defaults stand, and init sets the anchor and position itself.
    if (mImage) {
        z = mImage->getLocalZOrder();
        tag = mImage->getTag();
        scale = mImage->getScaleX();
        position = mImage->getPosition();
        anchor = mImage->getAnchorPoint();
        mImage->removeFromParentAndCleanup(true);
        mImage = nullptr;
    }
    kiln::Sprite* made = nullptr;
    if (framed) {
        made = kiln::Sprite::createWithSpriteFrameName(mDefinition->imageName);
        if (made) {
            if (kiln::GLProgram* shape = programNamed("ShapeShader"))
                made->setGLProgram(shape);
            if (kiln::Sprite* overlay = kiln::Sprite::createWithSpriteFrameName(imageName)) {
                overlay->setScale(0.95f);
                overlay->setPosition(made->getContentSize().width / 2, made->getContentSize().height / 2);
                made->addChild(overlay, 0, kFramedOverlayTag);
            }
        }
    } else if (mDefinition && mDefinition->isLayered) {
        // Layered kinds are put together by their definition from the tint colour; imageName plays
        // no part here.
        made = mDefinition->CreateLayeredSprite(mDefinition->tintColor);
    } else {
        made = kiln::Sprite::createWithSpriteFrameName(imageName);
    }
    // The old image is already gone at this point, so a failure leaves mImage null. The other
    // methods test for that.
    if (!made)
        return;
    mContainer->addChild(made, z, tag);
    mImage = made;
    made->setScale(scale);
    made->setPosition(position);
    made->setAnchorPoint(anchor);
}

// "fir.png" is looked up as "Animations/fir.sam". Null for a missing file is an ordinary result,
// which makes SetAnimatedImage fall back to a still image.
SamAnim::SamAnimNode* Puzzle::LoadImageAnimation(const std::string& imageName)
{
    const std::string relative = "Animations/" + baseName(imageName) + ".sam";
    kiln::FileUtils* files = kiln::FileUtils::getInstance();
    if (!files->isFileExist(relative))
        return nullptr;
    return SamAnim::SamAnimNode::create(files->fullPathForFilename(relative), 0, nullptr);
}

// Loads the animation before touching the old image, so the fallback still finds the old sprite
// and can reuse it. Unlike a still image, an animation is never changed in place: a new node takes
// over the old one's anchor, scale, position, order and tag.
void Puzzle::SetAnimatedImage(const std::string& imageName)
{
    SamAnim::SamAnimNode* animation = LoadImageAnimation(imageName);
    if (!animation) {
        SetStillImage(imageName);
        return;
    }
    int z = 1;
    int tag = 0;
    if (mImage) {
        animation->setAnchorPoint(mImage->getAnchorPoint());
        animation->setScale(mImage->getScale());
        animation->setPosition(mImage->getPosition());
        z = mImage->getLocalZOrder();
        tag = mImage->getTag();
        mImage->removeFromParentAndCleanup(true);
    }
    mContainer->addChild(animation, z, tag);
    mImage = animation;
    if (mDefinition && mDefinition->isLayered)
        animation->SetSpriteColor(mDefinition->tintColor);
    StartImageAnimation();
}

// Applies to sprites; for an animation or a null image the cast fails and nothing changes. Framed
// kinds get a black base at opacity 40 of 255, a faint shape behind the overlay. Kind 269 keeps
// whatever colour it has.
void Puzzle::ApplyImageColour()
{
    auto* sprite = dynamic_cast<kiln::Sprite*>(mImage);
    if (!mDefinition || !sprite)
        return;
    if (mDefinition->UsesShapeOverlay()) {
        sprite->setColor(kiln::Color3B(0, 0, 0));
        sprite->setOpacity(40);
    } else if (mPuzzleId != 269) {
        sprite->setColor(kiln::Color3B::WHITE);
        sprite->setOpacity(255);
    }
}

void Puzzle::SetFlippedX(bool flipped)
{
    if (!mDefinition || !mImage)
        return;
    if (auto* sprite = dynamic_cast<kiln::Sprite*>(mImage))
        sprite->setFlippedX(flipped);
    else if (auto* animation = dynamic_cast<SamAnim::SamAnimNode*>(mImage))
        animation->SetFlipX(flipped);
}

// Turns the piece into another kind in place: the node, its parent and its position stay, while
// image, decorations, power, light and counters are set anew. A null definition leaves the piece
// as it was.
void Puzzle::ApplyDefinition(const std::string& imageName, PuzzleDefinition* definition)
{
    if (!definition)
        return;
    mDefinition = definition;
    std::string image = imageName;
    delete mImageStates;
    mImageStates = nullptr;
    if (definition->hasStateImages) {
        mImageStates = new PuzzleImageStates(this, imageName);
        image = mImageStates->GetImageName();
    }
    unscheduleUpdate();
    mResultOfLongChain = false;
    if (definition->isAnimated != 0)
        SetAnimatedImage(image);
    else
        SetStillImage(image);
    ApplyImageColour();
    // A still sprite is reused across the change, so actions of the former kind would go on
    // running on it. They are stopped before startGasBreathing, which may start a fresh one for
    // the new kind.
    if (mImage) {
        mImage->stopActionByTag(kGasShakeTag);
        mImage->stopActionByTag(kGasBreathingTag);
    }
    mCategory = definition->tier;
    mPuzzleId = definition->id;
    if (mPuzzleId == 36)
        startGasBreathing();
    if (definition->boardType == 2) {
        // Both must go first: RestoreEarth does nothing while mEarth is set, and the shadow node
        // still holds the former kind's shadow.
        if (mEarth) {
            mEarth->removeFromParentAndCleanup(true);
            mEarth = nullptr;
        }
        if (mShadowNode) {
            mShadowNode->removeFromParentAndCleanup(true);
            mShadowNode = nullptr;
        }
        RestoreEarth();
        if (GetPerformanceClass() != 2)
            AddKindParticles();
    }
    InitPower();
    RefreshPowerCounter();
    RefreshOwnLight();
    RefreshLitShader();
    mObstacleCounter = 0;
    if (mCounterNode)
        mCounterNode->setVisible(false);
}

// Gives up one reference after detaching the piece and its children. The caller must own that
// reference, since the piece is still used after leaving its parent, and must not touch the
// pointer afterwards.
void Puzzle::Destroy()
{
    removeFromParentAndCleanup(true);
    removeAllChildrenWithCleanup(true);
    release();
}

// Mine decorations.

void Puzzle::RestoreEarth()
{
    // Does nothing when the earth is already there, so ChangeVisualState can call it each time a
    // piece turns Normal.
    if (mBoardType != 2 || mEarth)
        return;
    mEarth = kiln::Sprite::createWithSpriteFrameName("mine_earth3.png");
    if (!mEarth)
        return;
    mEarth->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    // The earth at -2 and the shadow node at -1 both lie under the container.
    addChild(mEarth, -2);
    ShowShadow(0);
}

void Puzzle::ShowShadow(int kind)
{
    if (!mShadowNode) {
        mShadowNode = kiln::Node::create();
        mShadowNode->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        mShadowNode->setPosition(getContentSize().width / 2, getContentSize().height / 2);
        addChild(mShadowNode, -1);
    }
    // Zero stands for the piece's own kind. Only 36 and 81 have a shadow picture; for other kinds
    // the node stays without a new child.
    if (kind == 0)
        kind = mPuzzleId;
    const char* frame = kind == 36 ? "methane_shadow.png" : kind == 81 ? "mine_puzzle_mole_background.png" : nullptr;
    if (!frame)
        return;
    if (kiln::Sprite* shadow = kiln::Sprite::createWithSpriteFrameName(frame))
        mShadowNode->addChild(shadow, 0, kind);
}

void Puzzle::RemoveEarth(bool withParticles)
{
    if (mBoardType != 2 || !mEarth)
        return;
    mEarth->removeFromParentAndCleanup(true);
    mEarth = nullptr;
    // The dust is added to the parent, not to the piece, so it needs one, and it plays on where
    // the earth was even if the piece moves or goes away. It removes itself when finished.
    if (!withParticles || !getParent())
        return;
    if (ORVParticle* dust = ParticleCache::getInstance()->GetParticle("Particles/Earth.plist")) {
        dust->setAutoRemoveOnFinish(true);
        dust->setPosition(getPosition() + kiln::Vec2(0, 50));
        getParent()->addChild(dust, 111);
    }
}

// The old effect is removed by its tag before the new kind is looked at, so effects do not pile up
// and a kind without one ends with none. Morphers and kind 264 are the ones that get an effect.
void Puzzle::AddKindParticles()
{
    if (!mImage)
        return;
    if (kiln::Node* old = mImage->getChildByTag(kKindParticleTag))
        old->removeFromParentAndCleanup(true);
    ORVParticle* particle = nullptr;
    if (PuzzleDefinition::IsMorpher(mPuzzleId)) {
        particle = ParticleCache::getInstance()->GetParticle("Particles/mine_rune_01_particle.plist");
    } else if (mPuzzleId == 264) {
        particle = ParticleCache::getInstance()->GetParticle("Particles/lava_02_particle.plist");
        if (particle)
            particle->setStartSize(23.0f);
    }
    if (!particle)
        return;
    particle->setAutoRemoveOnFinish(true);
    particle->setPosition(mImage->getPosition());
    // The highest possible order keeps the effect above the image's other children, such as a
    // framed overlay. The tag is how GetParticle finds it.
    mImage->addChild(particle, INT_MAX, kKindParticleTag);
}

// Null when there is no image, no child with the tag, or the child is not an ORVParticle.
ORVParticle* Puzzle::GetParticle() const
{
    return mImage ? dynamic_cast<ORVParticle*>(mImage->getChildByTag(kKindParticleTag)) : nullptr;
}

// Looks and touch.

int Puzzle::GetLayerKind() const
{
    // Background pieces lie lowest (a piece standing on one sits a step
    // above it, still in the band), rune stones and obstacles above the
    // ordinary pieces.
    if (mPuzzleId == 263)
        return 0;
    // The result is added to a band's base, so a morpher sits at 57 when highlighted and at 2 when
    // dimmed, while an ordinary piece sits at 56 or 1.
    if (PuzzleDefinition::IsMorpher(mPuzzleId) || PuzzleDefinition::IsSpecialPiece(mPuzzleId))
        return 2;
    return 1;
}

// ShowHighlight places pieces from 55 up, which is how ChangeVisualState tells that a piece is
// already highlighted and need not be raised again.
bool Puzzle::IsZOrderInUpperBand() const
{
    return getLocalZOrder() >= 55 && getLocalZOrder() <= 63;
}

// The dimmed counterpart of the upper band. HideHighlight places pieces at 0 to 2, inside this
// range.
bool Puzzle::IsZOrderInLowerBand() const
{
    return getLocalZOrder() >= 0 && getLocalZOrder() <= 8;
}

// For framed kinds the look goes on the overlay, because the base has to keep its shape program.
// If the overlay is missing, the whole image is used.
kiln::Node* Puzzle::dimmableImage() const
{
    if (mDefinition && mDefinition->UsesShapeOverlay() && mImage)
        if (kiln::Node* overlay = mImage->getChildByTag(kFramedOverlayTag))
            return overlay;
    return mImage;
}

void Puzzle::SetImageProgram(kiln::GLProgram* program)
{
    if (!mImage || !program)
        return;
    mImage->setGLProgram(program);
    // Goes one level down and changes sprites alone, so a particle effect under the image keeps
    // its own program.
    for (kiln::Node* child : mImage->getChildren())
        if (dynamic_cast<kiln::Sprite*>(child))
            child->setGLProgram(program);
}

kiln::GLProgram* Puzzle::GetLookProgram(bool dimmed)
{
    kiln::GLProgram* program = programNamed(dimmed ? "OverlayPuzzleShader" : "ShaderPositionTextureColor_noMVP");
    // The colour is set on the state shared by everything drawn with this program. That works
    // because the value is the same for each dimmed piece.
    if (dimmed && program)
        if (kiln::GLProgramState* shared = kiln::GLProgramState::getOrCreateWithGLProgram(program))
            shared->setUniformVec4("u_overlayColor", kiln::Vec4(0.05f, 0.06f, 0.07f, 0.82f));
    return program;
}

// A piece with a lit state keeps its own program and changes just the overlay colour in it; others
// swap programs. The earth, counter and shine follow the swapped program either way, so they match
// the image. If the program is not found, they stay as they are.
void Puzzle::setDimmed(bool dimmed)
{
    kiln::GLProgram* program = GetLookProgram(dimmed);
    if (mLitProgramState) {
        mLitProgramState->setUniformVec4("u_overlayColor", dimmed ? kiln::Vec4(0.05f, 0.06f, 0.07f, 0.82f)
                                                                  : kiln::Vec4(1.0f, 1.0f, 1.0f, 0.0f));
    } else if (kiln::Node* target = dimmableImage(); target && program) {
        // The whole image passes the program on to its child sprites, while an overlay gets it
        // alone.
        if (target == mImage)
            SetImageProgram(program);
        else
            target->setGLProgram(program);
    }
    if (!program)
        return;
    if (mEarth)
        mEarth->setGLProgram(program);
    if (mCounterNode)
        mCounterNode->setGLProgram(program);
    if (kiln::Node* shine = getChildByTag(kShineTag))
        shine->setGLProgram(program);
}

// A piece and the background piece it stands on look alike and keep one z
// step apart: the background piece just under the piece, or, while a chain
// over background pieces has them trade places (the background piece in the
// grid, the piece its partner), the piece still just above it.
void Puzzle::applyLookToPartner(bool lit)
{
    // The flag stops endless recursion: the partner's ShowHighlight comes back here through its
    // own partner, and finds the piece busy. Partners under different parents are left alone,
    // since their z orders cannot be compared.
    if (!mPartner || mLookingAfterPartner || !getParent() || mPartner->getParent() != getParent())
        return;
    const bool partnerIsBackground = mPartner->GetPuzzleId() == 263;
    // Goes on only when exactly one of the two is a background piece, kind 263.
    if (partnerIsBackground == (mPuzzleId == 263))
        return;
    mLookingAfterPartner = true;
    if (lit)
        mPartner->ShowHighlight();
    else
        mPartner->HideHighlight();
    mLookingAfterPartner = false;
    // Must follow the partner's call, which sets its z order from its own layer. A highlighted
    // ordinary piece at 56 puts its background partner at 55; a background piece at 55 puts the
    // piece above it at 56.
    mPartner->setLocalZOrder(getLocalZOrder() + (partnerIsBackground ? -1 : 1));
}

// The z order is changed only under a parent, but the look is changed in any case. The partner
// comes last because its order is derived from this piece's new one.
void Puzzle::ShowHighlight()
{
    setDimmed(false);
    if (getParent())
        setLocalZOrder(55 + GetLayerKind());
    applyLookToPartner(true);
}

void Puzzle::HideHighlight()
{
    setDimmed(true);
    if (getParent())
        setLocalZOrder(GetLayerKind());
    applyLookToPartner(false);
}

// mVisualState keeps the former state until the end, because the Normal case depends on where the
// piece comes from. Repeating a state does nothing, except that a Normal piece which has dropped
// out of the upper band is highlighted again.
void Puzzle::ChangeVisualState(int state)
{
    if (state == mVisualState) {
        if (state == Normal && !IsZOrderInUpperBand())
            ShowHighlight();
        return;
    }
    kiln::Node* shine = getChildByTag(kShineTag);
    // The shine is a child of the piece and not of the container, so it has to be scaled
    // separately to match. Stopping the tagged action first keeps a quick change of state from
    // running two scalings at once.
    auto scaleBoth = [this, shine](float scale) {
        for (kiln::Node* node : {mContainer, shine}) {
            if (!node)
                continue;
            node->stopActionByTag(kChainShrinkTag);
            kiln::Action* action = kiln::ScaleTo::create(0.1f, scale);
            action->setTag(kChainShrinkTag);
            node->runAction(action);
        }
    };
    switch (state) {
    case Normal:
        RestoreEarth();
        // Only a piece coming from Newest was shrunk, so it grows back over 0.1 s. From other
        // states the scale is set at once.
        if (mVisualState == Newest) {
            scaleBoth(sPieceScale * mScaleFactor);
        } else {
            if (!IsZOrderInUpperBand())
                ShowHighlight();
            applyContainerScale();
            if (shine && mContainer)
                shine->setScale(mContainer->getScale());
        }
        break;
    case ToolTarget:
        // The pointers are cleared with the nodes, so RestoreEarth and ShowShadow build new ones
        // when the piece returns to Normal.
        if (mEarth) {
            mEarth->removeFromParentAndCleanup(true);
            mEarth = nullptr;
        }
        if (mShadowNode) {
            mShadowNode->removeFromParentAndCleanup(true);
            mShadowNode = nullptr;
        }
        if (!IsZOrderInUpperBand())
            ShowHighlight();
        break;
    case Newest:
        if (!IsZOrderInUpperBand())
            ShowHighlight();
        // Shrinks to 0.8 of the usual size: on a board scaled by 0.857, with factor 1, to about
        // 0.686.
        scaleBoth(sPieceScale * 0.8f * mScaleFactor);
        RemoveEarth(true);
        break;
    case Dimmed:
        if (!IsZOrderInLowerBand())
            HideHighlight();
        break;
    // States without a case, InChain among them, change no looks here. They are still recorded
    // below, and GetTouchRadius reads them.
    default:
        break;
    }
    mVisualState = state;
}

// The factor is stored even without a container, so a later state change scales to it. A duration
// of zero sets the size at once; otherwise container and shine ease to it together, replacing any
// resize of this kind still running.
void Puzzle::SetPieceScale(float scale, float duration)
{
    mScaleFactor = scale;
    if (!mContainer)
        return;
    kiln::Node* shine = getChildByTag(kShineTag);
    if (duration != 0.0f) {
        for (kiln::Node* node : {mContainer, shine}) {
            if (!node)
                continue;
            node->stopActionByTag(kScaleTag);
            kiln::Action* action = kiln::EaseSineOut::create(kiln::ScaleTo::create(duration, sPieceScale * scale));
            action->setTag(kScaleTag);
            node->runAction(action);
        }
    } else {
        applyContainerScale();
        if (shine)
            shine->setScale(mContainer->getScale());
    }
}

// With a half size of 50 and all scales at 1, the radius is 42.5 normally, 30 for a piece in the
// chain, and 0 when dimmed, which leaves a dimmed piece practically untouchable.
float Puzzle::GetTouchRadius() const
{
    float factor = 0.85f;
    if (mVisualState == InChain || mVisualState == Newest)
        factor = 0.6f;
    else if (mVisualState == Dimmed)
        factor = 0.0f;
    return mHalfSize * getScaleX() * sPieceScale * factor;
}

// Takes the position as the middle of the bottom edge and goes up half the height; GetVisualCenter
// works from the real anchor instead.
kiln::Vec2 Puzzle::GetCenter() const
{
    return kiln::Vec2(getPosition().x, getPosition().y + getContentSize().height / 2);
}

kiln::Vec2 Puzzle::GetVisualCenter() const
{
    return getPosition() + kiln::Vec2((0.5f - getAnchorPoint().x) * getContentSize().width * getScaleX(),
                                      (0.5f - getAnchorPoint().y) * getContentSize().height * getScaleY());
}

// A 100 by 100 piece at (200, 300) with anchor (0.5, 0) has its centre at (200, 350). A point
// exactly on the radius counts as inside.
bool Puzzle::ContainsPoint(const kiln::Vec2& point) const
{
    const kiln::Vec2 centre = getPosition() + kiln::Vec2((0.5f - getAnchorPoint().x) * getContentSize().width,
                                                         (0.5f - getAnchorPoint().y) * getContentSize().height);
    return centre.distance(point) <= GetTouchRadius();
}

// The bushes are made once and kept for later locks. The image is hidden, not removed, so
// RevealFromBushes can bring it back; a second call while locked does nothing.
void Puzzle::ShowBushes()
{
    if (mLocked)
        return;
    mLocked = true;
    if (!mBushes) {
        mBushes = kiln::Sprite::createWithSpriteFrameName("bushes.png");
        if (mBushes) {
            mBushes->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
            mBushes->setPosition(mContainer->getContentSize().width / 2, mContainer->getContentSize().height / 2);
            mContainer->addChild(mBushes, mImage ? mImage->getLocalZOrder() : 1);
        }
    } else {
        // Locked again after a reveal: the bushes come back at full size.
        mBushes->stopAllActions();
        mBushes->setScale(1.0f);
        mBushes->setVisible(true);
    }
    if (mImage)
        mImage->setVisible(false);
}

// Runs in two halves of 0.15 s: the bushes shrink and are hidden, then the image grows. The toggle
// hides them only because they are visible at that moment, which ShowBushes sees to when it locks
// the piece again.
void Puzzle::RevealFromBushes()
{
    if (!mLocked)
        return;
    mLocked = false;
    mRevealed = true;
    if (mBushes)
        mBushes->runAction(kiln::Sequence::create(kiln::EaseSineIn::create(kiln::ScaleTo::create(0.15f, 0.0f)),
                                                  kiln::ToggleVisibility::create()));
    if (mImage) {
        // Read before the scale is set to zero, as it is the size the image grows back to.
        const float scale = mImage->getScale();
        mImage->setVisible(true);
        mImage->setScale(0.0f);
        mImage->runAction(kiln::Sequence::create(kiln::DelayTime::create(0.15f),
                                                 kiln::EaseSineOut::create(kiln::ScaleTo::create(0.15f, scale))));
    }
}

// Where the piece stands in the window: the board is scaled and moved to
// fit the scene, so a tall board's top row lies higher in the board than the
// window is tall (and would stay hidden for good, measured there).
float Puzzle::windowY() const
{
    const kiln::Node* parent = getParent();
    return parent ? parent->convertToWorldSpace(getPosition()).y : getPositionY();
}

// The limit is 90 percent of the window's height: in a window 1000 high, a piece above 900 is
// hidden and checked repeatedly until it comes down. At 900 or lower nothing is hidden or
// scheduled.
void Puzzle::HideUntilOnScreen()
{
    kiln::Director* director = kiln::Director::getInstance();
    if (!director)
        return;
    if (windowY() <= 0.9f * director->getWinSize().height)
        return;
    setVisible(false);
    schedule(kiln::scheduleSelector(&Puzzle::checkOnScreen));
}

// Shows the piece once and then stops checking, so it is not hidden again if it moves back up. If
// the director is gone, the piece is shown instead of staying hidden.
void Puzzle::checkOnScreen(float)
{
    kiln::Director* director = kiln::Director::getInstance();
    if (director && windowY() > 0.9f * director->getWinSize().height)
        return;
    unschedule(kiln::scheduleSelector(&Puzzle::checkOnScreen));
    setVisible(true);
}

// Queries.

bool Puzzle::IsOrdinaryPiece() const
{
    // A piece without a definition counts as ordinary. Chests, maps, kinds with hit points and
    // kind 38 do not.
    if (!mDefinition)
        return true;
    return !PuzzleDefinition::IsTreasureChest(mPuzzleId) && !PuzzleDefinition::IsTreasureMap(mPuzzleId) &&
           !PuzzleDefinition::HasHitPoints(mPuzzleId) && mPuzzleId != 38;
}

// Joins the definition's two id lists; an id in both appears once. The set is a copy, so a caller
// can change it without touching the definition.
std::set<int> Puzzle::GetConnectionPuzzleIds() const
{
    std::set<int> ids;
    if (mDefinition) {
        ids = mDefinition->connections.puzzleIds;
        ids.insert(mDefinition->connections.secondPuzzleIds.begin(), mDefinition->connections.secondPuzzleIds.end());
    }
    return ids;
}

std::set<int> Puzzle::GetConnectionGroupIds() const
{
    std::set<int> ids;
    if (mDefinition) {
        ids = mDefinition->connections.groupIds;
        ids.insert(mDefinition->connections.secondGroupIds.begin(), mDefinition->connections.secondGroupIds.end());
    }
    return ids;
}

// Pieces of the same kind connect whatever the definition says, even without one. For different
// kinds this piece's own connections are asked, not the other's, so the answer may depend on which
// of the two is asked.
bool Puzzle::CanConnectTo(const Puzzle* other) const
{
    if (!other)
        return false;
    if (other->mPuzzleId == mPuzzleId)
        return true;
    return mDefinition && mDefinition->connections.CanConnect(other->mPuzzleId);
}
