/*
 * Draws a string in a bitmap font and keeps the label fitted to its widget. Text is stored at once
 * but reaches the label only after setFntFile has loaded a font, and from then on directly.
 * Changes of text or size raise a dirty flag, which adaptRenderers answers with one call of the
 * shared fitLabelToWidget.
 */
#include "kiln/ui/UITextBMFont.h"

#include <new>

#include "kiln/2d/Label.h"
#include "kiln/ui/UITextAtlas.h"

namespace kiln::ui {

TextBMFont* TextBMFont::create()
{
    return initAndAutorelease(new (std::nothrow) TextBMFont());
}

Ref* TextBMFont::createInstance()
{
    return create();
}

void TextBMFont::initRenderer()
{
    _labelBMFontRenderer = Label::create();
    addProtectedChild(_labelBMFontRenderer, -1, -1);
}

void TextBMFont::setFntFile(const std::string& fileName)
{
    if (fileName.empty())
        return;
    _fntFileName = fileName;
    _labelBMFontRenderer->setBMFontFilePath(fileName, Vec2::ZERO);
    updateRGBAToRenderer(_labelBMFontRenderer);
    // Must be set before the setText below, which otherwise returns early and leaves waiting text
    // unshown: setText("42") followed by setFntFile shows 42 from here.
    _fntFileHasInit = true;
    setText(_stringValue);
}

void TextBMFont::setText(const std::string& text)
{
    _stringValue = text;
    if (!_fntFileHasInit)
        return;
    _labelBMFontRenderer->setString(text);
    updateContentSizeWithTextureSize(_labelBMFontRenderer->getContentSize());
    _labelBMFontRendererAdaptDirty = true;
}

Node* TextBMFont::getVirtualRenderer()
{
    return _labelBMFontRenderer;
}

const Size& TextBMFont::getVirtualRendererSize() const
{
    return _labelBMFontRenderer->getContentSize();
}

void TextBMFont::onSizeChanged()
{
    Widget::onSizeChanged();
    _labelBMFontRendererAdaptDirty = true;
}

void TextBMFont::adaptRenderers()
{
    if (_labelBMFontRendererAdaptDirty) {
        fitLabelToWidget(_labelBMFontRenderer, _ignoreSize, _size, _contentSize);
        _labelBMFontRendererAdaptDirty = false;
    }
}

void TextBMFont::updateTextureColor()
{
    updateColorToRenderer(_labelBMFontRenderer);
}

void TextBMFont::updateTextureOpacity()
{
    updateOpacityToRenderer(_labelBMFontRenderer);
}

void TextBMFont::updateTextureRGBA()
{
    updateRGBAToRenderer(_labelBMFontRenderer);
}

Widget* TextBMFont::createCloneInstance()
{
    return TextBMFont::create();
}

void TextBMFont::copySpecialProperties(Widget* widget)
{
    auto* model = dynamic_cast<TextBMFont*>(widget);
    if (!model)
        return;
    // This lays out the clone's own old text in the new font, so the model's text has to follow.
    // If the model has no font, the empty name is ignored and setText only stores the text.
    setFntFile(model->_fntFileName);
    setText(model->_stringValue);
}

} // namespace kiln::ui
