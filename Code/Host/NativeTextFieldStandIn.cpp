/*
 * Models a single-line text field in memory, asking a delegate about edits and focus and telling
 * the keyboard object when to show or hide. Typing and deleting both go through replace, which
 * turns a UTF-16 range into a byte range, asks the delegate, edits the text and then reports the
 * change. Focus is held twice, in each field's own flag and in one pointer for the whole process,
 * and the two have to change together.
 */
#include "Host/NativeTextFieldStandIn.h"

#include <algorithm>

namespace host {

namespace {

// Not owned. The destructor clears it, so it does not outlive the field it points to.
NativeTextFieldStandIn* gFirstResponder = nullptr;

// The bytes of the UTF-8 sequence a lead byte starts (1 for anything else,
// so that broken text still moves on).
size_t sequenceLength(unsigned char lead)
{
    // Highest threshold first, since 0xF0 would also pass the tests below it.
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

} // namespace

NativeTextFieldStandIn::NativeTextFieldStandIn(TextInput& keyboard, const PointRect& frame)
    : _keyboard(keyboard)
    , _frame(frame)
{
}

NativeTextFieldStandIn::~NativeTextFieldStandIn()
{
    // The delegate is not asked here, and a field without the keyboard leaves another field's
    // keyboard up.
    if (gFirstResponder == this) {
        gFirstResponder = nullptr;
        _keyboard.hide();
    }
    _inView = false;
}

void NativeTextFieldStandIn::setFont(const std::string& name, float size)
{
    _fontName = name.empty() ? kSystemFontName : name;
    _fontSize = size;
}

void NativeTextFieldStandIn::setOrigin(float x, float y)
{
    _frame.x = x;
    _frame.y = y;
}

void NativeTextFieldStandIn::setSize(float width, float height)
{
    _frame.width = width;
    _frame.height = height;
}

PointRect NativeTextFieldStandIn::textRect() const
{
    return {_frame.x + _textInset, _frame.y + _textInset, _frame.width - 2 * _textInset,
            _frame.height - 2 * _textInset};
}

NativeTextFieldStandIn* NativeTextFieldStandIn::firstResponder()
{
    return gFirstResponder;
}

bool NativeTextFieldStandIn::becomeFirstResponder()
{
    if (_firstResponder)
        return true;
    // Both delegates are asked before any flag changes, so a refusal leaves the old field holding
    // the keyboard.
    if (_delegate && !_delegate->shouldBeginEditing(*this))
        return false;
    // The keyboard passes from the old field to this one without going down.
    if (NativeTextFieldStandIn* previous = gFirstResponder) {
        if (previous->_delegate && !previous->_delegate->shouldEndEditing(*previous))
            return false;
        previous->_firstResponder = false;
    }
    _firstResponder = true;
    gFirstResponder = this;
    _keyboard.show();
    return true;
}

bool NativeTextFieldStandIn::resignFirstResponder()
{
    // A delegate asked whether editing may end may close the field's owner,
    // which resigns the field again: that second call has nothing to do.
    if (!_firstResponder || _resigning)
        return true;
    _resigning = true;
    const bool mayEnd = !_delegate || _delegate->shouldEndEditing(*this);
    _resigning = false;
    if (!mayEnd)
        return false;
    _firstResponder = false;
    if (gFirstResponder == this)
        gFirstResponder = nullptr;
    _keyboard.hide();
    return true;
}

size_t NativeTextFieldStandIn::utf16Length(const std::string& text)
{
    size_t units = 0;
    for (size_t i = 0; i < text.size();) {
        const size_t bytes = sequenceLength(static_cast<unsigned char>(text[i]));
        // Four-byte sequences lie above U+FFFF and need a surrogate pair, hence 2 units.
        units += bytes == 4 ? 2 : 1;
        i += bytes;
    }
    return units;
}

size_t NativeTextFieldStandIn::byteOffset(const std::string& text, size_t utf16Offset)
{
    size_t units = 0;
    size_t i = 0;
    while (i < text.size()) {
        const size_t bytes = sequenceLength(static_cast<unsigned char>(text[i]));
        const size_t width = bytes == 4 ? 2 : 1;
        // For "a", a four-byte character and "b", offset 2 falls inside the pair and gives byte 1,
        // while offset 3 gives byte 5.
        if (units + width > utf16Offset)
            break;
        units += width;
        i += bytes;
    }
    // A sequence cut short at the end of the text can carry i past it.
    return std::min(i, text.size());
}

bool NativeTextFieldStandIn::replace(Range range, const std::string& replacement)
{
    // Whole characters only: a range inside a surrogate pair takes all of it.
    const size_t total = utf16Length(_text);
    const size_t location = std::min(range.location, total);
    const size_t end = std::min(location + range.length, total);
    const size_t from = byteOffset(_text, location);
    size_t to = byteOffset(_text, end);
    // With the same "a", four-byte character, "b" and the range {1, 1}, byteOffset stops at byte
    // 1, short of unit 2, so the end moves on to byte 5 and the delegate is asked about {1, 2}.
    if (utf16Length(_text.substr(0, to)) < end && to < _text.size())
        to += sequenceLength(static_cast<unsigned char>(_text[to]));
    const Range whole{utf16Length(_text.substr(0, from)), utf16Length(_text.substr(from, to - from))};
    if (_delegate && !_delegate->shouldChangeCharacters(*this, whole, replacement))
        return false;
    _text.replace(from, to - from, replacement);
    if (_delegate)
        _delegate->editingChanged(*this);
    return true;
}

bool NativeTextFieldStandIn::type(const std::string& text)
{
    return replace({utf16Length(_text), 0}, text);
}

bool NativeTextFieldStandIn::deleteBackward()
{
    if (_text.empty())
        return false;
    // Back to the start of the last character.
    size_t last = _text.size() - 1;
    // Continuation bytes have the form 10xxxxxx, so this stops at a lead byte, or at 0 in broken
    // text.
    while (last > 0 && (static_cast<unsigned char>(_text[last]) & 0xC0) == 0x80)
        --last;
    const size_t before = utf16Length(_text.substr(0, last));
    return replace({before, utf16Length(_text) - before}, "");
}

void NativeTextFieldStandIn::pressReturn()
{
    // The answer is not used: the text and the focus stay as they are unless the delegate changes
    // them.
    if (_delegate)
        _delegate->shouldReturn(*this);
}

} // namespace host
