#pragma once
// The menu over a tapped building: a tooltip with its name, description
// and, while its production runs, the rewards to come with the time left;
// and the swap and paint buttons. It keeps inside the band the bars leave
// free and closes on the next touch, button or not. It has no touch
// listener: the village scene hands it its touches.
#include <functional>
#include <string>

#include "kiln/2d/Node.h"

class EntityDefinition;
class MWButton;
class VillageDefinition;
namespace kiln {
class Touch;
}

class VillageBuildingMenu : public kiln::Node {
public:
    // The scene finds the tooltip by this tag.
    static constexpr int kTooltipTag = 100;

    // position: the tapped point in window coordinates.
    static VillageBuildingMenu* create(const kiln::Vec2& position, EntityDefinition* entity,
                                       VillageDefinition* village);
    virtual bool init(const kiln::Vec2& position, EntityDefinition* entity, VillageDefinition* village);

    void fadeIn();
    void fadeOutAndCleanup(bool cleanup);
    void close() { fadeOutAndCleanup(true); }
    // True when a visible button is under the touch (it is pressed).
    bool onTouchBegan(kiln::Touch* touch);
    // Runs the callback of the button under the touch, then closes the menu
    // in every case; true when a button was hit.
    bool onTouchEnded(kiln::Touch* touch);
    void setPaintButtonVisible(bool visible);
    void setSwapButtonVisible(bool visible);
    MWButton* getPaintButton() const { return mpPaintButton; }
    MWButton* getSwapButton() const { return mpSwapButton; }
    void showPaintButtonPointer();

    void setSwapCallback(std::function<void()> callback) { mSwapCallback = std::move(callback); }
    void setPaintCallback(std::function<void()> callback) { mPaintCallback = std::move(callback); }

    const std::string& getTitleText() const { return msTitle; }
    const std::string& getDescriptionText() const { return msDescription; }
    float getBonusTimeLeft() const { return mfBonusTimeLeft; }
    kiln::Node* getTooltip() const { return mpTooltip; }
    kiln::Node* getButtonRow() const { return mpButtonRow; }
    kiln::Node* getBonusRow() const { return mpBonusRow; }
    kiln::Node* getDescriptionLabel() const { return mpDescriptionLabel; }
    kiln::Node* getArrow() const { return mpArrow; }
    bool areButtonsStacked() const { return mbStacked; }
    kiln::Node* getTutorialPointer() const { return mpTutorialPointer; }

private:
    VillageBuildingMenu() = default;
    void BuildTooltip();
    kiln::Node* CreateBonusItem(int id, int amount, int kind) const;
    kiln::Node* CreateButtonRow(bool sideBySide);
    void Place(const kiln::Vec2& point);

    std::string msTitle;
    std::string msDescription;
    float mfBonusTimeLeft = -1;
    kiln::Node* mpTooltip = nullptr;
    kiln::Node* mpButtonRow = nullptr;
    MWButton* mpPaintButton = nullptr;
    MWButton* mpSwapButton = nullptr;
    std::function<void()> mSwapCallback;
    std::function<void()> mPaintCallback;
    EntityDefinition* mpEntity = nullptr;
    VillageDefinition* mpVillage = nullptr;
    kiln::Node* mpTutorialPointer = nullptr;
    kiln::Node* mpBonusRow = nullptr;
    kiln::Node* mpDescriptionLabel = nullptr;
    kiln::Node* mpArrow = nullptr;
    float mfTooltipHeight = 0;
    bool mbStacked = false;
};
