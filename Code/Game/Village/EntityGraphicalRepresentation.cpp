#include "Village/EntityGraphicalRepresentation.h"

#include <cstdlib>

#include "Animation/SamAnimNode.h"
#include "Data/BaseEntity.h"
#include "Data/CastleEntityDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/PuzzleDefinition.h"
#include "Events/ORVEvent.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventType.h"
#include "Helpers/GameRandom.h"
#include "kiln/2d/RenderTexture.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Director.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/platform/Image.h"
#include "kiln/renderer/Renderer.h"

namespace {

// The colours a node starts with when the tables name no default.
const kiln::Color3B kEntityGraphicsPrimary(169, 40, 8);
const kiln::Color3B kEntityGraphicsSecondary(255, 213, 179);

kiln::Color3B defaultColourOfRole(int role, const kiln::Color3B& fallback)
{
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    const ColorDefinition* colour = definitions ? definitions->GetDefaultColor(role) : nullptr;
    return colour ? colour->color : fallback;
}

bool endsWith(const std::string& text, const char* suffix)
{
    const std::string tail(suffix);
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

EntityGraphicalRepresentation::EntityGraphicalRepresentation()
    : mPrimary(defaultColourOfRole(2, kEntityGraphicsPrimary))
    , mSecondary(defaultColourOfRole(1, kEntityGraphicsSecondary))
{
}

EntityGraphicalRepresentation::~EntityGraphicalRepresentation() = default;

EntityGraphicalRepresentation* EntityGraphicalRepresentation::create(const BaseEntity* definition)
{
    if (!definition)
        return nullptr;
    auto* node = new EntityGraphicalRepresentation();
    if (!node->initWithDefinition(definition)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

EntityGraphicalRepresentation* EntityGraphicalRepresentation::createWithName(const std::string& name)
{
    auto* node = new EntityGraphicalRepresentation();
    if (!node->initWithName(name)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool EntityGraphicalRepresentation::initWithDefinition(const BaseEntity* definition)
{
    if (!kiln::Node::init() || !definition)
        return false;
    mpDefinition = definition;
    miKind = definition->graphicsMode;
    mPrimary = definition->GetPrimaryColor();
    mSecondary = definition->GetSecondaryColor();
    // Every castle of a land wears the land's colour where one is set.
    if (dynamic_cast<const CastleEntityDefinition*>(definition))
        if (const DefinitionsManager* definitions = DefinitionsManager::getInstance())
            if (const ColorDefinition* castle = definitions->GetDefaultColor(3))
                mSecondary = castle->color;
    loadByKind(miKind, definition->graphicsName);
    return true;
}

bool EntityGraphicalRepresentation::initWithName(const std::string& name)
{
    if (!endsWith(name, ".xml") && !endsWith(name, ".png") && !endsWith(name, ".sam")) {
        const DefinitionsManager* definitions = DefinitionsManager::getInstance();
        char* end = nullptr;
        const long id = std::strtol(name.c_str(), &end, 10);
        const BaseEntity* entity = definitions && end != name.c_str() ? definitions->GetEntityDefinition(static_cast<int>(id))
                                                                : nullptr;
        return initWithDefinition(entity);
    }
    if (!kiln::Node::init())
        return false;
    if (endsWith(name, ".png")) {
        miKind = kPicture;
        loadPicture(name);
    } else if (endsWith(name, ".sam")) {
        miKind = kAnimation;
        loadAnimation(kiln::FileUtils::getInstance()->fullPathForFilename("Animations/" + name));
    } else {
        miKind = kLayout;
        const DefinitionsManager* definitions = DefinitionsManager::getInstance();
        if (const BuildingLayout* layout =
                definitions ? definitions->GetBuildingLayout(name.substr(0, name.size() - 4)) : nullptr)
            loadLayout(*layout);
    }
    return true;
}

void EntityGraphicalRepresentation::loadByKind(int kind, const std::string& name)
{
    switch (kind) {
    case kPicture:
        loadPicture(name + ".png");
        break;
    case kAnimation:
        loadAnimation(kiln::FileUtils::getInstance()->fullPathForFilename("Animations/" + name + ".sam"));
        break;
    case kLayout: {
        const DefinitionsManager* definitions = DefinitionsManager::getInstance();
        if (const BuildingLayout* layout = definitions ? definitions->GetBuildingLayout(name) : nullptr)
            loadLayout(*layout);
        break;
    }
    default:
        break;
    }
}

void EntityGraphicalRepresentation::loadPicture(const std::string& frameName)
{
    mpPicture = kiln::Sprite::createWithSpriteFrameName(frameName);
    if (!mpPicture)
        return;
    const kiln::Size size = mpPicture->getContentSize();
    mpPicture->setPosition(size.width / 2, size.height / 2);
    addChild(mpPicture);
    setContentSize(size);
    setAnchorPoint(kiln::Vec2(0.5f, 0.0f));
}

void EntityGraphicalRepresentation::loadAnimation(const std::string& path)
{
    SamAnim::SamAnimNode* animation = SamAnim::SamAnimNode::create(path);
    // A missing animation leaves an empty node of no size.
    if (!animation)
        return;
    mAnimations = {animation};
    const kiln::Size size = animation->getContentSize();
    animation->setPosition(size.width / 2, size.height / 2);
    animation->SetSpriteColor(mPrimary);
    animation->SetSecondSpriteColor(mSecondary);
    animation->PlaySection("02", false);
    animation->Pause();
    addChild(animation);
    setContentSize(size);
    setAnchorPoint(kiln::Vec2(0.5f, 0.0f));
}

int EntityGraphicalRepresentation::drawPasses(const IdleState& state) const
{
    const int span = state.idleMax - state.idleMin + 1;
    return state.idleMin + (span > 0 ? GameRandom::NextBelow(span) : 0);
}

void EntityGraphicalRepresentation::loadLayout(const LayoutDocument& layout)
{
    mbHasColourLists = true;
    mPrimaryParts.clear();
    mSecondaryParts.clear();
    mAnimations.clear();
    setContentSize(layout.size);
    setAnchorPoint(kiln::Vec2(0.5f, 0.0f));
    mGroundOffset = kiln::Vec2(0.0f, -(layout.size.height * layout.groundAnchor));
    miDepthBase = static_cast<int>((getAnchorPoint().y - layout.anchor.y) * layout.size.height - mGroundOffset.y);
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    for (const LayoutItem& item : layout.items) {
        kiln::Node* part = nullptr;
        if (item.isAnim) {
            SamAnim::SamAnimNode* animation = SamAnim::SamAnimNode::create("Animations/" + item.image);
            // A layout part whose animation cannot be read is left out; the
            // rest of the entity is still drawn.
            if (!animation)
                continue;
            animation->SetSpriteColor(mPrimary);
            animation->SetSecondSpriteColor(mSecondary);
            animation->PlaySection("02", false);
            animation->Pause();
            mAnimations.push_back(animation);
            if (item.idleMax >= 1 && animation->HasSection("03")) {
                IdleState state{item.idleMin, item.idleMax, -1, 0};
                state.passesTarget = drawPasses(state);
                mIdle[animation] = state;
                animation->SetFinishCallback([this, animation] { onIdleSectionFinished(animation); });
            }
            part = animation;
        } else if (item.puzzleGroupId == -1) {
            part = kiln::Sprite::createWithSpriteFrameName(item.image);
        } else {
            const PuzzleDefinition* active = definitions ? definitions->GetActivePuzzleOfGroup(item.puzzleGroupId)
                                                         : nullptr;
            kiln::Sprite* sprite =
                kiln::Sprite::createWithSpriteFrameName(active ? active->GetSmallImageName() : item.image);
            if (sprite)
                mGroupSprites.emplace(item.puzzleGroupId, sprite);
            part = sprite;
        }
        if (!part)
            continue;
        part->setScale(item.scaleX, item.scaleY);
        part->setAnchorPoint(item.anchor);
        part->setPosition(item.position);
        part->setRotation(item.rotation);
        part->setLocalZOrder(item.depth);
        part->setOpacity(item.color.a);
        if (item.color.r == 0 && item.color.g == 255 && item.color.b == 0) {
            part->setColor(mPrimary);
            mPrimaryParts.push_back(part);
        } else if (item.color.r == 0 && item.color.g == 0 && item.color.b == 255) {
            part->setColor(mSecondary);
            mSecondaryParts.push_back(part);
        }
        addChild(part);
    }
    if (!mGroupSprites.empty())
        addEventListener(this, kORVEventActivePuzzleInGroupChanged);
}

bool EntityGraphicalRepresentation::HandleEvent(const ORVEvent* event)
{
    if (!event || event->GetType() != kORVEventActivePuzzleInGroupChanged)
        return false;
    const auto* data = event->GetDataAs<ActionIntIntData>();
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    const PuzzleDefinition* puzzle = data && definitions ? definitions->GetPuzzleDefinition(data->mSecond) : nullptr;
    if (!puzzle)
        return false;
    const auto [first, last] = mGroupSprites.equal_range(data->mFirst);
    for (auto it = first; it != last; ++it)
        it->second->setSpriteFrame(puzzle->GetSmallImageName());
    return false;
}

void EntityGraphicalRepresentation::onIdleSectionFinished(SamAnim::SamAnimNode* animation)
{
    const auto it = mIdle.find(animation);
    if (it == mIdle.end())
        return;
    IdleState& state = it->second;
    if (state.passesTarget == -1) {
        state.passesTarget = drawPasses(state);
        state.passesDone = 0;
        animation->PlaySection("01", true);
        return;
    }
    if (++state.passesDone < state.passesTarget)
        return;
    state.passesTarget = -1;
    animation->PlaySection("03", false);
}

void EntityGraphicalRepresentation::startAnimation()
{
    if (mbAnimating || mAnimations.empty())
        return;
    mbAnimating = true;
    for (SamAnim::SamAnimNode* animation : mAnimations) {
        if (animation->GetCurrentSection() != "01")
            animation->PlaySection("01", true);
        animation->Resume();
    }
}

void EntityGraphicalRepresentation::stopAnimation()
{
    if (!mbAnimating || mAnimations.empty())
        return;
    mbAnimating = false;
    for (SamAnim::SamAnimNode* animation : mAnimations)
        animation->Pause();
}

void EntityGraphicalRepresentation::setPrimaryColor(const kiln::Color3B& colour)
{
    if (colour == mPrimary)
        return;
    mPrimary = colour;
    for (kiln::Node* part : mPrimaryParts)
        part->setColor(colour);
    for (SamAnim::SamAnimNode* animation : mAnimations)
        animation->SetSpriteColor(colour);
}

void EntityGraphicalRepresentation::setSecondaryColor(const kiln::Color3B& colour)
{
    if (colour == mSecondary)
        return;
    mSecondary = colour;
    for (kiln::Node* part : mSecondaryParts)
        part->setColor(colour);
    for (SamAnim::SamAnimNode* animation : mAnimations)
        animation->SetSecondSpriteColor(colour);
}

bool EntityGraphicalRepresentation::hasPrimaryColorParts() const
{
    if (mbHasColourLists && !mPrimaryParts.empty())
        return true;
    for (const SamAnim::SamAnimNode* animation : mAnimations)
        if (animation->HasGreenKeySprites())
            return true;
    return false;
}

bool EntityGraphicalRepresentation::hasSecondaryColorParts() const
{
    if (mbHasColourLists && !mSecondaryParts.empty())
        return true;
    for (const SamAnim::SamAnimNode* animation : mAnimations)
        if (animation->HasBlueKeySprites())
            return true;
    return false;
}

bool isNodePixelDrawnAt(kiln::Node* node, kiln::Vec2 pointInNode)
{
    if (!node)
        return false;
    const kiln::Size size = node->getContentSize();
    const int width = static_cast<int>(size.width);
    const int height = static_cast<int>(size.height);
    const int column = static_cast<int>(pointInNode.x);
    const int row = static_cast<int>(size.height - pointInNode.y);
    if (width <= 0 || height <= 0 || pointInNode.x < 0 || pointInNode.y < 0 || column >= width || row < 0 ||
        row >= height)
        return false;
    kiln::Director* director = kiln::Director::getInstance();
    kiln::RenderTexture* target = kiln::RenderTexture::create(width, height);
    if (!target || !director)
        return false;
    const kiln::Vec2 position = node->getPosition();
    const kiln::Vec2 anchor = node->getAnchorPoint();
    target->beginWithClear(1, 0, 1, 1);
    node->setPosition(kiln::Vec2::ZERO);
    node->setAnchorPoint(kiln::Vec2::ZERO);
    node->visit();
    target->end();
    director->getRenderer()->render();
    node->setPosition(position);
    node->setAnchorPoint(anchor);
    kiln::Image* image = target->newImage(true);
    if (!image)
        return false;
    bool drawn = false;
    if (image->getWidth() > column && image->getHeight() > row) {
        const unsigned char* pixel = image->getData() + 4 * (column + row * image->getWidth());
        drawn = !(pixel[0] == 255 && pixel[1] == 0 && pixel[2] == 255);
    }
    image->release();
    return drawn;
}
