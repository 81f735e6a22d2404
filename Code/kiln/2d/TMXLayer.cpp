#include "kiln/2d/TMXLayer.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "kiln/2d/Sprite.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/base/StringUtils.h"
#include "kiln/renderer/GLProgram.h"
#include "kiln/renderer/GLProgramState.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/renderer/TextureAtlas.h"
#include "kiln/renderer/TextureCache.h"

namespace kiln {

namespace {

int cellOf(const klCArray* array, ssize_t index)
{
    return static_cast<int>(reinterpret_cast<intptr_t>(array->values[index]));
}

void* asValue(int cellIndex)
{
    return reinterpret_cast<void*>(static_cast<intptr_t>(cellIndex));
}

} // namespace

TMXLayer* TMXLayer::create(TMXTilesetInfo* tilesetInfo, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo)
{
    return initAndAutorelease(new (std::nothrow) TMXLayer(), [&](TMXLayer* layer) {
        return layer->initWithInfo(tilesetInfo, layerInfo, mapInfo);
    });
}

TMXLayer::~TMXLayer()
{
    // Tile sprites held elsewhere must not go on writing into the atlas.
    for (Node* child : _children) {
        if (auto* sprite = dynamic_cast<Sprite*>(child); sprite && sprite->getBatchNode() == this)
            sprite->setBatchNode(nullptr);
    }
    safeRelease(_tileSet);
    safeRelease(_reusedTile);
    klCArrayFree(_atlasIndexArray);
    std::free(_tiles);
}

bool TMXLayer::initWithInfo(TMXTilesetInfo* tilesetInfo, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo)
{
    if (!layerInfo || !mapInfo)
        return false;
    const Size& size = layerInfo->getLayerSize();
    const float cells = size.width * size.height;
    // A large layer starts with the largest atlas rather than none at all;
    // tiles past it are logged and left undrawn as the atlas refuses them.
    const auto capacity = std::min(static_cast<ssize_t>(cells * 0.35f + 1), TextureAtlas::MAX_CAPACITY);

    Director* director = Director::getInstance();
    Texture2D* texture = tilesetInfo ? director->getTextureCache()->addImage(tilesetInfo->_sourceImage) : nullptr;
    if (!texture && tilesetInfo)
        log("TMXLayer: layer \"%s\": tileset image %s cannot be loaded", layerInfo->_name.c_str(),
            tilesetInfo->_sourceImage.c_str());
    if (!initWithTexture(texture, capacity))
        return false;

    _layerName = layerInfo->_name;
    _layerSize = size;
    _opacity = layerInfo->_opacity;
    _properties = layerInfo->getProperties();
    _contentScaleFactor = director->getContentScaleFactor();

    safeRetain(tilesetInfo);
    safeRelease(_tileSet);
    _tileSet = tilesetInfo;

    _mapTileSize = mapInfo->getTileSize();
    _layerOrientation = mapInfo->getOrientation();

    const Vec2 offset = computeLayerOffset(layerInfo->_offset);
    setPosition(Vec2(offset.x / _contentScaleFactor, offset.y / _contentScaleFactor));

    klCArrayFree(_atlasIndexArray);
    _atlasIndexArray = klCArrayNew(static_cast<ssize_t>(cells));
    if (!_atlasIndexArray)
        return false;

    setContentSize(Size(_layerSize.width * _mapTileSize.width / _contentScaleFactor,
                        _layerSize.height * _mapTileSize.height / _contentScaleFactor));
    _useAutomaticVertexZ = false;
    _vertexZvalue = 0;

    // The cells move here: the record no longer points at them, so no second
    // layer can take (and free) them again.
    _tiles = layerInfo->_tiles;
    layerInfo->_tiles = nullptr;
    layerInfo->_ownTiles = false;
    return true;
}

Vec2 TMXLayer::computeLayerOffset(const Vec2& offset) const
{
    switch (_layerOrientation) {
    case Orthogonal:
        return Vec2(offset.x * _mapTileSize.width, -offset.y * _mapTileSize.height);
    case Isometric:
        return Vec2(_mapTileSize.width / 2 * (offset.x - offset.y), _mapTileSize.height / 2 * (-offset.x - offset.y));
    default:
        return Vec2();
    }
}

void TMXLayer::buildTiles()
{
    Texture2D* texture = getTexture();
    if (!_tileSet || !texture || !_tiles)
        return;
    _tileSet->_imageSize = texture->getContentSizeInPixels();
    texture->setAliasTexParameters();
    applyDepthProperties();

    const auto width = static_cast<int>(_layerSize.width);
    const auto height = static_cast<int>(_layerSize.height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t gid = _tiles[x + y * width];
            if (gid == 0)
                continue;
            if (_textureAtlas->getTotalQuads() >= TextureAtlas::MAX_CAPACITY) {
                log("TMXLayer: layer \"%s\" has more tiles than one atlas holds; the rest are not drawn",
                    _layerName.c_str());
                return;
            }
            appendTile(gid, Vec2(static_cast<float>(x), static_cast<float>(y)));
        }
    }
}

void TMXLayer::applyDepthProperties()
{
    const Value depth = getProperty("kl_vertexz");
    if (depth.getType() == Value::Type::NONE)
        return;
    if (depth.asString() != "automatic") {
        _vertexZvalue = depth.asInt();
        return;
    }
    _useAutomaticVertexZ = true;
    const float alpha = getProperty("kl_alpha_func").asFloat();
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST));
    GLProgram* program = getGLProgram();
    const GLint location = glGetUniformLocation(program->getProgram(), GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE);
    program->use();
    program->setUniformLocationWith1f(location, alpha);
}

Value TMXLayer::getProperty(const std::string& name) const
{
    const auto it = _properties.find(name);
    return it == _properties.end() ? Value() : it->second;
}

int TMXLayer::getVertexZAt(const Vec2& cell) const
{
    if (!_useAutomaticVertexZ)
        return _vertexZvalue;
    switch (_layerOrientation) {
    case Isometric: {
        const auto m = static_cast<int>(_layerSize.width + _layerSize.height);
        return static_cast<int>(-(static_cast<float>(m) - (cell.x + cell.y)));
    }
    case Orthogonal:
        return static_cast<int>(-(_layerSize.height - cell.y));
    default:
        return 0;
    }
}

Vec2 TMXLayer::getPositionAt(const Vec2& cell) const
{
    const float w = _mapTileSize.width;
    const float h = _mapTileSize.height;
    Vec2 position;
    switch (_layerOrientation) {
    case Orthogonal:
        position = Vec2(cell.x * w, h * (_layerSize.height - cell.y - 1));
        break;
    case Isometric:
        position = Vec2(w / 2 * (_layerSize.width + cell.x - cell.y - 1),
                        h / 2 * (2 * _layerSize.height - cell.x - cell.y - 2));
        break;
    case Hexagonal: {
        // Odd columns sit half a tile lower (the remainder truncates, so a
        // negative odd column is not shifted).
        const float down = static_cast<int>(cell.x) % 2 == 1 ? h / 2 : 0.0f;
        position = Vec2(cell.x * w * 3 / 4, h * (_layerSize.height - cell.y - 1) - down);
        break;
    }
    default:
        break;
    }
    return Vec2(position.x / _contentScaleFactor, position.y / _contentScaleFactor);
}

Rect TMXLayer::tileRectInPoints(uint32_t gid) const
{
    const Rect rect = _tileSet->getRectForGID(gid);
    return Rect(rect.origin.x / _contentScaleFactor, rect.origin.y / _contentScaleFactor,
                rect.size.width / _contentScaleFactor, rect.size.height / _contentScaleFactor);
}

Sprite* TMXLayer::appendTile(uint32_t gid, const Vec2& cell)
{
    if (gid == 0 || !_tileSet || (gid & TMXTileGidMask) < static_cast<uint32_t>(_tileSet->_firstGid))
        return nullptr;
    const auto cellIndex = static_cast<int>(cell.x + cell.y * _layerSize.width);
    Sprite* sprite = reuseTileSprite(tileRectInPoints(gid));
    if (!sprite)
        return nullptr;
    prepareTileSprite(sprite, cell, gid);
    const ssize_t index = _atlasIndexArray->count;
    insertQuadFromSprite(sprite, index);
    // The quad may have been refused (an atlas that cannot grow): the index
    // array names only quads that exist.
    if (sprite->getAtlasIndex() != index || _textureAtlas->getTotalQuads() != index + 1)
        return nullptr;
    klCArrayInsertValueAtIndex(_atlasIndexArray, asValue(cellIndex), index);
    return sprite;
}

Sprite* TMXLayer::reuseTileSprite(const Rect& rect)
{
    if (!_reusedTile) {
        _reusedTile = Sprite::createWithTexture(getTexture(), rect, false);
        if (!_reusedTile)
            return nullptr;
        _reusedTile->setBatchNode(this);
        _reusedTile->retain();
    } else {
        _reusedTile->setBatchNode(nullptr);
        _reusedTile->setTextureRect(rect, false, rect.size);
        _reusedTile->setBatchNode(this);
    }
    return _reusedTile;
}

void TMXLayer::prepareTileSprite(Sprite* sprite, const Vec2& cell, uint32_t gid)
{
    const Vec2 position = getPositionAt(cell);
    sprite->setPosition(position);
    sprite->setPositionZ(static_cast<float>(getVertexZAt(cell)));
    sprite->setAnchorPoint(Vec2(0, 0));
    sprite->setOpacity(_opacity);

    sprite->setFlippedX(false);
    sprite->setFlippedY(false);
    sprite->setRotation(0.0f);
    sprite->setAnchorPoint(Vec2(0, 0));

    if (gid & TMXTileFlipDiagonal) {
        // A diagonal mirror is a quarter turn plus, where needed, a
        // horizontal mirror, turned about the tile's middle.
        const Size& size = sprite->getContentSize();
        sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
        sprite->setPosition(Vec2(position.x + size.height / 2, position.y + size.width / 2));
        const bool horizontal = gid & TMXTileFlipHorizontal;
        const bool vertical = gid & TMXTileFlipVertical;
        sprite->setRotation(horizontal ? 90.0f : 270.0f);
        sprite->setFlippedX(horizontal == vertical);
    } else {
        sprite->setFlippedX(gid & TMXTileFlipHorizontal);
        sprite->setFlippedY(gid & TMXTileFlipVertical);
    }
}

std::string TMXLayer::getDescription() const
{
    return StringUtils::format("<TMXLayer | tag = %d, size = %d,%d>", _tag, static_cast<int>(_mapTileSize.width),
                               static_cast<int>(_mapTileSize.height));
}

void TMXLayer::addChild(Node*, int, int)
{
    log("TMXLayer::addChild: %s takes no children; tiles are set by gid", getDescription().c_str());
}

void TMXLayer::removeChild(Node* child, bool cleanup)
{
    if (!child)
        return;
    // Only a tile sprite of this layer names a quad of its atlas; the index
    // of anything else would point anywhere.
    auto* tile = dynamic_cast<Sprite*>(child);
    const ssize_t atlasIndex = tile ? tile->getAtlasIndex() : -1;
    if (!tile || child->getParent() != this || tile->getBatchNode() != this || atlasIndex < 0 ||
        atlasIndex >= _atlasIndexArray->count) {
        log("TMXLayer::removeChild: %s is not a tile of %s", child->getDescription().c_str(),
            getDescription().c_str());
        return;
    }
    const int cellIndex = cellOf(_atlasIndexArray, atlasIndex);
    _tiles[cellIndex] = 0;
    klCArrayRemoveValueAtIndex(_atlasIndexArray, atlasIndex);
    SpriteBatchNode::removeChild(child, cleanup);
}

} // namespace kiln
