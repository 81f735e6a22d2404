#pragma once
// A small bubble over a puzzle or resource: the puzzle, the resource it makes
// and a bar of collected against needed pieces; or a heading and a text.
#include <string>

#include "kiln/2d/Node.h"

class PuzzleDefinition;
namespace kiln {
class Label;
class ProgressTimer;
class Sprite;
} // namespace kiln

class PuzzleToResourceBubble : public kiln::Node {
public:
    static PuzzleToResourceBubble* create(PuzzleDefinition* puzzle);
    static PuzzleToResourceBubble* createWithTexts(const std::string& titleKey, const std::string& textKey);
    // A bubble for a finger at a point of the window: its bottom centre the
    // notification offset above the point, moved inside the window's right
    // edge with its arrow still under the finger; the village's progress
    // towards the next piece shown.
    static PuzzleToResourceBubble* createAtTouch(PuzzleDefinition* puzzle, int progress, const kiln::Vec2& at);

    void SetProgress(int collected);
    void MoveArrow(float dx);

    kiln::ProgressTimer* GetFill() const { return mpFill; }
    kiln::Sprite* GetPointer() const { return mpPointer; }
    kiln::Label* GetCountLabel() const { return mpCountLabel; }

private:
    PuzzleToResourceBubble() = default;
    bool init(PuzzleDefinition* puzzle);
    bool initWithTexts(const std::string& titleKey, const std::string& textKey);

    PuzzleDefinition* mpPuzzle = nullptr;
    kiln::ProgressTimer* mpFill = nullptr;
    kiln::Sprite* mpPointer = nullptr;
    kiln::Label* mpCountLabel = nullptr;
};
