/*
 * Draws a text in one of two ways: as glyph quads when a font atlas is set, or as one sprite
 * holding a bitmap drawn by the platform. The text, size and alignment setters store their value
 * and raise a dirty flag; updateContent rebuilds at the next visit, size query or getLetter call.
 * With an atlas, alignText has the formatter record letters in _lettersInfo, and updateQuads turns
 * these into quads in one batch per atlas page, the label itself being the batch of page 0.
 * Display colour and opacity are written into existing quads or passed to the sprites, without a
 * new layout.
 */
#include "kiln/2d/Label.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "kiln/2d/LabelTextFormatter.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Director.h"
#include "kiln/base/EventCustom.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventListenerCustom.h"
#include "kiln/base/Log.h"
#include "kiln/base/StringUtils.h"
#include "kiln/renderer/GLProgram.h"
#include "kiln/renderer/GLProgramState.h"
#include "kiln/renderer/GLStateCache.h"
#include "kiln/renderer/Renderer.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/renderer/TextureAtlas.h"

namespace kiln {

namespace {

// The label's own batch starts with room for this many letters.
constexpr ssize_t kLabelBatchCapacity = 30;

// What reset goes back to, and so what a label uses until a font is chosen.
const char* const kDefaultSystemFont = "Helvetica";
constexpr float kDefaultSystemFontSize = 12.0f;

float contentScaleFactor()
{
    return Director::getInstance()->getContentScaleFactor();
}

// Whole points: negative and unusable sizes count as none.
unsigned int wholePoints(float value)
{
    // The comparison is false for NaN as well, so NaN gives 0. Fractions are cut off: 120.9
    // becomes 120 and 0.5 becomes 0, which the layout takes as no limit.
    return value >= 1.0f ? static_cast<unsigned int>(std::min(value, 4294967295.0f)) : 0u;
}

Color4F toColor4F(const Color4B& color)
{
    return Color4F(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f);
}

// Clamping the factor first keeps the product within a byte. The result is truncated, not rounded:
// 0.5 of 255 is 127.5 and gives 127.
GLubyte scaledOpacity(float factor, GLubyte opacity)
{
    return static_cast<GLubyte>(std::clamp(factor, 0.0f, 1.0f) * opacity);
}

} // namespace

Label* Label::create()
{
    // No batch init here: a label gets its texture atlas with its first font.
    return initAndAutorelease(new (std::nothrow) Label(), [](Label*) { return true; });
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    return initAndAutorelease(new (std::nothrow) Label(hAlignment, vAlignment), [&](Label* label) {
        label->setSystemFontName(fontName);
        label->setSystemFontSize(fontSize);
        label->setDimensions(wholePoints(dimensions.width), wholePoints(dimensions.height));
        label->setString(text);
        return true;
    });
}

Label* Label::createWithBMFont(const std::string& bmfontFilePath, const std::string& text, TextHAlignment alignment,
                               int maxLineWidth, const Vec2& imageOffset)
{
    return initAndAutorelease(new (std::nothrow) Label(alignment), [&](Label* label) {
        // The font comes first: if it cannot be loaded, the setup ends with false before any text
        // is stored.
        if (!label->setBMFontFilePath(bmfontFilePath, imageOffset))
            return false;
        // A negative width would turn into a huge one in the unsigned cast. It becomes 0 instead,
        // which alignText reads as no wrapping.
        label->setMaxLineWidth(static_cast<unsigned int>(std::max(maxLineWidth, 0)));
        label->setString(text);
        return true;
    });
}

// Relies on reset to put the label itself into _batchNodes as page 0, which the layout and drawing
// code take for granted.
Label::Label(TextHAlignment hAlignment, TextVAlignment vAlignment, bool useDistanceField, bool useA8Shader)
    : _hAlignment(hAlignment)
    , _vAlignment(vAlignment)
    , _useDistanceField(useDistanceField)
    , _useA8Shader(useA8Shader)
{
    setAnchorPoint(Vec2(0.5f, 0.5f));
    reset();

    // Whoever purges an atlas's page textures tells its labels to lay their
    // letters out again.
    auto* purgeListener = EventListenerCustom::create(FontAtlas::CMD_PURGE_FONTATLAS, [this](EventCustom* event) {
        // The event carries the purged atlas as its user data, so a label reacts to its own atlas
        // and ignores purges of others. The type check leaves out labels whose glyphs don't come
        // from a TrueType font.
        if (_fontAtlas && _currentLabelType == LabelType::TTF && event->getUserData() == _fontAtlas)
            alignText();
    });
    if (_eventDispatcher && purgeListener)
        _eventDispatcher->addEventListenerWithSceneGraphPriority(purgeListener, this);
}

// Gives back the two references the label owns itself: the one on its font atlas and the one on
// the reused letter, retained in setFontAtlas.
Label::~Label()
{
    if (_fontAtlas)
        FontAtlasCache::releaseFontAtlas(_fontAtlas);
    safeRelease(_reusedLetter);
}

// Returns the label to a system-font label without effects. The font setters also call it when an
// atlas cannot be had, so a failed font change drops the previous font too. Text, alignment and
// dimensions are left as they are.
void Label::reset()
{
    _fontConfig = TTFConfig();
    _systemFontDirty = false;
    _systemFont = kDefaultSystemFont;
    _systemFontSize = kDefaultSystemFontSize;
    _systemFontRenderScale = 1.0f;

    // Index 0 is the label itself and index n the batch of atlas page n. The further page batches
    // are children, removed below, so their pointers must leave the list here.
    _batchNodes.clear();
    _batchNodes.push_back(this);
    if (_fontAtlas) {
        FontAtlasCache::releaseFontAtlas(_fontAtlas);
        _fontAtlas = nullptr;
    }

    _currentLabelType = LabelType::STRING_TEXTURE;
    _currLabelEffect = LabelEffect::NORMAL;
    _shadowBlurRadius = 0;

    // The batch's removal also empties its quads and its letter list.
    SpriteBatchNode::removeAllChildrenWithCleanup(true);
    // These two point at children that the removal above has just let go; they own nothing and
    // must not be kept.
    _textSprite = nullptr;
    _shadowNode = nullptr;
    safeRelease(_reusedLetter);

    _textColor = Color4B::WHITE;
    _textColorF = Color4F::WHITE;
    setColor(Color3B::WHITE);

    _shadowEnabled = false;
    _clipEnabled = false;
    _blendFuncDirty = false;
}

std::string Label::getDescription() const
{
    std::string utf8;
    StringUtils::UTF16ToUTF8(_currentUTF16String, utf8);
    return StringUtils::format("<Label | Tag = %d, Label = '%s'>", _tag, utf8.c_str());
}

// A distance-field label's node scale also carries _fontScale, the step from the glyphs' rendered
// size to the requested one. The setters multiply it in and the getters divide it out, so callers
// see their own scale: with _fontScale 0.5, setScaleX(2) stores 1 and getScaleX returns 2.
void Label::setScaleX(float scaleX)
{
    Node::setScaleX(_useDistanceField ? scaleX * _fontScale : scaleX);
}

float Label::getScaleX() const
{
    // A font scale of 0 cannot be divided out, so the stored scale is returned as it is.
    return _useDistanceField && _fontScale != 0.0f ? Node::getScaleX() / _fontScale : Node::getScaleX();
}

void Label::setScaleY(float scaleY)
{
    Node::setScaleY(_useDistanceField ? scaleY * _fontScale : scaleY);
}

float Label::getScaleY() const
{
    return _useDistanceField && _fontScale != 0.0f ? Node::getScaleY() / _fontScale : Node::getScaleY();
}

void Label::setScale(float scale)
{
    Node::setScale(_useDistanceField ? scale * _fontScale : scale);
}

// The font change goes first: it gives up the atlas, which decides the branch updateContent takes,
// and raises _contentDirty itself. One call therefore handles both.
void Label::updateIfDirty()
{
    if (_systemFontDirty)
        applySystemFontChange();
    if (_contentDirty)
        updateContent();
}

// The size queries are const, but the size is only known once the pending
// rebuild has run.
const Size& Label::getContentSize() const
{
    const_cast<Label*>(this)->updateIfDirty();
    return Node::getContentSize();
}

const Size& Label::getScaledContentSize() const
{
    // Called for its side effect: it runs the pending rebuild, so that the value read from Node
    // belongs to the current text.
    getContentSize();
    return Node::getScaledContentSize();
}

Rect Label::getBoundingBox() const
{
    getContentSize();
    return Node::getBoundingBox();
}

void Label::addChild(Node*, int, int)
{
    // Pages, letters and text sprites are added through Node directly.
}

// Gets the atlas for a TrueType configuration, then picks the shader program to match how its
// glyphs are stored. On failure the label is reset and false is returned. The layout itself waits
// for the next rebuild.
bool Label::setTTFConfig(const TTFConfig& ttfConfig)
{
    FontAtlas* atlas = FontAtlasCache::getFontAtlasTTF(ttfConfig);
    if (!atlas) {
        reset();
        return false;
    }
    _systemFontDirty = false;
    // Must be set before setFontAtlas, which picks a program itself for types other than TTF. For
    // TTF that choice is made below, once the effect is known.
    _currentLabelType = LabelType::TTF;
    setFontAtlas(atlas, ttfConfig.distanceFieldEnabled, true);
    _fontConfig = ttfConfig;
    if (_fontConfig.outlineSize > 0) {
        // Outlined glyphs come in two-channel pages that only the outline
        // program reads.
        _fontConfig.distanceFieldEnabled = false;
        _useDistanceField = false;
        _useA8Shader = false;
        _currLabelEffect = LabelEffect::OUTLINE;
        initProgram();
    } else {
        _currLabelEffect = LabelEffect::NORMAL;
        initProgram();
        if (ttfConfig.distanceFieldEnabled) {
            // Distance-field glyphs are rendered at 50 pixels and scaled to
            // the size asked for.
            _fontScale = static_cast<float>(_fontConfig.fontSize) / 50.0f * contentScaleFactor();
            // Goes to Node directly because Label::setScale would multiply the font scale in a
            // second time.
            Node::setScale(_fontScale);
        }
    }
    return true;
}

// The shared end of the bitmap-font and character-map setters. A null atlas resets the label and
// gives false, so callers can pass on a failed lookup unchecked.
bool Label::installAtlas(FontAtlas* atlas, LabelType type)
{
    if (!atlas) {
        reset();
        return false;
    }
    // A font chosen now wins over a system font named before it.
    _systemFontDirty = false;
    // The type has to be in place before setFontAtlas: with TTF still set there, it would skip
    // choosing a program and the old font's shader would stay.
    _currentLabelType = type;
    setFontAtlas(atlas, false, false);
    return true;
}

bool Label::setBMFontFilePath(const std::string& bmfontFilePath, const Vec2& imageOffset)
{
    FontAtlas* atlas = FontAtlasCache::getFontAtlasFNT(bmfontFilePath, imageOffset);
    if (atlas)
        _bmFontPath = bmfontFilePath;
    return installAtlas(atlas, LabelType::BMFONT);
}

bool Label::setCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap)
{
    return installAtlas(FontAtlasCache::getFontAtlasCharMap(charMapFile, itemWidth, itemHeight, startCharMap),
                        LabelType::CHARMAP);
}

bool Label::setCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap)
{
    return installAtlas(FontAtlasCache::getFontAtlasCharMap(texture, itemWidth, itemHeight, startCharMap),
                        LabelType::CHARMAP);
}

bool Label::setCharMap(const std::string& plistFile)
{
    return installAtlas(FontAtlasCache::getFontAtlasCharMap(plistFile), LabelType::CHARMAP);
}

// Takes over the caller's reference to the atlas: it is either kept in _fontAtlas or released
// again on the early exits. When an atlas is accepted, the batch, the reused letter and the line
// height are switched to it and a new layout is requested.
void Label::setFontAtlas(FontAtlas* atlas, bool distanceFieldEnabled, bool useA8Shader)
{
    if (atlas == _fontAtlas) {
        // The label already holds a reference of its own.
        FontAtlasCache::releaseFontAtlas(atlas);
        return;
    }
    // Page 0 is needed at once, because the label's own batch and the reused letter are both built
    // on its texture.
    Texture2D* firstPage = atlas ? atlas->getTexture(0) : nullptr;
    if (!firstPage) {
        log("Label::setFontAtlas: %s has no first page; keeping the current font", atlas ? "the atlas" : "no atlas");
        FontAtlasCache::releaseFontAtlas(atlas);
        return;
    }
    if (_fontAtlas) {
        // The old font's further pages must not show the new font's letters.
        dropPageBatches();
        FontAtlasCache::releaseFontAtlas(_fontAtlas);
    }
    _fontAtlas = atlas;

    // An existing texture atlas just gets the new page texture. The batch is initialised the first
    // time a font arrives, since create leaves that step out.
    if (_textureAtlas)
        _textureAtlas->setTexture(firstPage); // the blend function stays
    else
        SpriteBatchNode::initWithTexture(firstPage, kLabelBatchCapacity);

    if (!_reusedLetter) {
        // One sprite serves as the mould for the quads of all letters. It is created autoreleased
        // and is not added as a child, so the label must retain it.
        _reusedLetter = Sprite::createWithTexture(firstPage);
        if (_reusedLetter) {
            _reusedLetter->retain();
            _reusedLetter->setOpacityModifyRGB(_isOpacityModifyRGB);
            // The anchor is the top left corner, which is the point that letter positions refer
            // to.
            _reusedLetter->setAnchorPoint(Vec2(0.0f, 1.0f));
            _reusedLetter->setBatchNode(this);
        }
    } else {
        _reusedLetter->setTexture(firstPage);
    }

    _commonLineHeight = _fontAtlas->getCommonLineHeight();
    _contentDirty = true;
    _useDistanceField = distanceFieldEnabled;
    _useA8Shader = useA8Shader;
    if (_currentLabelType != LabelType::TTF) {
        _currLabelEffect = LabelEffect::NORMAL;
        initProgram();
    }
}

// Records the name and nothing more; updateIfDirty makes the switch. Several system font settings
// in a row thus cost one rebuild, and a font atlas installed before then cancels the switch by
// clearing the flag.
void Label::setSystemFontName(const std::string& systemFont)
{
    if (systemFont == _systemFont)
        return;
    _systemFont = systemFont;
    _systemFontDirty = true;
}

void Label::setSystemFontSize(float fontSize)
{
    if (fontSize == _systemFontSize)
        return;
    _systemFontSize = fontSize;
    _systemFontDirty = true;
}

void Label::setSystemFontRenderScale(float renderScale)
{
    // The text sprite is shown at 1 / render scale.
    if (!(renderScale > 0.0f) || std::isinf(renderScale)) {
        log("Label::setSystemFontRenderScale: refusing render scale %g; keeping %g", static_cast<double>(renderScale),
            static_cast<double>(_systemFontRenderScale));
        return;
    }
    if (renderScale == _systemFontRenderScale)
        return;
    _systemFontRenderScale = renderScale;
    _systemFontDirty = true;
}

// Gives up the font atlas so that updateContent draws the text as one sprite. The page batches go
// first, as they show textures of that atlas.
void Label::applySystemFontChange()
{
    if (_fontAtlas) {
        dropPageBatches();
        FontAtlasCache::releaseFontAtlas(_fontAtlas);
        _fontAtlas = nullptr;
    }
    _contentDirty = true;
    _systemFontDirty = false;
}

// Text that is not valid UTF-8 is refused and the old text stays. Decoding into a local string
// means a failure leaves both stored strings matching each other.
void Label::setString(const std::string& text)
{
    if (text == _originalUTF8String)
        return;
    std::u16string utf16;
    if (!StringUtils::UTF8ToUTF16(text, utf16)) {
        log("Label::setString: refusing text that is not valid UTF-8 (%zu bytes); keeping '%s'", text.size(),
            _originalUTF8String.c_str());
        return;
    }
    _originalUTF8String = text;
    _currentUTF16String = std::move(utf16);
    _contentDirty = true;
}

// Also overwrites the maximum line width, so a width of 0 removes the wrapping limit as well as
// the fixed width.
void Label::setDimensions(unsigned int width, unsigned int height)
{
    if (width == _labelWidth && height == _labelHeight)
        return;
    _labelWidth = width;
    _labelHeight = height;
    _labelDimensions = Size(static_cast<float>(width), static_cast<float>(height));
    _maxLineWidth = width;
    _contentDirty = true;
}

void Label::setMaxLineWidth(unsigned int maxLineWidth)
{
    // A label with a width of its own wraps at it.
    if (_labelWidth != 0 || maxLineWidth == _maxLineWidth)
        return;
    _maxLineWidth = maxLineWidth;
    _contentDirty = true;
}

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    if (hAlignment == _hAlignment && vAlignment == _vAlignment)
        return;
    _hAlignment = hAlignment;
    _vAlignment = vAlignment;
    _contentDirty = true;
}

int Label::getCommonLineHeight() const
{
    return _textSprite ? 0 : static_cast<int>(_commonLineHeight);
}

void Label::computeStringNumLines()
{
    if (_currentUTF16String.empty()) {
        _currNumLines = 0;
        return;
    }
    // A trailing newline opens no line of its own.
    _currNumLines =
        1 + static_cast<int>(std::count(_currentUTF16String.begin(), _currentUTF16String.end() - 1, u'\n'));
}

// Old kernings are dropped first, so that a label without a font, or a font that returns none,
// ends with a count of 0 and not with values for an earlier text.
void Label::computeHorizontalKernings(const std::u16string& text)
{
    _horizontalKernings.reset();
    _horizontalKerningsCount = 0;
    if (Font* font = _fontAtlas ? _fontAtlas->getFont() : nullptr) {
        int count = 0;
        _horizontalKernings = font->getHorizontalKerningForTextUTF16(text, count);
        _horizontalKerningsCount = _horizontalKernings ? count : 0;
    }
}

// Indices beyond the kerning array give 0, so callers need not know whether the font supplied any.
int Label::kerningAt(size_t index) const
{
    return index < static_cast<size_t>(_horizontalKerningsCount) ? _horizontalKernings[index] : 0;
}

// Rebuilds what the label shows from its stored settings, as quads with a font atlas and as a text
// sprite without one. It clears _contentDirty at the end.
void Label::updateContent()
{
    // Decodes the UTF-8 original again, so that each rebuild starts from the text as it was set,
    // whatever the working copy holds by now.
    std::u16string utf16;
    if (StringUtils::UTF8ToUTF16(_originalUTF8String, utf16))
        _currentUTF16String = std::move(utf16);
    computeStringNumLines();
    if (_fontAtlas)
        computeHorizontalKernings(_currentUTF16String);

    if (_textSprite) {
        Node::removeChild(_textSprite, true);
        _textSprite = nullptr;
        // The shadow sprite uses the old text sprite's texture, so it has to go with it.
        // drawTextSprite makes another when it is needed.
        if (_shadowNode) {
            Node::removeChild(_shadowNode, true);
            _shadowNode = nullptr;
        }
    }

    if (_fontAtlas) {
        alignText();
    } else {
        // In compatible mode the definition given to setFontDefinition is used as it stands.
        // Otherwise it is filled in here from the label's own settings.
        if (!_compatibleMode) {
            const float scale = _systemFontRenderScale;
            _fontDefinition.fontName = _systemFont;
            // The text is drawn larger by the render scale and shown smaller by the same factor.
            // The product is cut to whole units: size 12.5 gives 25 at scale 2 but 12 at scale 1.
            _fontDefinition.fontSize = static_cast<int>(_systemFontSize * scale);
            _fontDefinition.alignment = _hAlignment;
            _fontDefinition.vertAlignment = _vAlignment;
            // A label without a width of its own still wraps at its maximum line width; if both
            // are 0, the width passed on is 0.
            const unsigned int width = _labelWidth != 0 ? _labelWidth : _maxLineWidth;
            _fontDefinition.dimensions =
                Size(static_cast<float>(width) * scale, static_cast<float>(_labelHeight) * scale);
            _fontDefinition.fontFillColor = Color3B(_textColor);
            // The label draws its own shadow sprite.
            _fontDefinition.shadowEnabled = false;
            if (_currLabelEffect == LabelEffect::OUTLINE && _outlineSize > 0) {
                _fontDefinition.strokeEnabled = true;
                _fontDefinition.strokeSize = static_cast<float>(_outlineSize);
                _fontDefinition.strokeColor = Color3B(_effectColor);
            } else {
                _fontDefinition.strokeEnabled = false;
            }
        }
        createSpriteWithFontDefinition();
    }
    _contentDirty = false;
}

void Label::createSpriteWithFontDefinition()
{
    _currentLabelType = LabelType::STRING_TEXTURE;

    // Empty text, or a font the platform cannot draw, leaves an empty
    // texture: the sprite then shows nothing and the label has no size.
    auto* texture = new Texture2D();
    texture->initWithString(_originalUTF8String.c_str(), _fontDefinition);
    _textSprite = Sprite::createWithTexture(texture);
    // The sprite holds its own reference to the texture, so this gives up just the one that came
    // with new.
    texture->release();
    if (!_textSprite) {
        setContentSize(Size::ZERO);
        return;
    }
    // At render scale 2, a texture 200 wide is shown at half scale and the label reports a width
    // of 100.
    _textSprite->setScale(1.0f / _systemFontRenderScale);
    _textSprite->setAnchorPoint(Vec2::ZERO);
    setContentSize(_textSprite->getContentSize() / _systemFontRenderScale);
    if (_blendFuncDirty)
        _textSprite->setBlendFunc(_blendFunc);
    // Tag -1 marks it as no letter: letter sprites carry their index, from 0 up, as their tag.
    Node::addChild(_textSprite, 0, -1);
    // The sprite is new and has not seen the label's colour or opacity yet, so both are handed on
    // now.
    _textSprite->updateDisplayedColor(_displayedColor);
    _textSprite->updateDisplayedOpacity(_displayedOpacity);
    applyOpacityModifyRGB(_textSprite);
}

void Label::applyOpacityModifyRGB(Sprite* sprite) const
{
    // The platform's text bitmaps are premultiplied: a sprite that did not
    // premultiply its colour would stay visible, added on top, as it fades.
    const Texture2D* texture = sprite->getTexture();
    sprite->setOpacityModifyRGB(_isOpacityModifyRGB || (texture && texture->hasPremultipliedAlpha()));
}

// Starts at 1 because entry 0 is the label itself, which must stay in the list and cannot be its
// own child.
void Label::dropPageBatches()
{
    for (size_t page = 1; page < _batchNodes.size(); ++page)
        Node::removeChild(_batchNodes[page], true);
    _batchNodes.resize(1);
}

// Null for a page without a batch, which can happen when alignText could not create one. Callers
// skip such letters.
SpriteBatchNode* Label::pageBatchNode(int page) const
{
    return page >= 0 && static_cast<size_t>(page) < _batchNodes.size() ? _batchNodes[page] : nullptr;
}

// Lays out the current text with the font atlas: clear the quads, make glyphs and page batches
// ready, let the formatter place the letters, update letter sprites handed out before, then build
// and colour the quads. The order matters, as each step reads what the one before it left.
void Label::alignText()
{
    if (!_fontAtlas || _currentUTF16String.empty())
        return;

    // updateQuads appends to what the atlases hold, so quads left here would be drawn along with
    // the new ones.
    for (SpriteBatchNode* batch : _batchNodes)
        batch->getTextureAtlas()->removeAllQuads();
    // Runs before the pages are counted, since preparing new characters can open further pages.
    _fontAtlas->prepareLetterDefinitions(_currentUTF16String);

    // Pages the atlas opened since the last layout get batches of their own.
    ssize_t lastPage = -1;
    for (const auto& [page, texture] : _fontAtlas->getTextures())
        lastPage = std::max(lastPage, page);
    for (auto page = static_cast<ssize_t>(_batchNodes.size()); page <= lastPage; ++page) {
        Texture2D* texture = _fontAtlas->getTexture(static_cast<int>(page));
        SpriteBatchNode* batch = texture ? SpriteBatchNode::createWithTexture(texture) : nullptr;
        if (!batch) {
            log("Label::alignText: no batch for page %zd of the font; its letters are not drawn", page);
            // Stops instead of skipping to the next page: a batch's position in _batchNodes is its
            // page number, and a gap would shift later pages onto the wrong texture.
            break;
        }
        batch->setAnchorPoint(Vec2(0.0f, 1.0f));
        batch->setPosition(Vec2::ZERO);
        Node::addChild(batch, 0, -1);
        _batchNodes.push_back(batch);
    }

    LabelTextFormatter::createStringSprites(this);
    // The first pass lays the text out unwrapped to learn its width. With a limit of 200 and a
    // width of 260, multilineText is asked to break the lines, and if it does, the letters are
    // placed again.
    if (_maxLineWidth > 0 && _contentSize.width > static_cast<float>(_maxLineWidth) &&
        LabelTextFormatter::multilineText(this))
        LabelTextFormatter::createStringSprites(this);
    // Left-aligned text without a fixed width needs no shifting, nor does a single line, since the
    // label is then as wide as that line.
    if (_labelWidth > 0 || (_currNumLines > 1 && _hAlignment != TextHAlignment::LEFT))
        LabelTextFormatter::alignText(this);

    // Letter sprites handed out before follow the new text; those the text
    // no longer reaches go.
    const auto length = static_cast<int>(_currentUTF16String.length());
    // A copy, because removing a child in the loop changes _children.
    const std::vector<Node*> children = _children;
    for (Node* child : children) {
        const int tag = child->getTag();
        auto* letterSprite = dynamic_cast<Sprite*>(child);
        if (tag >= length) {
            // Its quad went with the others above: only the sprite is left.
            if (letterSprite) {
                _descendants.erase(std::remove(_descendants.begin(), _descendants.end(), letterSprite),
                                   _descendants.end());
                letterSprite->setBatchNode(nullptr);
            }
            Node::removeChild(child, true);
            continue;
        }
        // Page batches have tag -1 and stay untouched. The size check guards against a letter with
        // no recorded entry.
        if (tag < 0 || !letterSprite || static_cast<size_t>(tag) >= _lettersInfo.size())
            continue;
        const FontLetterDefinition& def = _lettersInfo[tag].def;
        letterSprite->setTexture(_fontAtlas->getTexture(def.textureID));
        letterSprite->setTextureRect(Rect(def.U, def.V, def.width, def.height));
    }

    updateQuads();
    // Must follow updateQuads: the new quads were copied from the reused letter and don't have the
    // label's colour yet.
    updateColor();
}

// Appends one quad for each drawable letter to the batch of its page, using the reused letter as
// the mould. Expects the quads of the last layout to be gone already.
void Label::updateQuads()
{
    if (!_reusedLetter)
        return;
    for (int index = 0; index < _limitShowCount; ++index) {
        LetterInfo& letter = _lettersInfo[index];
        if (!letter.def.validDefinition)
            continue;
        SpriteBatchNode* batch = pageBatchNode(letter.def.textureID);
        if (!batch)
            continue;
        _reusedRect = Rect(letter.def.U, letter.def.V, letter.def.width, letter.def.height);
        // Texture coordinates are taken against the page the quad goes to.
        _reusedLetter->setBatchNode(batch);
        _reusedLetter->setTextureRect(_reusedRect, false, _reusedRect.size);
        _reusedLetter->setPosition(letter.position);
        const ssize_t atlasIndex = batch->getTextureAtlas()->getTotalQuads();
        // Placeholders get no quad and each page counts for itself, so this differs from the
        // letter's index: if letter 1 is a placeholder, letter 2 on the same page takes quad 1.
        // getLetter needs the number to find the right quad.
        letter.atlasIndex = static_cast<int>(atlasIndex);
        batch->insertQuadFromSprite(_reusedLetter, atlasIndex);
    }
    // Page batches come and go; the reused letter only keeps the label.
    _reusedLetter->setBatchNode(this);
}

// Stores where a letter goes and raises the count of letters to show. The list grows when needed
// but is not shortened here, so entries past _limitShowCount may belong to an earlier, longer
// text.
bool Label::recordLetterInfo(const Vec2& position, const FontLetterDefinition& letterDef, int letterIndex)
{
    if (static_cast<size_t>(letterIndex) >= _lettersInfo.size())
        _lettersInfo.resize(static_cast<size_t>(letterIndex) + 1);
    LetterInfo& letter = _lettersInfo[letterIndex];
    letter.def = letterDef;
    letter.position = position;
    letter.contentSize = Size(letterDef.width, letterDef.height);
    ++_limitShowCount;
    return letterDef.validDefinition;
}

// Keeps the slot of a character that isn't drawn, so that indices in _lettersInfo still match
// those in the text. Marking the definition invalid makes updateQuads and getLetter pass over it.
bool Label::recordPlaceholderInfo(int letterIndex)
{
    if (static_cast<size_t>(letterIndex) >= _lettersInfo.size())
        _lettersInfo.resize(static_cast<size_t>(letterIndex) + 1);
    _lettersInfo[letterIndex].def.validDefinition = false;
    ++_limitShowCount;
    return false;
}

// Hands out a sprite that controls one letter's quad, made on the first request and found again by
// its tag later. Null for text drawn as one sprite, for an index out of range and for a letter
// that has no quad.
Sprite* Label::getLetter(int letterIndex)
{
    // A pending system font change will give up the atlas, so no letter sprite is made from it.
    if (_systemFontDirty || _currentLabelType == LabelType::STRING_TEXTURE)
        return nullptr;
    // The letter's position and quad number are valid only after the rebuild.
    if (_contentDirty)
        updateContent();
    if (_textSprite || letterIndex < 0 || letterIndex >= _limitShowCount)
        return nullptr;
    const LetterInfo& letter = _lettersInfo[letterIndex];
    SpriteBatchNode* batch = pageBatchNode(letter.def.textureID);
    if (!letter.def.validDefinition || !batch)
        return nullptr;
    if (auto* handedOut = dynamic_cast<Sprite*>(batch->getChildByTag(letterIndex)))
        return handedOut;

    const FontLetterDefinition& def = letter.def;
    Sprite* sprite = Sprite::createWithTexture(_fontAtlas->getTexture(def.textureID),
                                               Rect(def.U, def.V, def.width, def.height), false);
    if (!sprite)
        return nullptr;
    sprite->setBatchNode(batch);
    // The recorded position is the glyph's top left corner, while the sprite is placed by its
    // middle. A glyph of 8 x 12 at (10, 40) puts the sprite at (14, 34).
    sprite->setPosition(Vec2(letter.position.x + def.width / 2, letter.position.y - def.height / 2));
    sprite->setOpacity(_realOpacity);
    // The letter's quad is already in the atlas; the sprite takes it over.
    batch->addSpriteWithoutQuad(sprite, letter.atlasIndex, letterIndex);
    return sprite;
}

// Brings the label up to date, works out the transform of a shadow, then draws either the text
// sprite or the quads. Empty text returns before the rebuild, so pending changes stay pending.
void Label::visit(Renderer* renderer, const Mat4& parentTransform, bool parentTransformUpdated)
{
    if (!_visible || _originalUTF8String.empty())
        return;
    // The rebuild can swap between text sprite and quads, so it must come before the choice below.
    updateIfDirty();

    const bool transformUpdated = parentTransformUpdated || _transformUpdated;
    if (_shadowEnabled && _shadowBlurRadius <= 0 && (_shadowDirty || transformUpdated)) {
        // The shadow is the label drawn again, moved by the shadow offset.
        _position.x += _shadowOffset.width;
        _position.y += _shadowOffset.height;
        // The position was changed directly, without a setter, so the cached matrices have to be
        // marked stale by hand. This is done again after moving back, or the label itself would be
        // drawn at the shadow's place.
        _transformDirty = _inverseDirty = true;
        _shadowTransform = transform(parentTransform);
        _position.x -= _shadowOffset.width;
        _position.y -= _shadowOffset.height;
        _transformDirty = _inverseDirty = true;
        _shadowDirty = false;
    }

    const bool dirty = beginVisit(parentTransform, parentTransformUpdated);
    // Pages and text sprites are drawn here, not visited as children.
    if (_textSprite)
        drawTextSprite(renderer, dirty);
    else
        draw(renderer, _modelViewTransform, dirty);
    endVisit();
}

void Label::draw(Renderer* renderer, const Mat4& transform, bool transformUpdated)
{
    // Visibility is tested when the transform changes; in other frames the last answer is used
    // again.
    if (transformUpdated)
        _insideBounds = renderer->checkVisibility(transform, _contentSize);
    if (!_insideBounds)
        return;
    _customCommand.init(_globalZOrder);
    // The renderer runs this after draw has returned, so the matrix is captured by value.
    _customCommand.func = [this, transform, transformUpdated] { onDraw(transform, transformUpdated); };
    renderer->addCommand(&_customCommand);
}

// Issues the GL work when the renderer reaches the label's command: program and colours first,
// then the shadow, then the letters over it.
void Label::onDraw(const Mat4& transform, bool)
{
    // An empty page 0 is no reason to stop when there are further pages, since the letters may all
    // lie on those.
    if (_batchNodes.size() == 1 && (!_textureAtlas || _textureAtlas->getTotalQuads() == 0))
        return;
    GLProgram* program = getGLProgram();
    if (!program)
        return;
    program->use();
    GL::blendFunc(_blendFunc.src, _blendFunc.dst);
    if (_currentLabelType == LabelType::TTF)
        program->setUniformLocationWith4f(_uniformTextColor, _textColorF.r, _textColorF.g, _textColorF.b,
                                          _textColorF.a);
    if (_currLabelEffect == LabelEffect::OUTLINE || _currLabelEffect == LabelEffect::GLOW)
        program->setUniformLocationWith4f(_uniformEffectColor, _effectColorF.r, _effectColorF.g, _effectColorF.b,
                                          _effectColorF.a);
    if (_shadowEnabled && _shadowBlurRadius <= 0)
        drawShadowWithoutBlur();

    // Set after the shadow, which uses the same program with its own matrix. Setting it earlier
    // would draw the letters at the shadow's offset.
    program->setUniformsForBuiltins(transform);
    // Letter sprites handed out bring their quads up to date: those of page
    // 0 are the label's children, the others its page batches'.
    for (Node* child : _children) {
        if (child->getTag() >= 0)
            child->updateTransform();
    }
    for (size_t page = 1; page < _batchNodes.size(); ++page)
        _batchNodes[page]->updateTransform();
    for (SpriteBatchNode* batch : _batchNodes)
        batch->getTextureAtlas()->drawQuads();
}

// Draws the label's quads a first time with the shadow's matrix, colour and opacity, then puts
// colour and opacity back so that the letters follow in their own.
void Label::drawShadowWithoutBlur()
{
    const Color3B realColor = _realColor;
    const GLubyte displayedOpacity = _displayedOpacity;
    // The opacity goes in before the colour, because updateColor writes both into the quads when a
    // colour change reaches it. A shadow alpha of 128 on a label at opacity 200 gives 100.
    _displayedOpacity = scaledOpacity(_shadowOpacity, _displayedOpacity);
    setColor(_shadowColor3B);

    getGLProgram()->setUniformsForBuiltins(_shadowTransform);
    for (Node* child : _children)
        child->updateTransform();
    for (SpriteBatchNode* batch : _batchNodes)
        batch->getTextureAtlas()->drawQuads();

    _displayedOpacity = displayedOpacity;
    setColor(realColor);
}

// Visits the shadow sprite and then the text sprite, so the text covers its shadow. The shadow
// sprite is made here on demand, because each rebuild removes it together with the old text
// sprite.
void Label::drawTextSprite(Renderer* renderer, bool parentTransformUpdated)
{
    // A new text colour needs a new texture.
    if (_fontDefinition.fontFillColor != _textColor)
        updateContent();
    // The rebuild above may end without a sprite.
    if (!_textSprite)
        return;

    if (_shadowEnabled && !_shadowNode) {
        _shadowNode = Sprite::createWithTexture(_textSprite->getTexture());
        if (_shadowNode) {
            if (_blendFuncDirty)
                _shadowNode->setBlendFunc(_blendFunc);
            _shadowNode->setAnchorPoint(Vec2::ZERO);
            _shadowNode->setScale(1.0f / _systemFontRenderScale);
            _shadowNode->setColor(_shadowColor3B);
            applyOpacityModifyRGB(_shadowNode);
            _shadowNode->setOpacity(scaledOpacity(_shadowOpacity, _displayedOpacity));
            _shadowNode->setPosition(Vec2(_shadowOffset.width, _shadowOffset.height));
            Node::addChild(_shadowNode, 0, -1);
        }
    }
    if (_shadowNode)
        _shadowNode->visit(renderer, _modelViewTransform, parentTransformUpdated);
    _textSprite->visit(renderer, _modelViewTransform, parentTransformUpdated);
}

// Stores the shadow's settings for both ways of drawing. Quads pick them up through _shadowDirty
// at the next visit; an existing shadow sprite is changed at once.
void Label::enableShadow(const Color4B& shadowColor, const Size& offset, int)
{
    _shadowEnabled = true;
    _shadowDirty = true;
    _shadowColor3B = Color3B(shadowColor);
    _shadowOpacity = shadowColor.a / 255.0f;
    const float scale = contentScaleFactor();
    // Given in points and scaled to the content: an offset of (2, -2) at a factor of 2 becomes (4,
    // -4).
    _shadowOffset = Size(offset.width * scale, offset.height * scale);
    // Blurred shadows are not drawn: every shadow is sharp.
    _shadowBlurRadius = 0;
    if (_textSprite && _shadowNode) {
        _shadowNode->setColor(_shadowColor3B);
        _shadowNode->setOpacity(scaledOpacity(_shadowOpacity, _displayedOpacity));
        _shadowNode->setPosition(Vec2(_shadowOffset.width, _shadowOffset.height));
    }
}

// The colour is stored even when the size is 0 or less, so such a call changes the colour of an
// outline that a font atlas already contains.
void Label::enableOutline(const Color4B& outlineColor, int outlineSize)
{
    _effectColor = outlineColor;
    _effectColorF = toColor4F(outlineColor);
    if (outlineSize <= 0)
        return;
    _outlineSize = outlineSize;
    // The outline is part of the glyph images, so another size needs another atlas, while another
    // colour is just a uniform.
    if (_currentLabelType == LabelType::TTF && _fontConfig.outlineSize != outlineSize) {
        TTFConfig config = _fontConfig;
        config.outlineSize = outlineSize;
        setTTFConfig(config);
        initProgram();
    }
    _currLabelEffect = LabelEffect::OUTLINE;
    _contentDirty = true;
}

// Ignored unless the label uses a distance field, since the glow shader works from the distances
// around a glyph.
void Label::enableGlow(const Color4B& glowColor)
{
    if (!_useDistanceField)
        return;
    _currLabelEffect = LabelEffect::GLOW;
    _effectColor = glowColor;
    _effectColorF = toColor4F(glowColor);
    initProgram();
}

// Removes outline or glow and turns the shadow off as well, along with its sprite.
void Label::disableEffect()
{
    // Only a TrueType label has an outlined atlas to swap back; any other
    // label just stops drawing its outline.
    if (_currLabelEffect == LabelEffect::OUTLINE && _currentLabelType == LabelType::TTF) {
        TTFConfig config = _fontConfig;
        config.outlineSize = 0;
        setTTFConfig(config);
    }
    _currLabelEffect = LabelEffect::NORMAL;
    initProgram();
    _contentDirty = true;
    _shadowEnabled = false;
    if (_shadowNode) {
        Node::removeChild(_shadowNode, true);
        _shadowNode = nullptr;
    }
}

// Chooses the program for the current effect and glyph format and looks up its colour uniforms.
// Must run again after a change to the effect, _useDistanceField or _useA8Shader. If the program
// cannot be had, the previous one stays with its locations.
void Label::initProgram()
{
    const char* programKey = nullptr;
    bool effectColorUniform = false;
    switch (_currLabelEffect) {
    case LabelEffect::NORMAL:
        programKey = _useDistanceField ? GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL
            : _useA8Shader             ? GLProgram::SHADER_NAME_LABEL_NORMAL
                                       : GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR;
        break;
    case LabelEffect::OUTLINE:
        programKey = GLProgram::SHADER_NAME_LABEL_OUTLINE;
        effectColorUniform = true;
        break;
    case LabelEffect::GLOW:
        // Without a distance field the glow has nothing to draw from.
        if (_useDistanceField) {
            programKey = GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_GLOW;
            effectColorUniform = true;
        }
        break;
    case LabelEffect::SHADOW:
        return;
    }
    if (programKey) {
        GLProgramState* state = GLProgramState::getOrCreateWithGLProgramName(programKey);
        if (!state) {
            log("Label::initProgram: no program \"%s\"", programKey);
            return;
        }
        // Comes before the lookups: uniform locations belong to one program, and getGLProgram has
        // to return the new one. A location of -1 is ignored by GL, so a program without the
        // uniform does no harm.
        setGLProgramState(state);
        _uniformEffectColor = effectColorUniform ? getGLProgram()->getUniformLocation("u_effectColor") : -1;
    }
    const GLProgram* program = getGLProgram();
    _uniformTextColor = program ? program->getUniformLocation("u_textColor") : -1;
}

// No dirty flag is needed: TrueType labels send the colour as a uniform at the next draw, and
// drawTextSprite compares it with the colour of the current texture. Other atlas fonts take their
// colour from the quads.
void Label::setTextColor(const Color4B& color)
{
    _textColor = color;
    _textColorF = toColor4F(color);
}

// Switches to compatible mode, in which updateContent leaves the definition alone; the label's own
// font, alignment and dimensions then don't reach the texture.
void Label::setFontDefinition(const FontDefinition& textDefinition)
{
    _fontDefinition = textDefinition;
    if (textDefinition.shadowEnabled) {
        _fontDefinition.shadowEnabled = false;
        // The label draws the shadow itself, in black, with the definition's opacity as alpha: 0.5
        // becomes 127.
        enableShadow(Color4B(0, 0, 0, scaledOpacity(textDefinition.shadowOpacity, 255)), textDefinition.shadowOffset,
                     static_cast<int>(textDefinition.shadowBlur));
    }
    _compatibleMode = true;
    _contentDirty = true;
}

// Writes the displayed colour into the four corners of each quad on each page. Without a texture
// atlas there are no quads, and the text sprite gets its colour elsewhere.
void Label::updateColor()
{
    if (!_textureAtlas)
        return;
    Color4B color(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);
    // With this flag the colour is multiplied by the opacity beforehand, as premultiplied blending
    // expects: a red of 200 at opacity 128 becomes 100.
    if (_isOpacityModifyRGB) {
        color.r = static_cast<GLubyte>(color.r * _displayedOpacity / 255);
        color.g = static_cast<GLubyte>(color.g * _displayedOpacity / 255);
        color.b = static_cast<GLubyte>(color.b * _displayedOpacity / 255);
    }
    for (SpriteBatchNode* batch : _batchNodes) {
        TextureAtlas* atlas = batch->getTextureAtlas();
        V3F_C4B_T2F_Quad* quads = atlas->getQuads();
        for (ssize_t i = 0; i < atlas->getTotalQuads(); ++i)
            quads[i].bl.colors = quads[i].br.colors = quads[i].tl.colors = quads[i].tr.colors = color;
    }
}

void Label::updateDisplayedColor(const Color3B& parentColor)
{
    // The label's own colour is scaled by its parent's: 200 under a parent value of 128 shows as
    // 100, and a parent value of 255 changes nothing.
    _displayedColor.r = static_cast<GLubyte>(_realColor.r * parentColor.r / 255);
    _displayedColor.g = static_cast<GLubyte>(_realColor.g * parentColor.g / 255);
    _displayedColor.b = static_cast<GLubyte>(_realColor.b * parentColor.b / 255);
    updateColor();
    if (_textSprite)
        _textSprite->updateDisplayedColor(_displayedColor);
    if (_shadowNode)
        _shadowNode->updateDisplayedColor(_displayedColor);
}

void Label::updateDisplayedOpacity(GLubyte parentOpacity)
{
    _displayedOpacity = static_cast<GLubyte>(_realOpacity * parentOpacity / 255);
    updateColor();
    if (_textSprite)
        _textSprite->updateDisplayedOpacity(_displayedOpacity);
    if (_shadowNode)
        _shadowNode->updateDisplayedOpacity(_displayedOpacity);
}

void Label::setOpacity(GLubyte opacity)
{
    Node::setOpacity(opacity);
    // The shadow's opacity is a share of the label's, so it is worked out again from the new
    // value.
    if (_shadowNode)
        _shadowNode->setOpacity(scaledOpacity(_shadowOpacity, _displayedOpacity));
}

void Label::setOpacityModifyRGB(bool isOpacityModifyRGB)
{
    _isOpacityModifyRGB = isOpacityModifyRGB;
    for (Node* child : _children) {
        auto* sprite = dynamic_cast<Sprite*>(child);
        // The null check matters: for a child that is no Sprite the cast gives null, which would
        // equal an unset _textSprite or _shadowNode and be passed on. The two text sprites take
        // the other route because their texture may be premultiplied whatever the flag says.
        if (sprite && (sprite == _textSprite || sprite == _shadowNode))
            applyOpacityModifyRGB(sprite);
        else
            child->setOpacityModifyRGB(isOpacityModifyRGB);
    }
    // The reused letter's quads are coloured by the label, not by it.
    if (_reusedLetter)
        _reusedLetter->setOpacityModifyRGB(true);
}

void Label::setBlendFunc(const BlendFunc& blendFunc)
{
    _blendFunc = blendFunc;
    // Remembered so that text and shadow sprites made by later rebuilds get this blend function
    // too; without it they would keep the one they were created with.
    _blendFuncDirty = true;
    if (_textSprite) {
        _textSprite->setBlendFunc(blendFunc);
        if (_shadowNode)
            _shadowNode->setBlendFunc(blendFunc);
    }
}

} // namespace kiln
