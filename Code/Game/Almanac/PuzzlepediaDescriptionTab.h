#pragma once
// The puzzlepedia's right page: the puzzle selected in the list, rebuilt
// whole for each selection. A discovered puzzle shows its research (start it
// with village resources, or finish it at once for runes), the choice of its
// group's active puzzle and its description; an undiscovered one its
// discovery progress and price, or how it is discovered.
#include <vector>

#include "Almanac/AlmanacRightTab.h"
#include "Almanac/PuzzlepediaDescriptionTextField.h"
#include "Events/ORVEventListener.h"

namespace kiln {
class EventListenerTouchOneByOne;
class Menu;
class Sprite;
class Touch;
class Event;
class Ref;
} // namespace kiln

class EntityBubble;
class MWButton;
class ORVToggle;
class PuzzleDefinition;
class PuzzleToResourceBubble;
class VillageDefinition;

class PuzzlepediaDescriptionTab : public AlmanacRightTab, public ORVEventListener {
public:
    using PuzzlepediaDescriptionTextField = ::PuzzlepediaDescriptionTextField;

    static PuzzlepediaDescriptionTab* create(VillageDefinition* village, const kiln::Size& size);
    ~PuzzlepediaDescriptionTab() override;

    void SetTabEnabled(bool enabled) override;
    void OnTabClosing() override;
    bool HandleEvent(const ORVEvent* event) override;
    virtual bool onTouchBegan(kiln::Touch* touch, kiln::Event* event);
    virtual void onTouchEnded(kiln::Touch* touch, kiln::Event* event);
    void RegisterEventTypes() override;

    void FillWithPuzzle(PuzzleDefinition* puzzle);
    void SetResearchTutorialPuzzle(int puzzleId);
    void SetActivePuzzleTutorialPuzzle(int puzzleId);
    void ClearTutorialPuzzles();
    void UnlockPuzzleForCurrency(int price);
    void OnActivePuzzleToggled();

    // The research panel.
    kiln::Node* CreateResearchPanel();
    void OnResearchClicked(kiln::Ref* sender);
    kiln::Node* CreateSpeedUpPriceNode() const;
    void OnSpeedUpClicked(kiln::Ref* sender);
    kiln::Node* CreateResearchProgressNode() const;
    // Runes to finish a research at once: what is left of the base price,
    // never less than 1.
    static int ComputeSpeedUpPrice(int basePrice, int progress, int requirement);

    // The unlock price after the discovery progress of the qualifying
    // prerequisite (ratio 0 to 1): never below 1.
    static float DiscountedPrice(float price, float ratio);

    PuzzleDefinition* GetPuzzle() const { return mpPuzzle; }
    kiln::Menu* GetMenu() const { return mpMenu; }
    kiln::Sprite* GetPuzzleSprite() const { return mpPuzzleSprite; }
    kiln::Sprite* GetResearchIcon() const { return mpResearchIcon; }
    ORVToggle* GetActiveToggle() const { return mpActiveToggle; }
    int GetShownPrice() const { return miShownPrice; }
    bool IsTabEnabled() const { return mbEnabled; }

private:
    PuzzlepediaDescriptionTab();
    bool init(VillageDefinition* village, const kiln::Size& size);
    kiln::Node* CreateUnlockInfoNode() const;
    void AddBuyableBody(kiln::Sprite* picture);
    void CloseBubbles();
    void SpawnPuzzleDiscoveryBubble(PuzzleDefinition* prerequisite, kiln::Vec2 worldPoint);
    int SpeedUpPrice() const;
    float PlacePanelButton(kiln::Node* panel, MWButton* button, float x);

    std::vector<kiln::Node*> mvResourceCounters;
    kiln::Sprite* mpResearchIcon = nullptr;
    kiln::Sprite* mpPuzzleSprite = nullptr;
    PuzzleDefinition* mpPuzzle = nullptr;
    VillageDefinition* mpVillage = nullptr;
    kiln::Menu* mpMenu = nullptr;
    ORVToggle* mpActiveToggle = nullptr;
    bool mbEnabled = false;
    kiln::EventListenerTouchOneByOne* mpTouchListener = nullptr;
    PuzzleToResourceBubble* mpResourceBubble = nullptr;
    EntityBubble* mpInfoBubble = nullptr;
    EntityBubble* mpDiscoveryBubble = nullptr;
    int miResearchTutorialPuzzleId = -1;
    int miActivePuzzleTutorialPuzzleId = -1;
    int miShownPrice = 0;
};
