/*
 * Draws a string from a char-map image and keeps the label fitted to its widget. The two setters
 * push text into the label, report its new size to the widget base and raise
 * _labelAtlasRendererAdaptDirty; onSizeChanged raises it too. adaptRenderers finds the flag and
 * refits once, however many changes came before. The setters use the label without a null check,
 * so initRenderer must have run first.
 */
#include "kiln/ui/UITextAtlas.h"

#include <new>

#include "kiln/2d/Label.h"
#include "kiln/base/Log.h"

namespace kiln::ui {

void fitLabelToWidget(Node* label, bool ignoreSize, const Size& widgetSize, const Size& contentSize)
{
    if (ignoreSize) {
        label->setScale(1.0f);
    } else {
        const Size t = label->getContentSize();
        // A zero extent would make the divisions below divide by zero, so scale 1 is used instead.
        if (t.width <= 0 || t.height <= 0) {
            label->setScale(1.0f);
            return;
        }
        // The axes scale separately, so proportions can change: a 100 x 20 label in a 200 x 60
        // widget gets scales 2 and 3.
        label->setScaleX(widgetSize.width / t.width);
        label->setScaleY(widgetSize.height / t.height);
    }
    label->setPosition(Vec2(contentSize.width * 0.5f, contentSize.height * 0.5f));
}

TextAtlas* TextAtlas::create()
{
    return initAndAutorelease(new (std::nothrow) TextAtlas());
}

Ref* TextAtlas::createInstance()
{
    return create();
}

void TextAtlas::initRenderer()
{
    _labelAtlasRenderer = Label::create();
    // fitLabelToWidget positions the label at the middle of the content, which centres it only if
    // the anchor is its own middle.
    _labelAtlasRenderer->setAnchorPoint(Vec2(0.5f, 0.5f));
    addProtectedChild(_labelAtlasRenderer, -1, -1);
}

void TextAtlas::setProperty(const std::string& stringValue, const std::string& charMapFile, int itemWidth,
                            int itemHeight, const std::string& startCharMap)
{
    // The char map divides its image by the cell size.
    if (itemWidth <= 0 || itemHeight <= 0) {
        log("TextAtlas::setProperty: refusing glyph cells of %d x %d for \"%s\"", itemWidth, itemHeight,
            charMapFile.c_str());
        return;
    }
    _stringValue = stringValue;
    _charMapFileName = charMapFile;
    _itemWidth = itemWidth;
    _itemHeight = itemHeight;
    _startCharMap = startCharMap;
    // The first byte is the code of the first cell: "0" gives 48, an empty string 0. The signed
    // cast makes bytes above 127 negative whatever the signedness of plain char.
    const int start = startCharMap.empty() ? 0 : static_cast<int>(static_cast<signed char>(startCharMap[0]));
    _labelAtlasRenderer->setCharMap(_charMapFileName, _itemWidth, _itemHeight, start);
    _labelAtlasRenderer->setString(stringValue);
    updateContentSizeWithTextureSize(_labelAtlasRenderer->getContentSize());
    _labelAtlasRendererAdaptDirty = true;
}

void TextAtlas::setStringValue(const std::string& value)
{
    _stringValue = value;
    _labelAtlasRenderer->setString(value);
    updateContentSizeWithTextureSize(_labelAtlasRenderer->getContentSize());
    _labelAtlasRendererAdaptDirty = true;
}

Node* TextAtlas::getVirtualRenderer()
{
    return _labelAtlasRenderer;
}

const Size& TextAtlas::getVirtualRendererSize() const
{
    return _labelAtlasRenderer->getContentSize();
}

void TextAtlas::onSizeChanged()
{
    Widget::onSizeChanged();
    _labelAtlasRendererAdaptDirty = true;
}

void TextAtlas::adaptRenderers()
{
    if (_labelAtlasRendererAdaptDirty) {
        fitLabelToWidget(_labelAtlasRenderer, _ignoreSize, _size, _contentSize);
        _labelAtlasRendererAdaptDirty = false;
    }
}

void TextAtlas::updateTextureColor()
{
    updateColorToRenderer(_labelAtlasRenderer);
}

void TextAtlas::updateTextureOpacity()
{
    updateOpacityToRenderer(_labelAtlasRenderer);
}

void TextAtlas::updateTextureRGBA()
{
    updateRGBAToRenderer(_labelAtlasRenderer);
}

Widget* TextAtlas::createCloneInstance()
{
    return TextAtlas::create();
}

void TextAtlas::copySpecialProperties(Widget* widget)
{
    auto* model = dynamic_cast<TextAtlas*>(widget);
    if (!model)
        return;
    // A model never given a char map still has 0 x 0 cells, so the call is refused and this widget
    // stays as it was.
    setProperty(model->_stringValue, model->_charMapFileName, model->_itemWidth, model->_itemHeight,
                model->_startCharMap);
}

} // namespace kiln::ui
