#pragma once
// The platform side of an edit box: the native text field it edits in, the
// labels that show the text while the field is hidden, and the view moved
// out of the keyboard's way.
#include <string>

#include "kiln/2d/FontAtlasCache.h"
#include "kiln/math/Color.h"
#include "kiln/math/Geometry.h"

namespace kiln::extension {

class EditBox;
class EditBoxDelegate;

enum class EditBoxInputMode : int {
    ANY = 0,
    EMAIL_ADDRESS = 1,
    NUMBERS = 2,
    PHONE_NUMBER = 3,
    URL = 4,
    DECIMAL = 5,
    SINGLE_LINE = 6,
};

enum class EditBoxInputFlag : int {
    PASSWORD = 0,
    SENSITIVE = 1,
    INITIAL_CAPS_WORD = 2,
    INITIAL_CAPS_SENTENCE = 3,
    INITIAL_CAPS_ALL_CHARACTERS = 4,
};

enum class EditBoxReturnType : int {
    DEFAULT = 0,
    DONE = 1,
    SEND = 2,
    SEARCH = 3,
    GO = 4,
};

class EditBoxImpl {
public:
    explicit EditBoxImpl(EditBox* editBox)
        : _editBox(editBox)
    {
    }
    virtual ~EditBoxImpl() = default;
    EditBoxImpl(const EditBoxImpl&) = delete;
    EditBoxImpl& operator=(const EditBoxImpl&) = delete;

    virtual bool initWithSize(const Size& size, const TTFConfig& fontConfig) = 0;
    virtual void setFont(const char* fontName, int fontSize) = 0;
    virtual void setFontColor(const Color3B& color) = 0;
    virtual void setPlaceholderFont(const char* fontName, int fontSize) = 0;
    virtual void setPlaceholderFontColor(const Color3B& color) = 0;
    virtual void setInputMode(EditBoxInputMode inputMode) = 0;
    virtual void setInputFlag(EditBoxInputFlag inputFlag) = 0;
    virtual void setMaxLength(int maxLength) = 0;
    virtual int getMaxLength() = 0;
    virtual void setReturnType(EditBoxReturnType returnType) = 0;
    virtual bool isEditing() = 0;
    virtual void setText(const char* text) = 0;
    // Valid until the next call.
    virtual const char* getText() = 0;
    virtual void setPlaceHolder(const char* text) = 0;
    virtual void doAnimationWhenKeyboardMove(float duration, float distance) = 0;
    virtual void openKeyboard() = 0;
    virtual void closeKeyboard() = 0;
    virtual void setPosition(const Vec2& position) = 0;
    virtual void setVisible(bool visible) = 0;
    virtual void setContentSize(const Size& size) = 0;
    virtual void setAnchorPoint(const Vec2& anchorPoint) = 0;
    virtual void updatePosition(float /*dt*/) {}
    virtual void visit() = 0;
    virtual void onEnter() = 0;

    EditBoxDelegate* getDelegate() const { return _delegate; }
    void setDelegate(EditBoxDelegate* delegate) { _delegate = delegate; }
    EditBox* getEditBox() const { return _editBox; }

protected:
    EditBoxDelegate* _delegate = nullptr;
    EditBox* _editBox;
};

// The implementation of this platform for the box.
EditBoxImpl* createEditBoxImpl(EditBox* editBox);

} // namespace kiln::extension
