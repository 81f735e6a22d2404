/*
 * Keeps an ad's countdown and paints it over the finished game frame as coloured rectangles. start
 * sets the length and the time left, setSecondsLeft moves the time within that length, and
 * drawCover reads both on each call. The rectangles are clears limited by the scissor box, so
 * drawCover switches the scissor test on before the first one and restores the caller's GL state
 * after the last.
 */
#include "Host/AdScreenStandIn.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace host {

namespace {

struct AdScreenColour {
    float r, g, b;
};

constexpr AdScreenColour kBackdrop{0.09f, 0.10f, 0.14f};
constexpr AdScreenColour kPanelFrame{0.36f, 0.41f, 0.51f};
constexpr AdScreenColour kPanel{0.17f, 0.21f, 0.29f};
constexpr AdScreenColour kDigits{0.96f, 0.96f, 0.96f};
constexpr AdScreenColour kGold{0.94f, 0.75f, 0.24f};
constexpr AdScreenColour kTrack{0.11f, 0.14f, 0.20f};

// Seven segments, bit 0 the top one, then clockwise, the middle one last.
constexpr unsigned char kDigitSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
// Bit 3 is clear, so the bottom stroke is left out.
constexpr unsigned char kLetterA = 0x77;
constexpr unsigned char kLetterD = 0x5E; // the small d

// GL's origin is the bottom left, as the rectangles here.
void fillAdRect(int x, int y, int width, int height, const AdScreenColour& colour)
{
    // glScissor rejects negative sizes with an error and would leave the previous box in force, so
    // the clear would fill the wrong area. Callers rely on this for strokes and bars that shrink
    // to nothing.
    if (width <= 0 || height <= 0)
        return;
    glScissor(x, y, width, height);
    glClearColor(colour.r, colour.g, colour.b, 1.0f);
    // glClear obeys the scissor box but ignores the viewport, so without the scissor test this
    // would wipe the whole picture.
    glClear(GL_COLOR_BUFFER_BIT);
}

// One seven-segment figure in the box whose bottom left is (x, y).
void drawAdSegments(unsigned char segments, int x, int y, int width, int height, int stroke,
                    const AdScreenColour& colour)
{
    // An odd height gives its spare pixel to the upper half: 7 splits into 3 below and 4 above,
    // which leaves no gap between the side strokes.
    const int half = height / 2;
    const int across = width - 2 * stroke;
    if (segments & 0x01)
        fillAdRect(x + stroke, y + height - stroke, across, stroke, colour);
    if (segments & 0x02)
        fillAdRect(x + width - stroke, y + half, stroke, height - half, colour);
    if (segments & 0x04)
        fillAdRect(x + width - stroke, y, stroke, half, colour);
    if (segments & 0x08)
        fillAdRect(x + stroke, y, across, stroke, colour);
    if (segments & 0x10)
        fillAdRect(x, y, stroke, half, colour);
    if (segments & 0x20)
        fillAdRect(x, y + half, stroke, height - half, colour);
    if (segments & 0x40)
        fillAdRect(x + stroke, y + half - stroke / 2, across, stroke, colour);
}

} // namespace

void AdScreenStandIn::start(double seconds)
{
    // A negative length becomes 0, which means no countdown.
    _length = std::max(0.0, seconds);
    _left = _length;
}

void AdScreenStandIn::setSecondsLeft(double seconds)
{
    // The last tick usually overshoots below zero; clamping keeps the bar's fraction between 0 and
    // 1. With a length of 0 the time left stays 0.
    _left = std::clamp(seconds, 0.0, _length);
}

int AdScreenStandIn::countdown() const
{
    // With 29.2 seconds left this is 30, with 0.1 it is 1, so a timed ad shows 0 once its time is
    // up.
    return _length > 0.0 ? static_cast<int>(std::ceil(_left)) : 0;
}

void AdScreenStandIn::drawCover(int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    // What the game's renderer expects to find after us.
    const GLboolean scissorWasOn = glIsEnabled(GL_SCISSOR_TEST);
    GLint scissorBox[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, scissorBox);
    GLfloat clearColour[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
    GLboolean colourMask[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, colourMask);

    glEnable(GL_SCISSOR_TEST);
    // A channel masked off by the game would otherwise keep its old values through the clears.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    fillAdRect(0, 0, width, height, kBackdrop);

    const int panelWidth = width * 3 / 5;
    const int panelHeight = height * 3 / 5;
    const int panelX = (width - panelWidth) / 2;
    const int panelY = (height - panelHeight) / 2;
    const int frame = std::max(2, height / 160);
    fillAdRect(panelX, panelY, panelWidth, panelHeight, kPanelFrame);
    fillAdRect(panelX + frame, panelY + frame, panelWidth - 2 * frame, panelHeight - 2 * frame, kPanel);

    // "AD" in the panel's top left corner.
    const int letterHeight = std::max(10, height / 12);
    const int letterWidth = letterHeight * 11 / 20;
    const int letterStroke = std::max(2, letterHeight / 8);
    const int margin = letterHeight / 3;
    // Measured down from the panel's top, as y grows upwards. At a height of 800 the panel spans
    // 160 to 640, the letter is 66 high and the margin 22, so it starts at 552.
    const int letterY = panelY + panelHeight - margin - letterHeight;
    drawAdSegments(kLetterA, panelX + margin, letterY, letterWidth, letterHeight, letterStroke, kGold);
    drawAdSegments(kLetterD, panelX + margin + letterWidth * 3 / 2, letterY, letterWidth, letterHeight, letterStroke,
                   kGold);

    const int shown = countdown();
    // A count above 0 also means _length is above 0, which the bar's division below needs.
    if (shown > 0) {
        const std::string figures = std::to_string(shown);
        const int digitHeight = height * 3 / 10;
        const int digitWidth = digitHeight * 11 / 20;
        const int digitStroke = std::max(3, digitHeight / 9);
        const int gap = digitWidth / 4;
        const int count = static_cast<int>(figures.size());
        // At a height of 800 a digit is 132 wide and the gap 33, so "30" takes 2 * 132 + 33 = 297.
        const int rowWidth = count * digitWidth + (count - 1) * gap;
        const int digitY = panelY + (panelHeight - digitHeight) / 2;
        for (int i = 0; i < count; ++i)
            drawAdSegments(kDigitSegments[figures[static_cast<size_t>(i)] - '0'],
                           (width - rowWidth) / 2 + i * (digitWidth + gap), digitY, digitWidth, digitHeight,
                           digitStroke, kDigits);
        // The bar along the panel's foot empties with the time left.
        const int barX = panelX + margin;
        const int barWidth = panelWidth - 2 * margin;
        const int barHeight = std::max(4, height / 40);
        const int barY = panelY + margin;
        fillAdRect(barX, barY, barWidth, barHeight, kTrack);
        fillAdRect(barX, barY, static_cast<int>(barWidth * (_left / _length)), barHeight, kGold);
    }

    // The box is put back even if the test was off, since the game may enable it later without
    // setting a box.
    glScissor(scissorBox[0], scissorBox[1], scissorBox[2], scissorBox[3]);
    glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
    glColorMask(colourMask[0], colourMask[1], colourMask[2], colourMask[3]);
    if (!scissorWasOn)
        glDisable(GL_SCISSOR_TEST);
}

} // namespace host
