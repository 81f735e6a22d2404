/*
 * Keeps three things in step: the flat sprite list, the atlas index held by each listed sprite,
 * and the quads of the texture atlas. Appending puts a sprite at the end and marks the order
 * dirty; the next visit sorts, walks the tree and swaps sprites into their places, then draw lets
 * the children refresh their quads and queues one command. Removal takes out the quad and lowers
 * the later indices. insertQuadFromSprite and addSpriteWithoutQuad each update only part of this
 * state and leave the rest to their callers.
 */
#include "kiln/2d/SpriteBatchNode.h"

#include <algorithm>
#include <new>
#include <utility>

#include "kiln/2d/Sprite.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/base/StringUtils.h"
#include "kiln/renderer/GLProgram.h"
#include "kiln/renderer/GLProgramState.h"
#include "kiln/renderer/Renderer.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/renderer/TextureAtlas.h"
#include "kiln/renderer/TextureCache.h"

namespace kiln {

namespace {

// Lets the log lines name a node that may be null, such as a null child passed to addChild.
std::string describe(const Node* node)
{
    return node ? node->getDescription() : "no node";
}

} // namespace

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, ssize_t capacity)
{
    return initAndAutorelease(new (std::nothrow) SpriteBatchNode(),
                              [&](SpriteBatchNode* batch) { return batch->initWithTexture(texture, capacity); });
}

SpriteBatchNode* SpriteBatchNode::create(const std::string& fileImage, ssize_t capacity)
{
    return initAndAutorelease(new (std::nothrow) SpriteBatchNode(),
                              [&](SpriteBatchNode* batch) { return batch->initWithFile(fileImage, capacity); });
}

SpriteBatchNode::~SpriteBatchNode()
{
    // The sprites are still alive here (the children list goes last); one
    // held elsewhere must not go on writing into the freed atlas.
    for (Sprite* sprite : _descendants)
        sprite->setBatchNode(nullptr);
    safeRelease(_textureAtlas);
}

bool SpriteBatchNode::init()
{
    return initWithTexture(autoreleased(new Texture2D()), 0);
}

// The new atlas is built before any member changes, so a failed call leaves an earlier atlas and
// its blend function in place.
bool SpriteBatchNode::initWithTexture(Texture2D* texture, ssize_t capacity)
{
    if (capacity == 0)
        capacity = DEFAULT_CAPACITY;
    auto* atlas = new TextureAtlas();
    if (!atlas->initWithTexture(texture, capacity)) {
        log("SpriteBatchNode: no atlas of %zd quads", capacity);
        atlas->release();
        return false;
    }
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    safeRelease(_textureAtlas);
    _textureAtlas = atlas;
    // Needs the new atlas in place, as it reads the texture through it, and the premultiplied
    // default set above, as it only ever switches to straight alpha.
    updateBlendFunc();
    _children.reserve(static_cast<size_t>(capacity));
    _descendants.reserve(static_cast<size_t>(capacity));
    // The quads are kept in batch space, so this program applies the
    // batch's model-view matrix.
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR));
    return true;
}

bool SpriteBatchNode::initWithFile(const std::string& fileImage, ssize_t capacity)
{
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(fileImage);
    return texture && initWithTexture(texture, capacity);
}

Texture2D* SpriteBatchNode::getTexture() const
{
    return _textureAtlas ? _textureAtlas->getTexture() : nullptr;
}

void SpriteBatchNode::setTexture(Texture2D* texture)
{
    if (!_textureAtlas)
        return;
    _textureAtlas->setTexture(texture);
    updateBlendFunc();
}

void SpriteBatchNode::updateBlendFunc()
{
    const Texture2D* texture = getTexture();
    if (!texture || !texture->hasPremultipliedAlpha())
        _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
}

std::string SpriteBatchNode::getDescription() const
{
    return StringUtils::format("<SpriteBatchNode | tag = %d>", _tag);
}

void SpriteBatchNode::addChild(Node* child, int localZOrder, int tag)
{
    // Only a sprite has a quad for the atlas.
    auto* sprite = dynamic_cast<Sprite*>(child);
    if (!sprite) {
        log("SpriteBatchNode::addChild: %s takes sprites only, not %s", getDescription().c_str(),
            describe(child).c_str());
        return;
    }
    Node::addChild(child, localZOrder, tag);
    // Node::addChild may not have taken the child; only one that really hangs below this batch
    // gets a quad.
    if (child->getParent() == this)
        appendChild(sprite);
}

void SpriteBatchNode::appendChild(Sprite* sprite)
{
    if (!sprite || !_textureAtlas)
        return;
    // The sprite goes to the end whatever its z, so the next sort has to move it to its place in
    // the drawing order.
    _reorderChildDirty = true;
    // With a full atlas that cannot grow, the sprite stays a child but gets no quad and no list
    // entry, and its own children are not tried. placeAtIndex later skips such a sprite.
    if (_textureAtlas->getTotalQuads() >= _textureAtlas->getCapacity() && !increaseAtlasCapacity())
        return;
    sprite->setBatchNode(this);
    // The quad inserted below may not yet be in batch space; being dirty makes the next
    // updateTransform recompute it into the atlas.
    sprite->setDirty(true);

    _descendants.push_back(sprite);
    const auto index = static_cast<ssize_t>(_descendants.size()) - 1;
    sprite->setAtlasIndex(index);
    _textureAtlas->insertQuad(&sprite->getQuad(), index);

    // Parents are appended before their children, so a sprite with children a and b lands as
    // sprite, a, b. Children of negative z move ahead of it only at the next sort.
    for (Node* child : sprite->getChildren()) {
        if (auto* childSprite = dynamic_cast<Sprite*>(child))
            appendChild(childSprite);
        else
            log("SpriteBatchNode: %s is not a sprite; %s does not draw it", describe(child).c_str(),
                getDescription().c_str());
    }
}

// The added 1 makes small atlases grow despite integer division: 1 becomes 2 * 4 / 3 = 2, where 1
// * 4 / 3 would stay 1. The default 29 becomes 30 * 4 / 3 = 40.
bool SpriteBatchNode::increaseAtlasCapacity()
{
    const ssize_t capacity = _textureAtlas->getCapacity();
    // A resize past the largest atlas would fail and drop every quad: stop
    // at it instead.
    const ssize_t grown = std::min((capacity + 1) * 4 / 3, TextureAtlas::MAX_CAPACITY);
    if (grown <= capacity || !_textureAtlas->resizeCapacity(grown)) {
        log("SpriteBatchNode: the atlas of %s cannot grow beyond %zd quads", getDescription().c_str(), capacity);
        return false;
    }
    return true;
}

void SpriteBatchNode::removeSpriteFromAtlas(Sprite* sprite)
{
    if (!sprite || sprite->getBatchNode() != this) {
        log("SpriteBatchNode::removeSpriteFromAtlas: %s is not in %s", describe(sprite).c_str(),
            getDescription().c_str());
        return;
    }
    _textureAtlas->removeQuadAtIndex(sprite->getAtlasIndex());
    sprite->setBatchNode(nullptr);

    const auto it = std::find(_descendants.begin(), _descendants.end(), sprite);
    // Sprites placed by insertQuadFromSprite are not listed, so for them no index shifts. For a
    // listed one, the sprites after it move down by one: taking index 1 out of four turns 2 and 3
    // into 1 and 2.
    if (it != _descendants.end()) {
        for (auto later = it + 1; later != _descendants.end(); ++later)
            (*later)->setAtlasIndex((*later)->getAtlasIndex() - 1);
        _descendants.erase(it);
    }

    // The children's indices were already lowered above, so each recursive call reads the current
    // place of its quad. Children outside this batch are passed over without a log line.
    for (Node* child : sprite->getChildren()) {
        auto* childSprite = dynamic_cast<Sprite*>(child);
        if (childSprite && childSprite->getBatchNode() == this)
            removeSpriteFromAtlas(childSprite);
    }
}

void SpriteBatchNode::removeChild(Node* child, bool cleanup)
{
    if (!child)
        return;
    // Tile layers remove sprites that are not children this way as well;
    // a sprite of another batch is refused.
    if (auto* sprite = dynamic_cast<Sprite*>(child))
        removeSpriteFromAtlas(sprite);
    // Comes last because it may drop the last reference to the child, which the atlas and the
    // unretained list must have let go of by then.
    Node::removeChild(child, cleanup);
}

void SpriteBatchNode::removeAllChildrenWithCleanup(bool cleanup)
{
    // Runs before the children are released, while the list's unretained pointers are still valid.
    // The list is flat, so this reaches sprites at any depth, not just direct children.
    for (Sprite* sprite : _descendants)
        sprite->setBatchNode(nullptr);
    Node::removeAllChildrenWithCleanup(cleanup);
    _descendants.clear();
    if (_textureAtlas)
        _textureAtlas->removeAllQuads();
}

void SpriteBatchNode::reorderChild(Node* child, int localZOrder)
{
    if (!child || child->getLocalZOrder() == localZOrder)
        return;
    Node::reorderChild(child, localZOrder);
}

void SpriteBatchNode::sortAllChildren()
{
    if (!_reorderChildDirty)
        return;
    Node::sortAllChildren();
    if (_children.empty())
        return;
    // updateAtlasIndex places a sprite just before its first child of z 0 or more, which is right
    // only when that sprite's children are already in z order.
    for (Node* child : _children)
        child->sortAllChildren();
    ssize_t index = 0;
    for (Node* child : _children) {
        if (auto* sprite = dynamic_cast<Sprite*>(child))
            updateAtlasIndex(sprite, &index);
    }
}

// With *index at 4 and children of z -1, 0 and 2 that have no children themselves, the first child
// gets 4, the sprite 5, and the other two 6 and 7. A sprite whose children are all negative, or
// that has none, is placed after the loop.
void SpriteBatchNode::updateAtlasIndex(Sprite* sprite, ssize_t* index)
{
    // Children of negative z come before the sprite, the rest after it.
    bool placed = false;
    for (Node* child : sprite->getChildren()) {
        auto* childSprite = dynamic_cast<Sprite*>(child);
        if (!childSprite)
            continue;
        if (!placed && childSprite->getLocalZOrder() >= 0) {
            placeAtIndex(sprite, index);
            placed = true;
        }
        updateAtlasIndex(childSprite, index);
    }
    if (!placed)
        placeAtIndex(sprite, index);
}

void SpriteBatchNode::placeAtIndex(Sprite* sprite, ssize_t* index)
{
    const ssize_t oldIndex = sprite->getAtlasIndex();
    // Only a sprite found where its index says has a quad to move (one that
    // never got into the atlas has none).
    const auto listed = static_cast<ssize_t>(_descendants.size());
    if (oldIndex < 0 || oldIndex >= listed || _descendants[oldIndex] != sprite ||
        std::max(oldIndex, *index) >= _textureAtlas->getTotalQuads()) {
        log("SpriteBatchNode: %s has no quad at atlas index %zd of %s; left out of the order",
            describe(sprite).c_str(), oldIndex, getDescription().c_str());
        // *index is not advanced, so the next sprite takes this place and the order has no hole.
        return;
    }
    sprite->setAtlasIndex(*index);
    sprite->setOrderOfArrival(0);
    // The sprite that held the target index moves to the old one. Sorting A, B, C into C, A, B
    // first swaps C with A, giving C, B, A; A's index is now 2, and its own turn then swaps it
    // with B.
    if (oldIndex != *index)
        swapPositions(oldIndex, *index);
    ++*index;
}

void SpriteBatchNode::swapPositions(ssize_t oldIndex, ssize_t newIndex)
{
    V3F_C4B_T2F_Quad* quads = _textureAtlas->getQuads();
    std::swap(quads[oldIndex], quads[newIndex]);
    // Must precede the list swap: until then this entry is still the displaced sprite. The moving
    // sprite already got its new index in placeAtIndex.
    _descendants[newIndex]->setAtlasIndex(oldIndex);
    std::swap(_descendants[oldIndex], _descendants[newIndex]);
}

void SpriteBatchNode::visit(Renderer* renderer, const Mat4& parentTransform, bool parentTransformUpdated)
{
    if (!_visible)
        return;
    // Sorting comes before draw, so the quads are in drawing order when the command is queued. An
    // invisible batch skips this, and a pending reorder waits until it is shown.
    sortAllChildren();
    // The children are not visited one by one: the atlas draws them all.
    const bool dirty = beginVisit(parentTransform, parentTransformUpdated);
    draw(renderer, _modelViewTransform, dirty);
    endVisit();
}

void SpriteBatchNode::draw(Renderer* renderer, const Mat4& transform, bool)
{
    if (!_textureAtlas || _textureAtlas->getTotalQuads() == 0)
        return;
    // Quads must be current before the command that draws them is queued.
    for (Node* child : _children)
        child->updateTransform();
    _batchCommand.init(_globalZOrder, getGLProgram(), _blendFunc, _textureAtlas, transform);
    // The renderer gets a pointer to the member, not to a local, so the command still exists after
    // this method returns.
    renderer->addCommand(&_batchCommand);
}

void SpriteBatchNode::insertQuadFromSprite(Sprite* sprite, ssize_t index)
{
    if (!sprite || index < 0 || !_textureAtlas) {
        log("SpriteBatchNode::insertQuadFromSprite: refusing %s at atlas index %zd", describe(sprite).c_str(),
            index);
        return;
    }
    // Grows until the index fits and one more quad has room. For index 50 in an atlas of 29, the
    // capacity goes to 40 and then 54.
    while (index >= _textureAtlas->getCapacity() || _textureAtlas->getTotalQuads() >= _textureAtlas->getCapacity()) {
        if (!increaseAtlasCapacity())
            return;
    }
    sprite->setBatchNode(this);
    sprite->setAtlasIndex(index);
    // Past the quads in use, the count grows to cover the index (the gap
    // holds empty quads).
    if (index <= _textureAtlas->getTotalQuads())
        _textureAtlas->insertQuad(&sprite->getQuad(), index);
    else
        _textureAtlas->updateQuad(&sprite->getQuad(), index);
    sprite->setDirty(true);
    // The quad is written at once because draw updates only children, and this sprite need not be
    // one.
    sprite->updateTransform();
}

SpriteBatchNode* SpriteBatchNode::addSpriteWithoutQuad(Sprite* child, int localZOrder, int tag)
{
    Node::addChild(child, localZOrder, tag);
    if (!child || child->getParent() != this)
        return this;
    // The z order doubles as the atlas index. With listed indices 0, 2 and 5, a sprite of z 3 goes
    // before the 5, and one of z 2 before the existing 2; no other index changes.
    child->setAtlasIndex(localZOrder);
    const auto it = std::find_if(_descendants.begin(), _descendants.end(), [localZOrder](const Sprite* sprite) {
        return sprite->getAtlasIndex() >= localZOrder;
    });
    _descendants.insert(it, child);
    // Keeps the next visit from sorting, which would renumber sprites whose indices the caller
    // chose.
    _reorderChildDirty = false;
    return this;
}

} // namespace kiln
