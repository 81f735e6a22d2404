#pragma once
// The engine's text node. A label renders its text in one of four ways:
//
// - TTF, BMFONT, CHARMAP: from a font atlas (TrueType glyph pages, a bitmap
//   font's image, or a grid of equal cells). The label is then a sprite
//   batch node: each letter is one quad in the batch of the atlas page it
//   lives on. The label itself is page 0's batch; further pages get child
//   batch nodes. LabelTextFormatter places the letters.
// - STRING_TEXTURE: the platform renders the whole string into one texture,
//   shown by a child sprite (and a second one for the shadow). The text can
//   be rendered at a multiple of its size (the render scale) and shown
//   scaled down, for a sharper image at the same nominal size.
//
// Setters only mark the label dirty; the letters or the text texture are
// rebuilt the next time the label is drawn or asked for its size or a
// letter.
#include <GLES2/gl2.h>

#include <memory>
#include <string>
#include <vector>

#include "kiln/2d/FontAtlas.h"
#include "kiln/2d/FontAtlasCache.h"
#include "kiln/2d/LabelProtocol.h"
#include "kiln/2d/SpriteBatchNode.h"
#include "kiln/base/FontDefinition.h"
#include "kiln/math/Color.h"
#include "kiln/math/Mat4.h"
#include "kiln/renderer/CustomCommand.h"

namespace kiln {

class Sprite;
class Texture2D;

enum class LabelEffect { NORMAL = 0, OUTLINE = 1, SHADOW = 2, GLOW = 3 };

class Label : public SpriteBatchNode, public LabelProtocol {
public:
    enum class LabelType { TTF = 0, BMFONT = 1, CHARMAP = 2, STRING_TEXTURE = 3 };

    // One laid-out letter.
    struct LetterInfo {
        // Its valid flag says whether the letter is drawn.
        FontLetterDefinition def;
        // Top-left corner of the letter's quad in the label, in points.
        Vec2 position;
        Size contentSize;
        // Its quad in its page's batch.
        int atlasIndex = 0;
    };

    // A system-font label ("Helvetica" 12) without text.
    static Label* create();
    // Never null. The dimensions are whole points: 0 in a dimension leaves
    // the text unbounded that way.
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);
    // Null when the bitmap font cannot be loaded.
    static Label* createWithBMFont(const std::string& bmfontFilePath, const std::string& text,
                                   TextHAlignment alignment = TextHAlignment::LEFT, int maxLineWidth = 0,
                                   const Vec2& imageOffset = Vec2::ZERO);

    ~Label() override;
    Label(const Label&) = delete;
    Label& operator=(const Label&) = delete;

    std::string getDescription() const override;

    // With a distance-field font, the node's scale also carries the font
    // scale; these set and report the scale without it.
    void setScaleX(float scaleX) override;
    float getScaleX() const override;
    void setScaleY(float scaleY) override;
    float getScaleY() const override;
    void setScale(float scale) override;
    using Node::setScale;

    // Rebuilds a dirty label first, so the size is right before any draw.
    const Size& getContentSize() const override;
    const Size& getScaledContentSize() const override;
    Rect getBoundingBox() const override;

    // The label manages its own children: one given from outside is ignored.
    void addChild(Node* child, int localZOrder, int tag) override;
    using Node::addChild;
    void sortAllChildren() override {}

    void draw(Renderer* renderer, const Mat4& transform, bool transformUpdated) override;
    using Node::draw;
    void visit(Renderer* renderer, const Mat4& parentTransform, bool parentTransformUpdated) override;
    using Node::visit;

    void setOpacity(GLubyte opacity) override;
    void updateDisplayedOpacity(GLubyte parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    void setOpacityModifyRGB(bool isOpacityModifyRGB) override;
    bool isOpacityModifyRGB() const override { return _isOpacityModifyRGB; }
    void updateColor() override;

    // Later text and shadow sprites get it too.
    void setBlendFunc(const BlendFunc& blendFunc) override;

    // The font setters return false, leaving an empty system-font label
    // ("Helvetica" 12, render scale 1), when the font cannot be loaded.
    virtual bool setTTFConfig(const TTFConfig& ttfConfig);
    virtual const TTFConfig& getTTFConfig() const { return _fontConfig; }
    virtual bool setBMFontFilePath(const std::string& bmfontFilePath, const Vec2& imageOffset = Vec2::ZERO);
    const std::string& getBMFontFilePath() const { return _bmFontPath; }
    // Image file, cell size in points and the character of the first cell.
    virtual bool setCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap);
    virtual bool setCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);
    // A property list naming the image, cell size and first character.
    virtual bool setCharMap(const std::string& plistFile);

    virtual void setSystemFontName(const std::string& systemFont);
    virtual const std::string& getSystemFontName() const { return _systemFont; }
    virtual void setSystemFontSize(float fontSize);
    virtual float getSystemFontSize() const { return _systemFontSize; }
    // Renders system-font text at this multiple of its size and shows it
    // scaled down by as much. Must be positive.
    virtual void setSystemFontRenderScale(float renderScale);
    virtual float getSystemFontRenderScale() const { return _systemFontRenderScale; }

    // Text that is not valid UTF-8 is refused with a log line.
    void setString(const std::string& text) override;
    const std::string& getString() const override { return _originalUTF8String; }

    // The blur radius is not supported: shadows are sharp.
    virtual void enableShadow(const Color4B& shadowColor = Color4B::BLACK, const Size& offset = Size(2, -2),
                              int blurRadius = 0);
    // TrueType labels get an outlined atlas, system-font labels a stroke.
    virtual void enableOutline(const Color4B& outlineColor, int outlineSize);
    // Distance-field TrueType labels only.
    virtual void enableGlow(const Color4B& glowColor);
    virtual void disableEffect();

    // Rebuilds the letters or the text texture now.
    virtual void updateContent();

    // TrueType and system-font labels draw their glyphs in this colour.
    virtual void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return _textColor; }

    // A sprite standing for one letter of an atlas label, to move or animate
    // it alone; the same sprite for the same index until the text no longer
    // reaches it. Null for system-font labels and letters not drawn.
    virtual Sprite* getLetter(int letterIndex);

    // Hands the text to the platform as given from now on (its own shadow
    // is drawn by the label).
    virtual void setFontDefinition(const FontDefinition& textDefinition);
    const FontDefinition& getFontDefinition() const { return _fontDefinition; }

    // Takes over one reference of the atlas.
    virtual void setFontAtlas(FontAtlas* atlas, bool distanceFieldEnabled = false, bool useA8Shader = false);
    FontAtlas* getFontAtlas() const { return _fontAtlas; }

    // Lays the atlas letters out again.
    virtual void alignText();
    // Picks the shader program for the current effect.
    virtual void initProgram();

    // The text wraps inside the width; both are whole points, 0 for none.
    void setDimensions(unsigned int width, unsigned int height);
    const Size& getDimensions() const { return _labelDimensions; }
    // Wrapping width for labels without a width of their own; 0 for none.
    void setMaxLineWidth(unsigned int maxLineWidth);
    unsigned int getMaxLineWidth() const { return _maxLineWidth; }
    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    void setAlignment(TextHAlignment hAlignment) { setAlignment(hAlignment, _vAlignment); }
    TextHAlignment getTextAlignment() const { return _hAlignment; }
    TextVAlignment getVerticalAlignment() const { return _vAlignment; }

    int getCommonLineHeight() const;
    int getStringLength() const { return static_cast<int>(_currentUTF16String.length()); }
    int getStringNumLines() const { return _currNumLines; }
    LabelType getLabelType() const { return _currentLabelType; }
    LabelEffect getLabelEffectType() const { return _currLabelEffect; }
    bool isShadowEnabled() const { return _shadowEnabled; }
    const Size& getShadowOffset() const { return _shadowOffset; }
    int getShadowBlurRadius() const { return _shadowBlurRadius; }
    float getFontScale() const { return _fontScale; }
    int getOutlineSize() const { return _outlineSize; }
    const Color4B& getEffectColor() const { return _effectColor; }

    // TrueType labels only: cut the empty rows above the first line's
    // tallest glyph and below the last line's lowest one.
    void setClipMarginEnabled(bool clipEnabled) { _clipEnabled = clipEnabled; }
    bool isClipMarginEnabled() const { return _clipEnabled; }

protected:
    friend class LabelTextFormatter;

    explicit Label(TextHAlignment hAlignment = TextHAlignment::LEFT, TextVAlignment vAlignment = TextVAlignment::TOP,
                   bool useDistanceField = false, bool useA8Shader = false);

    // Back to an empty system-font label.
    void reset();
    void computeStringNumLines();
    void computeHorizontalKernings(const std::u16string& text);
    // Writes one quad per drawn letter into its page's batch.
    void updateQuads();
    // True when the letter is drawn.
    bool recordLetterInfo(const Vec2& position, const FontLetterDefinition& letterDef, int letterIndex);
    // A record for a character that takes a place but is not drawn.
    bool recordPlaceholderInfo(int letterIndex);
    void applySystemFontChange();
    void onDraw(const Mat4& transform, bool transformUpdated);

    void createSpriteWithFontDefinition();
    void drawTextSprite(Renderer* renderer, bool parentTransformUpdated);
    void drawShadowWithoutBlur();
    // The rebuilds a size query or a letter query triggers.
    void updateIfDirty();
    // Text and shadow sprites show a premultiplied texture: they must
    // premultiply their colour whatever the label's own flag says.
    void applyOpacityModifyRGB(Sprite* sprite) const;
    SpriteBatchNode* pageBatchNode(int page) const;
    // Leaves the label as the only batch: pages 1 and up belong to one atlas.
    void dropPageBatches();
    // Installs an atlas the cache gave for a bitmap-font or char-map font;
    // without one the label is reset and the answer is false.
    bool installAtlas(FontAtlas* atlas, LabelType type);
    // The kerning of the unit at index (0 without kernings).
    int kerningAt(size_t index) const;

    std::string _bmFontPath;
    bool _isOpacityModifyRGB = false;
    bool _contentDirty = false;
    bool _systemFontDirty = false;
    std::string _systemFont;
    float _systemFontSize = 12.0f;
    float _systemFontRenderScale = 1.0f;
    LabelType _currentLabelType = LabelType::STRING_TEXTURE;

    // One per atlas page; the first is always the label itself, the others
    // are its children.
    std::vector<SpriteBatchNode*> _batchNodes;
    FontAtlas* _fontAtlas = nullptr; // one reference, from the atlas cache
    std::vector<LetterInfo> _lettersInfo;
    TTFConfig _fontConfig;
    Sprite* _textSprite = nullptr; // a child
    FontDefinition _fontDefinition;
    bool _compatibleMode = false;

    // Writes every letter's quad; on page 0, retained.
    Sprite* _reusedLetter = nullptr;
    Rect _reusedRect;
    int _limitShowCount = 0;

    float _commonLineHeight = 0.0f;
    bool _lineBreakWithoutSpaces = false;
    // One entry per UTF-16 unit of the text they were computed for.
    std::unique_ptr<int[]> _horizontalKernings;
    int _horizontalKerningsCount = 0;

    unsigned int _maxLineWidth = 0;
    Size _labelDimensions;
    unsigned int _labelWidth = 0;
    unsigned int _labelHeight = 0;
    TextHAlignment _hAlignment;
    TextVAlignment _vAlignment;

    int _currNumLines = -1;
    std::u16string _currentUTF16String;
    std::string _originalUTF8String;

    float _fontScale = 1.0f;
    bool _useDistanceField;
    bool _useA8Shader;

    LabelEffect _currLabelEffect = LabelEffect::NORMAL;
    Color4B _effectColor;
    Color4F _effectColorF{0.0f, 0.0f, 0.0f, 1.0f};
    GLint _uniformEffectColor = -1;
    GLint _uniformTextColor = -1;
    CustomCommand _customCommand;

    bool _shadowDirty = false;
    bool _shadowEnabled = false;
    Size _shadowOffset;
    int _shadowBlurRadius = 0;
    Mat4 _shadowTransform;
    Color3B _shadowColor3B;
    float _shadowOpacity = 0.0f;
    Sprite* _shadowNode = nullptr; // a child

    int _outlineSize = 0;

    Color4B _textColor = Color4B::WHITE;
    Color4F _textColorF = Color4F::WHITE;
    bool _clipEnabled = false;
    bool _blendFuncDirty = false;
    // The last visibility test's answer.
    bool _insideBounds = true;
};

} // namespace kiln
