#include "kiln/2d/LabelTextFormatter.h"

#include <algorithm>
#include <vector>

#include "kiln/2d/FontAtlas.h"
#include "kiln/2d/Label.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/base/StringUtils.h"

namespace kiln {

namespace {

void append(std::vector<char16_t>& text, const std::vector<char16_t>& word)
{
    text.insert(text.end(), word.begin(), word.end());
}

} // namespace

bool LabelTextFormatter::createStringSprites(Label* label)
{
    label->_limitShowCount = 0;
    const std::u16string& text = label->_currentUTF16String;
    if (text.empty() || !label->_fontAtlas)
        return false;

    const float scale = Director::getInstance()->getContentScaleFactor();
    const float lineHeight = label->_commonLineHeight;
    auto totalHeight = static_cast<unsigned int>(lineHeight * static_cast<float>(std::max(label->_currNumLines, 0)));

    // The top of the current line, in pixels above the label's bottom.
    int lineTop = static_cast<int>(totalHeight);
    if (label->_labelHeight != 0) {
        const float box = static_cast<float>(label->_labelHeight) * scale;
        // Only whole lines fit in the box.
        if (static_cast<float>(totalHeight) > box)
            totalHeight = static_cast<unsigned int>(lineHeight * static_cast<float>(static_cast<int>(box / lineHeight)));
        switch (label->_vAlignment) {
        case TextVAlignment::TOP:
            lineTop = static_cast<int>(box);
            break;
        case TextVAlignment::CENTER:
            lineTop = static_cast<int>((box + static_cast<float>(totalHeight)) * 0.5f);
            break;
        case TextVAlignment::BOTTOM:
            lineTop = static_cast<int>(totalHeight);
            break;
        }
    }

    // The clip margin trims the empty rows above the first line's tallest
    // glyph and below the last line's lowest one.
    const bool clip = label->_clipEnabled && label->_currentLabelType == Label::LabelType::TTF;
    int penX = 0;
    int longestLine = 0;
    int lineIndex = 0;
    bool lineStart = true;
    float clipTop = 0.0f;
    int clipBottom = 0;

    FontLetterDefinition def;
    for (size_t i = 0; i < text.length(); ++i) {
        const char16_t unit = text[i];
        if (!label->_fontAtlas->getLetterDefinitionForChar(unit, def)) {
            def.offsetX = -1.0f;
            def.offsetY = -1.0f;
            def.xAdvance = -1;
        }
        const auto index = static_cast<int>(i);

        if (unit == u'\n') {
            label->recordPlaceholderInfo(index);
            lineTop = static_cast<int>(static_cast<float>(lineTop) - lineHeight);
            // The next line would not fit: the rest of the text is not placed.
            if (static_cast<float>(lineTop) < lineHeight)
                break;
            penX = 0;
            ++lineIndex;
            lineStart = true;
            continue;
        }

        if (clip && def.height > 0.0f) {
            if (lineStart) {
                clipBottom = def.clipBottom;
                if (lineIndex == 0)
                    clipTop = def.offsetY;
            } else {
                clipBottom = std::min(clipBottom, def.clipBottom);
                if (lineIndex == 0)
                    clipTop = std::min(clipTop, def.offsetY);
            }
            lineStart = false;
        }

        const int kerning = label->kerningAt(i);
        const Vec2 position((def.offsetX + static_cast<float>(penX + kerning)) / scale,
                            (static_cast<float>(lineTop) - def.offsetY) / scale);
        if (label->recordLetterInfo(position, def, index)) {
            penX += def.xAdvance + kerning;
            longestLine = std::max(longestLine, penX);
        } else {
            log("WARNING: can't find letter definition in font file for letter: %c", static_cast<int>(unit));
        }
    }

    // The last glyph's image may reach past its advance.
    float width = static_cast<float>(longestLine);
    const float lastWidth = def.width * scale;
    if (static_cast<float>(def.xAdvance) < lastWidth)
        width = static_cast<float>(longestLine - def.xAdvance) + lastWidth;
    float height =
        label->_labelHeight != 0 ? static_cast<float>(label->_labelHeight) * scale : static_cast<float>(totalHeight);

    if (clip) {
        height -= scale * static_cast<float>(static_cast<int>((clipTop + static_cast<float>(clipBottom)) / scale));
        for (int k = 0; k < label->_limitShowCount; ++k)
            label->_lettersInfo[k].position.y -= clipTop / scale;
    }
    label->setContentSize(Size(width / scale, height / scale));
    return true;
}

bool LabelTextFormatter::multilineText(Label* label)
{
    const int letterCount = label->_limitShowCount;
    const std::u16string& text = label->_currentUTF16String;
    const std::vector<Label::LetterInfo>& letters = label->_lettersInfo;

    std::vector<char16_t> committed;
    committed.reserve(static_cast<size_t>(letterCount));
    std::vector<char16_t> word;
    word.reserve(25);
    float startOfWord = -1.0f;
    float startOfLine = -1.0f;
    bool wordStarted = false;
    bool lineStarted = false;
    const float scaleX = label->getScaleX();
    const auto lineWidth = static_cast<float>(label->_maxLineWidth);
    const bool breakAnywhere = label->_lineBreakWithoutSpaces;

    const auto endLine = [&] {
        StringUtils::trimUTF16Vector(word);
        word.push_back(u'\n');
        append(committed, word);
        word.clear();
        wordStarted = lineStarted = false;
        startOfWord = startOfLine = -1.0f;
    };
    // Whether anything but a line break is on the current line yet.
    const auto lineHasContent = [&] { return !word.empty() || (!committed.empty() && committed.back() != u'\n'); };

    int taken = 0;
    int skipped = 0;
    while (taken + skipped < letterCount) {
        // Letters not drawn are dropped from the text, except line breaks.
        while (taken + skipped < letterCount && !letters[taken + skipped].def.validDefinition) {
            if (text[taken + skipped] == u'\n')
                endLine();
            ++skipped;
        }
        const int index = taken + skipped;
        if (index >= letterCount)
            break;

        const char16_t unit = text[index];
        const Label::LetterInfo& letter = letters[index];
        if (!wordStarted)
            startOfWord = scaleX * letter.position.x;
        if (!lineStarted)
            startOfLine = startOfWord;

        if (StringUtils::isUnicodeSpace(unit)) {
            word.push_back(unit);
            append(committed, word);
            word.clear();
            wordStarted = false;
            startOfWord = -1.0f;
            lineStarted = true;
            ++taken;
            continue;
        }

        // A word of Latin letters after ideographs starts a word of its own.
        if (!word.empty() && StringUtils::isCJKUnicode(word.back()) && !StringUtils::isCJKUnicode(unit)) {
            append(committed, word);
            word.clear();
            word.push_back(unit);
            wordStarted = false;
            startOfWord = -1.0f;
            lineStarted = true;
            ++taken;
            continue;
        }

        if (scaleX * (letter.position.x + letter.contentSize.width) - startOfLine > lineWidth) {
            if (breakAnywhere || StringUtils::isCJKUnicode(unit)) {
                // Break before this unit and take it again on the new line;
                // a unit wider than a whole line stays alone on its line.
                if (lineHasContent()) {
                    endLine();
                    continue;
                }
            } else {
                // The word moves to a new line; one longer than a line
                // stays alone on its line and overflows.
                word.push_back(unit);
                if (StringUtils::getIndexOfLastNotChar16(committed, u' ') != -1)
                    StringUtils::trimUTF16Vector(committed);
                else
                    committed.clear();
                if (!committed.empty())
                    committed.push_back(u'\n');
                startOfLine = -1.0f;
                lineStarted = false;
                wordStarted = true;
                ++taken;
                continue;
            }
        }

        word.push_back(unit);
        wordStarted = lineStarted = true;
        ++taken;
    }
    append(committed, word);

    label->_currentUTF16String.assign(committed.begin(), committed.end());
    label->computeStringNumLines();
    label->computeHorizontalKernings(label->_currentUTF16String);
    return true;
}

bool LabelTextFormatter::alignText(Label* label)
{
    const Size& contentSize = label->Node::getContentSize();
    if (static_cast<float>(label->_labelWidth) > contentSize.width)
        label->setContentSize(Size(static_cast<float>(label->_labelWidth), contentSize.height));
    const float contentWidth = label->Node::getContentSize().width;

    const std::u16string& text = label->_currentUTF16String;
    std::vector<Label::LetterInfo>& letters = label->_lettersInfo;
    size_t pendingLength = 0;
    int finishedLetters = 0;
    int lineNumber = 0;
    // The position after the last unit ends the last line.
    for (size_t position = 0; position <= text.length(); ++position) {
        if (position < text.length() && text[position] != u'\n') {
            ++pendingLength;
            continue;
        }
        if (pendingLength == 0) {
            ++lineNumber;
            continue;
        }
        // Line breaks have letter records of their own.
        const auto length = static_cast<int>(pendingLength);
        const int lastIndex = finishedLetters + length - 1 + lineNumber;
        if (lastIndex < 0 || static_cast<size_t>(lastIndex) >= letters.size() ||
            !letters[lastIndex].def.validDefinition)
            continue;

        const Label::LetterInfo& last = letters[lastIndex];
        const float lineWidth = last.position.x + last.contentSize.width;
        float shift = 0.0f;
        if (label->_hAlignment == TextHAlignment::RIGHT)
            shift = contentWidth - lineWidth;
        else if (label->_hAlignment == TextHAlignment::CENTER)
            shift = contentWidth * 0.5f - lineWidth * 0.5f;
        if (shift != 0.0f) {
            const auto first = static_cast<size_t>(finishedLetters + lineNumber);
            const size_t end = std::min(first + pendingLength, letters.size());
            for (size_t k = first; k < end; ++k)
                letters[k].position.x += shift;
        }
        finishedLetters += length;
        ++lineNumber;
        pendingLength = 0;
    }
    return true;
}

} // namespace kiln
