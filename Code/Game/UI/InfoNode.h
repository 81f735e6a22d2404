#pragma once
// The common base of the castle, resource and village-entity panels: framed
// background with a title, a content band split into a grid of cells, a lock
// overlay, an icon frame, a build button and a buy button showing a price.
// Subclasses fill the cells and the icon and decide what the buttons do.
#include <vector>

#include "kiln/2d/Node.h"

class BaseEntity;
class MWButton;
class MWScaleBar;
class MWScale9Node;
namespace kiln {
class Label;
class Menu;
class Sprite;
} // namespace kiln

class InfoNode : public kiln::Node {
public:
    static constexpr float kBandY = 98.0f;
    static constexpr float kBandHeight = 170.0f;

    virtual void SetDefinition(BaseEntity* definition) = 0;
    virtual void SetTouchEnabled(bool enabled) = 0;
    virtual void Refresh() = 0;
    virtual bool init(const kiln::Size& size);
    virtual void OnBuildClicked() = 0;
    virtual void OnBuyClicked() = 0;
    virtual kiln::Node* CreatePriceNode();
    virtual int GetRowCount() { return 2; }
    virtual int GetColumnCount() { return 5; }
    virtual float GetRowHeight() { return 85.0f; }
    virtual float GetColumnWidth() { return 78.0f; }

    const std::vector<kiln::Vec2>& GetCellOrigins() const { return mCellOrigins; }
    kiln::Node* GetGridLines() const { return mpGridLines; }
    kiln::Node* GetLockOverlay() const { return mpLockOverlay; }
    kiln::Label* GetTitle() const { return mpTitle; }
    MWButton* GetBuildButton() const { return mpBuildButton; }
    MWButton* GetBuyButton() const { return mpBuyButton; }

protected:
    InfoNode() = default;
    // Places a cell node on the next grid cell.
    void AddCell(kiln::Node* cell);

    BaseEntity* mpDefinition = nullptr;
    MWScaleBar* mpBand = nullptr;
    kiln::Label* mpTitle = nullptr;
    std::vector<kiln::Node*> mCells;
    std::vector<kiln::Vec2> mCellOrigins;
    kiln::Menu* mpMenu = nullptr;
    MWButton* mpBuildButton = nullptr;
    MWButton* mpBuyButton = nullptr;
    kiln::Sprite* mpTriangle = nullptr;
    MWScale9Node* mpIconFrame = nullptr;
    kiln::Sprite* mpLockedMarker = nullptr;
    kiln::Sprite* mpLockIcon = nullptr;
    kiln::Node* mpIcon = nullptr;
    kiln::Node* mpGridLines = nullptr;
    kiln::Node* mpLockOverlay = nullptr;
    kiln::Label* mpLockText = nullptr;
    MWScale9Node* mpLockFrame = nullptr;
};
