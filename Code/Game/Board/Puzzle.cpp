#include "Board/Puzzle.h"

#include <cstdio>

#include "Animation/SamAnimNode.h"
#include "BoardScene/TimeFlowBar.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/base/Log.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/renderer/GLProgramCache.h"

namespace {
constexpr int kChainShrinkTag = 785492;
constexpr int kScaleTag = 129;
constexpr int kFramedOverlayTag = 131;

std::string baseName(const std::string& name)
{
    return name.substr(0, name.find('.'));
}

kiln::GLProgram* programNamed(const char* name)
{
    kiln::GLProgramCache* cache = kiln::GLProgramCache::getInstance();
    return cache ? cache->getGLProgram(name) : nullptr;
}
} // namespace

Puzzle::Puzzle(PuzzleDefinition* definition)
    : mDefinition(definition)
{
}

Puzzle::~Puzzle() = default;

void Puzzle::SetPieceScaleForBoardSize(int largestDimension)
{
    sPieceScale = largestDimension < 7 ? 1.0f : 0.857f;
}

std::string Puzzle::GetSeasonalImageName(const std::string& imageName, bool force)
{
    TimeFlowBar* bar = TimeFlowBar::GetCurrent();
    if (!bar)
        return imageName;
    char name[256];
    std::snprintf(name, sizeof(name), "%s_%i.png", imageName.substr(0, imageName.find('.')).c_str(),
                  bar->GetCurrentSeason());
    kiln::SpriteFrameCache* frames = kiln::SpriteFrameCache::getInstance();
    if (force || (frames && frames->getSpriteFrameByName(name)))
        return name;
    return imageName;
}

std::string Puzzle::GetStartImageName(const PuzzleDefinition* definition)
{
    if (!definition->hasSeasonImages)
        return definition->imageName;
    return GetSeasonalImageName(definition->imageName, definition->isAnimated != 0);
}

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

bool Puzzle::init(const std::string& imageName, PuzzleDefinition* definition)
{
    if (!kiln::Sprite::init() || !definition)
        return false;
    mDefinition = definition;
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
    const std::string counterPath =
        files->isFileExist("Animations/counter.sam") ? files->fullPathForFilename("Animations/counter.sam") : "";
    if (!counterPath.empty()) {
        if (SamAnim::SamAnimNode* counter = SamAnim::SamAnimNode::create(counterPath, 0, nullptr)) {
            counter->setScale(0.8f);
            const kiln::Size size = counter->getContentSize() * 0.8f;
            counter->setPosition(100 - size.width / 2, size.height / 2);
            counter->setVisible(false);
            mContainer->addChild(counter, 5);
            mCounterNode = counter;
        }
    }

    if (definition->isAnimated != 0)
        SetAnimatedImage(imageName);
    else
        SetStillImage(imageName);
    ApplyImageColour();
    if (!mImage)
        return false;
    mImage->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    mImage->setPosition(mContainer->getContentSize().width / 2, mImage->getContentSize().height / 2);
    ResetObstacle();
    InitPower();
    return true;
}

void Puzzle::applyContainerScale()
{
    if (mContainer)
        mContainer->setScale(sPieceScale * mScaleFactor);
}

void Puzzle::SetStillImage(const std::string& imageName)
{
    const bool framed = mDefinition && mDefinition->UsesShapeOverlay();
    if (auto* sprite = dynamic_cast<kiln::Sprite*>(mImage)) {
        sprite->removeAllChildrenWithCleanup(true);
        sprite->setSpriteFrame(framed ? mDefinition->imageName : imageName);
        if (framed) {
            kiln::Sprite* overlay = kiln::Sprite::createWithSpriteFrameName(imageName);
            if (overlay) {
                overlay->setScale(sprite->getScale() * 0.95f);
                overlay->setPosition(sprite->getContentSize().width / 2, sprite->getContentSize().height / 2);
                sprite->addChild(overlay, 0, kFramedOverlayTag);
            }
        }
        return;
    }
    int z = 1;
    int tag = 0;
    float scale = 1.0f;
    kiln::Vec2 position;
    kiln::Vec2 anchor;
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
            kiln::Sprite* overlay = kiln::Sprite::createWithSpriteFrameName(imageName);
            if (overlay) {
                overlay->setScale(0.95f);
                overlay->setPosition(made->getContentSize().width / 2, made->getContentSize().height / 2);
                made->addChild(overlay, 0, kFramedOverlayTag);
            }
        }
    } else {
        made = kiln::Sprite::createWithSpriteFrameName(imageName);
    }
    if (!made)
        return;
    mContainer->addChild(made, z, tag);
    mImage = made;
    made->setScale(scale);
    made->setPosition(position);
    made->setAnchorPoint(anchor);
}

SamAnim::SamAnimNode* Puzzle::LoadImageAnimation(const std::string& imageName)
{
    const std::string relative = "Animations/" + baseName(imageName) + ".sam";
    kiln::FileUtils* files = kiln::FileUtils::getInstance();
    if (!files->isFileExist(relative))
        return nullptr;
    return SamAnim::SamAnimNode::create(files->fullPathForFilename(relative), 0, nullptr);
}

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
    animation->PlaySection("idle", true);
}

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

void Puzzle::ApplyDefinition(const std::string& imageName, PuzzleDefinition* definition)
{
    mDefinition = definition;
    mResultOfLongChain = false;
    if (definition->isAnimated != 0)
        SetAnimatedImage(imageName);
    else
        SetStillImage(imageName);
    ApplyImageColour();
    mCategory = definition->tier;
    mPuzzleId = definition->id;
    InitPower();
    mObstacleCounter = 0;
    if (mCounterNode)
        mCounterNode->setVisible(false);
}

void Puzzle::ChangeType(PuzzleDefinition* definition)
{
    if (!definition)
        return;
    ApplyDefinition(GetStartImageName(definition), definition);
    ResetObstacle();
}

void Puzzle::Destroy()
{
    removeFromParentAndCleanup(true);
    removeAllChildrenWithCleanup(true);
    release();
}

int Puzzle::GetLayerKind() const
{
    // Background pieces lie lowest, obstacles above the ordinary pieces.
    if (mPuzzleId == 263)
        return 0;
    if (PuzzleDefinition::IsSpecialPiece(mPuzzleId))
        return 2;
    return 1;
}

bool Puzzle::IsZOrderInUpperBand() const
{
    return getLocalZOrder() >= 55 && getLocalZOrder() <= 63;
}

bool Puzzle::IsZOrderInLowerBand() const
{
    return getLocalZOrder() >= 0 && getLocalZOrder() <= 8;
}

void Puzzle::setDimmed(bool dimmed)
{
    kiln::Node* target = mImage;
    if (mDefinition && mDefinition->UsesShapeOverlay() && mImage)
        if (kiln::Node* overlay = mImage->getChildByTag(kFramedOverlayTag))
            target = overlay;
    kiln::GLProgram* program = programNamed(dimmed ? "OverlayPuzzleShader" : "ShaderPositionTextureColor_noMVP");
    if (target && program)
        target->setGLProgram(program);
}

void Puzzle::ShowHighlight()
{
    setDimmed(false);
    if (getParent())
        setLocalZOrder(55 + GetLayerKind());
    if (mPartner && getParent() && mPartner->getParent() == getParent()) {
        if (mPartner->GetPuzzleId() == 263 && mPuzzleId != 263) {
            mPartner->ShowHighlight();
            mPartner->setLocalZOrder(getLocalZOrder() - 1);
        }
    }
}

void Puzzle::HideHighlight()
{
    setDimmed(true);
    if (getParent())
        setLocalZOrder(GetLayerKind());
    if (mPartner && getParent() && mPartner->getParent() == getParent()) {
        if (mPartner->GetPuzzleId() == 263 && mPuzzleId != 263) {
            mPartner->HideHighlight();
            mPartner->setLocalZOrder(getLocalZOrder() - 1);
        }
    }
}

void Puzzle::ChangeVisualState(int state)
{
    if (state == mVisualState) {
        if (state == Normal && !IsZOrderInUpperBand())
            ShowHighlight();
        return;
    }
    switch (state) {
    case Normal:
        if (mVisualState == Newest && mContainer) {
            mContainer->stopActionByTag(kChainShrinkTag);
            kiln::Action* grow = kiln::ScaleTo::create(0.1f, sPieceScale * mScaleFactor);
            grow->setTag(kChainShrinkTag);
            mContainer->runAction(grow);
        } else {
            if (!IsZOrderInUpperBand())
                ShowHighlight();
            applyContainerScale();
        }
        break;
    case ToolTarget:
        if (!IsZOrderInUpperBand())
            ShowHighlight();
        break;
    case Newest:
        if (!IsZOrderInUpperBand())
            ShowHighlight();
        if (mContainer) {
            mContainer->stopActionByTag(kChainShrinkTag);
            kiln::Action* shrink = kiln::ScaleTo::create(0.1f, sPieceScale * 0.8f * mScaleFactor);
            shrink->setTag(kChainShrinkTag);
            mContainer->runAction(shrink);
        }
        break;
    case Dimmed:
        if (!IsZOrderInLowerBand())
            HideHighlight();
        break;
    default:
        break;
    }
    mVisualState = state;
}

void Puzzle::SetPieceScale(float scale, float duration)
{
    mScaleFactor = scale;
    if (!mContainer)
        return;
    if (duration != 0.0f) {
        mContainer->stopActionByTag(kScaleTag);
        kiln::Action* action = kiln::EaseSineOut::create(kiln::ScaleTo::create(duration, sPieceScale * scale));
        action->setTag(kScaleTag);
        mContainer->runAction(action);
    } else {
        applyContainerScale();
    }
}

float Puzzle::GetTouchRadius() const
{
    float factor = 0.85f;
    if (mVisualState == InChain || mVisualState == Newest)
        factor = 0.6f;
    else if (mVisualState == Dimmed)
        factor = 0.0f;
    return mHalfSize * getScaleX() * sPieceScale * factor;
}

kiln::Vec2 Puzzle::GetCenter() const
{
    return kiln::Vec2(getPosition().x, getPosition().y + getContentSize().height / 2);
}

bool Puzzle::ContainsPoint(const kiln::Vec2& point) const
{
    const kiln::Vec2 centre = getPosition() + kiln::Vec2((0.5f - getAnchorPoint().x) * getContentSize().width,
                                                         (0.5f - getAnchorPoint().y) * getContentSize().height);
    return centre.distance(point) <= GetTouchRadius();
}

void Puzzle::ResetObstacle()
{
    int counter = mObstacleCounter;
    switch (mPuzzleId) {
    case 34: case 35: case 79: case 80: case 246:
        counter = 3;
        break;
    case 81: case 247: case 264:
        counter = 1;
        break;
    case 249: case 250: case 263: case 251: case 252: case 253:
        counter = 0;
        break;
    default:
        if (PuzzleDefinition::IsMorpher(mPuzzleId))
            counter = 3;
        break;
    }
    const bool keepsActive = PuzzleDefinition::IsMorpher(mPuzzleId) || mPuzzleId == 249 || mPuzzleId == 250 ||
                             mPuzzleId == 263 || PuzzleDefinition::HasHitPoints(mPuzzleId);
    if (keepsActive && mObstacleActive)
        return;
    SetObstacleActive(false);
    SetObstacleCounter(counter);
}

void Puzzle::SetObstacleCounter(int n)
{
    mObstacleCounter = n;
    if (mCounterNode)
        mCounterNode->setVisible(n > 0 && mObstacleActive);
}

void Puzzle::InitPower()
{
    if (mDefinition && mDefinition->HasHitPoints())
        mPower = static_cast<int>(mDefinition->jumpProbability);
}

void Puzzle::SetPower(int n)
{
    mPower = n < 0 ? 0 : n;
}

void Puzzle::RemoveFromBoard(float delay, float duration)
{
    // The rules never wait on the picture: the piece counts as removed at
    // once for the board's lists; the shrink only shows it.
    stopAllActions();
    auto* shrink = kiln::Sequence::create(kiln::DelayTime::create(delay),
                                          kiln::ScaleTo::create(duration > 0 ? duration : 0.01f, 0.0f),
                                          kiln::CallFunc::create([this] {
                                              mRemoved = true;
                                              setVisible(false);
                                          }));
    runAction(shrink);
}

bool Puzzle::IsOrdinaryPiece() const
{
    return !PuzzleDefinition::IsTreasureChest(mPuzzleId) && !PuzzleDefinition::IsTreasureMap(mPuzzleId) &&
           !PuzzleDefinition::HasHitPoints(mPuzzleId) && mPuzzleId != 38;
}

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

bool Puzzle::CanConnectTo(const Puzzle* other) const
{
    if (!other)
        return false;
    if (other->mPuzzleId == mPuzzleId)
        return true;
    return mDefinition && mDefinition->connections.CanConnect(other->mPuzzleId);
}
