#pragma once
// Progress toward the puzzle a chain turns into: this puzzle, a bar of
// "pieces/total" (committed and previewed) and the next puzzle with a badge
// of how many were made.
#include <string>

#include "Village/VillageInventoryInfoNode.h"

class MWCounter;
namespace kiln {
class Label;
class ProgressTimer;
class Sprite;
} // namespace kiln

class VillageInventoryInfoNode::NextPuzzleCounter : public kiln::Node {
public:
    static NextPuzzleCounter* create(const std::string& thisImageName, const std::string& nextImageName);

    void SetSize(const kiln::Size& size);
    void Refresh(int committed, int preview, int made, int total);

    kiln::Label* GetLabel() const { return mpLabel; }
    kiln::ProgressTimer* GetPreviewBar() const { return mpPreviewBar; }
    kiln::ProgressTimer* GetCommittedBar() const { return mpCommittedBar; }
    MWCounter* GetMadeCounter() const { return mpMadeCounter; }

private:
    NextPuzzleCounter() = default;
    bool initCounter(const std::string& thisImageName, const std::string& nextImageName);

    std::string mThisImageName;
    std::string mNextImageName;
    kiln::Size mSize;
    kiln::Sprite* mpThisImage = nullptr;
    kiln::Sprite* mpNextImage = nullptr;
    kiln::Sprite* mpBar = nullptr;
    kiln::ProgressTimer* mpCommittedBar = nullptr;
    kiln::ProgressTimer* mpPreviewBar = nullptr;
    kiln::Label* mpLabel = nullptr;
    MWCounter* mpMadeCounter = nullptr;
};
