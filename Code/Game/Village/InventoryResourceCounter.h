#pragma once
// One resource's progress in the current move: its bar of pieces toward the
// next unit (committed and previewed), "pieces/per", the resource's icon and
// the quantity badge on its corner.
#include <string>

#include "Village/VillageInventoryInfoNode.h"

class MWCounter;
namespace kiln {
class Label;
class ProgressTimer;
class Sprite;
} // namespace kiln

class VillageInventoryInfoNode::ResourceCounter : public kiln::Node {
public:
    static ResourceCounter* create(const std::string& imageName);

    void SetSize(const kiln::Size& size);
    void Refresh(const ResourceCounterState& state, int piecesPerUnit);
    void PopIcon();

    kiln::Sprite* GetIcon() const { return mpIcon; }
    kiln::Label* GetLabel() const { return mpLabel; }
    kiln::ProgressTimer* GetPreviewBar() const { return mpPreviewBar; }
    kiln::ProgressTimer* GetCommittedBar() const { return mpCommittedBar; }
    MWCounter* GetCounter() const { return mpCounter; }
    float GetIconScale() const;

private:
    ResourceCounter() = default;
    bool initCounter(const std::string& imageName);

    std::string mImageName;
    kiln::Size mSize;
    kiln::Sprite* mpBar = nullptr;
    kiln::Sprite* mpIcon = nullptr;
    kiln::Label* mpLabel = nullptr;
    kiln::ProgressTimer* mpPreviewBar = nullptr;
    kiln::ProgressTimer* mpCommittedBar = nullptr;
    MWCounter* mpCounter = nullptr;
};
