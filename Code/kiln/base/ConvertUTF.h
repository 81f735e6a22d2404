#pragma once
// Conversions between UTF-8, UTF-16 and UTF-32.
//
// Every conversion is strict: a truncated sequence, an ill-formed UTF-8
// sequence (overlong forms, the bytes C0, C1 and F5 to FF, encoded surrogates,
// values above U+10FFFF), an unpaired UTF-16 surrogate or a full output buffer
// stops it with a failure. No replacement character is ever produced.
//
// The pointer-pair routines advance *sourceStart and *targetStart past what
// they converted; when they stop early, *sourceStart points at the first unit
// of the sequence that could not be converted and *targetStart past the last
// unit written.
#include <string>
#include <string_view>

namespace kiln {

using UTF8 = unsigned char;
using UTF16 = char16_t;
using UTF32 = char32_t;

enum class ConversionResult {
    ok,
    sourceExhausted, // the input ends inside a sequence
    targetExhausted, // no room left in the output
    sourceIllegal,   // ill-formed input
};

ConversionResult ConvertUTF8toUTF16(const UTF8** sourceStart, const UTF8* sourceEnd,
                                    UTF16** targetStart, UTF16* targetEnd);
ConversionResult ConvertUTF8toUTF32(const UTF8** sourceStart, const UTF8* sourceEnd,
                                    UTF32** targetStart, UTF32* targetEnd);
ConversionResult ConvertUTF16toUTF8(const UTF16** sourceStart, const UTF16* sourceEnd,
                                    UTF8** targetStart, UTF8* targetEnd);

// Whether the `length` bytes at `source` (1 to 4) form exactly one well-formed
// UTF-8 sequence.
bool isLegalUTF8(const UTF8* source, int length);

// Whether [*source, sourceEnd) is well-formed UTF-8. On failure *source points
// at the start of the first bad or truncated sequence.
bool isLegalUTF8String(const UTF8** source, const UTF8* sourceEnd);

// Converts UTF-8 to units of `wideCharWidth` bytes written at resultPtr:
// width 1 validates and copies the bytes, 2 gives UTF-16, 4 gives UTF-32, any
// other width writes nothing and succeeds. The buffer must hold
// source.size() units of that width, suitably aligned; no terminator is
// written. On success resultPtr points past the last unit written; on failure
// it is unchanged, errorPtr points at the offending input and the answer is
// false.
bool ConvertUTF8toWide(unsigned wideCharWidth, std::string_view source, char*& resultPtr,
                       const UTF8*& errorPtr);

// Converts UTF-16 to UTF-8. A text starting with the byte-swapped byte-order
// mark 0xFFFE is byte-swapped first; a leading 0xFEFF is dropped. On failure
// `out` is cleared and the answer is false.
bool convertUTF16ToUTF8String(std::u16string_view utf16, std::string& out);

} // namespace kiln
