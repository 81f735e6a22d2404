#pragma once
// Device queries: the screen's density, the accelerometer, and system-font
// text drawn into an RGBA bitmap for system-font labels.
#include <cstdint>
#include <string>

#include "kiln/base/Data.h"
#include "kiln/base/FontDefinition.h"

namespace kiln {

class Device {
public:
    // High four bits vertical (1 top, 2 bottom, 3 centre), low four bits
    // horizontal (1 left, 2 right, 3 centre).
    enum class TextAlign : uint8_t {
        CENTER = 0x33,
        TOP = 0x13,
        TOP_RIGHT = 0x12,
        RIGHT = 0x32,
        BOTTOM_RIGHT = 0x22,
        BOTTOM = 0x23,
        BOTTOM_LEFT = 0x21,
        LEFT = 0x31,
        TOP_LEFT = 0x11,
    };

    // Screen scale x the density of the device kind (132 pad, 163 phone, 160
    // anything else), read once from MARLWICK_DEVICE ("pad", "phone" or unset
    // for a phone, any other value another kind) and MARLWICK_SCREEN_SCALE
    // (default 2, a retina screen), and kept for the process.
    static int getDPI();
    // The rule getDPI applies; idiom 0 is a phone, 1 a pad.
    static int dpiFor(float scale, int idiom);

    static void setAccelerometerEnabled(bool enabled);
    static void setAccelerometerInterval(float seconds);

    // Draws text in the definition's font (a system font when it is missing),
    // wrapped by word inside the definition's dimensions (0 = unbounded),
    // aligned by align, with the stroke when enabled (the shadow is the
    // label's business). Gives premultiplied RGBA bytes, width x height x 4,
    // and sets width, height and hasPremultipliedAlpha. A null text, no usable
    // font or ill-formed UTF-8 give an empty Data and leave the outputs alone.
    // The font file fontconfig gives for a font name as text is drawn with it
    // (the system's sans-serif when it has no such face), empty when none.
    static std::string getFontFilePath(const std::string& fontName);

    static Data getTextureDataForText(const char* text, const FontDefinition& definition, TextAlign align,
                                      int& width, int& height, bool& hasPremultipliedAlpha);
};

} // namespace kiln
