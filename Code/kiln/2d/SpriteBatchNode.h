#pragma once
// Draws many sprites of one texture with a single batch command. Its sprite
// children, and their sprite children to any depth, keep their quads in the
// batch's texture atlas instead of drawing themselves; before drawing, each
// brings its quad up to date and the whole atlas is drawn at once.
//
// The atlas order is the drawing order. The batch keeps every sprite it draws
// in a flat list in atlas order (descendants[i] has atlas index i and owns
// quad i) and rearranges list and atlas together when children are
// reordered: a sprite's children of negative z come before it, the others
// after it.
#include <string>
#include <sys/types.h>
#include <vector>

#include "kiln/2d/Node.h"
#include "kiln/2d/TextureProtocol.h"
#include "kiln/renderer/BatchCommand.h"
#include "kiln/renderer/Types.h"

namespace kiln {

class Sprite;
class Texture2D;
class TextureAtlas;

class SpriteBatchNode : public Node, public TextureProtocol {
public:
    // Room for this many quads when no capacity is given (or 0).
    static constexpr ssize_t DEFAULT_CAPACITY = 29;

    // Null when the atlas cannot be made (a capacity out of range).
    static SpriteBatchNode* createWithTexture(Texture2D* texture, ssize_t capacity = DEFAULT_CAPACITY);
    // Null when the image cannot be loaded.
    static SpriteBatchNode* create(const std::string& fileImage, ssize_t capacity = DEFAULT_CAPACITY);

    ~SpriteBatchNode() override;
    SpriteBatchNode(const SpriteBatchNode&) = delete;
    SpriteBatchNode& operator=(const SpriteBatchNode&) = delete;

    // An empty texture and the default capacity.
    bool init() override;
    bool initWithTexture(Texture2D* texture, ssize_t capacity);
    bool initWithFile(const std::string& fileImage, ssize_t capacity);

    Texture2D* getTexture() const override;
    void setTexture(Texture2D* texture) override;
    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    std::string getDescription() const override;

    // Children must be sprites; anything else is refused with a log line.
    void addChild(Node* child, int localZOrder, int tag) override;
    using Node::addChild;
    void removeChild(Node* child, bool cleanup = true) override;
    // Every sprite returns to drawing itself; the atlas is emptied.
    void removeAllChildrenWithCleanup(bool cleanup) override;
    // A child that already has this z keeps its place.
    void reorderChild(Node* child, int localZOrder) override;
    // Re-sorts children and atlas when a reorder asked for it.
    void sortAllChildren() override;

    // The children are not visited: they are drawn through the atlas.
    void visit(Renderer* renderer, const Mat4& parentTransform, bool parentTransformUpdated) override;
    using Node::visit;
    void draw(Renderer* renderer, const Mat4& transform, bool transformUpdated) override;
    using Node::draw;

    // Adds the sprite and its sprite descendants at the end of the atlas.
    void appendChild(Sprite* sprite);
    // Takes the sprite and its descendants out of the atlas and the list;
    // they draw themselves again. A sprite of another batch is refused.
    void removeSpriteFromAtlas(Sprite* sprite);
    void reorderBatch(bool reorder) { _reorderChildDirty = reorder; }

    // Puts the sprite's quad at an atlas index without making it a child or
    // listing it (tile layers manage such sprites themselves).
    void insertQuadFromSprite(Sprite* sprite, ssize_t index);
    // Makes the sprite a child listed at atlas index `localZOrder`, without
    // writing a quad (labels write their own). Returns this batch.
    SpriteBatchNode* addSpriteWithoutQuad(Sprite* child, int localZOrder, int tag);

    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
    const std::vector<Sprite*>& getDescendants() const { return _descendants; }

protected:
    SpriteBatchNode() = default;

    // Without premultiplied alpha in the texture, straight alpha blending.
    void updateBlendFunc();
    // Grows the atlas by a third; false (logged) when it cannot.
    bool increaseAtlasCapacity();
    // Walks a sprite's subtree depth first, giving each sprite its place in
    // drawing order at *index.
    void updateAtlasIndex(Sprite* sprite, ssize_t* index);
    void placeAtIndex(Sprite* sprite, ssize_t* index);
    void swapPositions(ssize_t oldIndex, ssize_t newIndex);

    TextureAtlas* _textureAtlas = nullptr; // owned
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    BatchCommand _batchCommand;
    std::vector<Sprite*> _descendants; // not retained: children or their descendants
};

} // namespace kiln
