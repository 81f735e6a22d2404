#pragma once
// The player's coat of arms designed: a live preview, three tabs (crest,
// left colour, right colour) each with its table, a random choice and a done
// button. Nothing is kept until done: it writes crest and colours into the
// profile, saves it, tells the game and closes. Crests not unlocked yet show
// as silhouettes; touching one explains for three seconds how it unlocks.
#include <memory>

#include "Events/ORVEventListener.h"
#include "UI/MWPopup.h"
#include "kiln/extensions/TableView.h"

class CoatOfArms;
class ColorDataSource;
class EntityBubble;
class FingerPointer;
class IconDataSource;
class MWButton;
class ORVToggle;
struct CrestDefinition;
namespace kiln {
class Menu;
}

class CoatOfArmsPopup : public MWPopup, public kiln::extension::TableViewDelegate, public ORVEventListener {
public:
    static constexpr MWPopupType kPopupType = 23;
    static constexpr int kBubbleActionTag = 111;
    static constexpr float kBubbleSeconds = 3;

    static CoatOfArmsPopup* create(MWScene* scene);
    ~CoatOfArmsPopup() override;

    bool init() override;
    void SetTouchEnabled(bool enabled) override;
    bool onTouchBegan(kiln::Touch* touch, kiln::Event* event) override;
    void onTouchEnded(kiln::Touch* touch, kiln::Event* event) override;

    void RegisterEventTypes() override;
    bool HandleEvent(const ORVEvent* event) override;

    void scrollViewDidScroll(kiln::extension::ScrollView*) override {}
    void scrollViewDidZoom(kiln::extension::ScrollView*) override {}
    void tableCellTouched(kiln::extension::TableView* table, kiln::extension::TableViewCell* cell,
                          kiln::Vec2 touchInCell) override;
    void tableCellHighlight(kiln::extension::TableView* table, kiln::extension::TableViewCell* cell,
                            kiln::Vec2 touchInCell) override;
    void tableCellUnhighlight(kiln::extension::TableView* table, kiln::extension::TableViewCell* cell,
                              kiln::Vec2 touchInCell) override;

    // The tabs: 0 crests, 1 left colour, 2 right colour.
    void SelectTab(int tab);
    void OnDone();
    void OnRandom();
    void ShowRandomButtonHint();
    void HideRandomButtonHint();

    // The unlock hint key of a crest's unlock type ("" for other types).
    static const char* UnlockHintKey(int unlockType);

    CoatOfArms* GetPreview() const { return mpPreview; }
    IconDataSource* GetCrestSource() const { return mpCrests.get(); }
    ColorDataSource* GetLeftSource() const { return mpLeftColours.get(); }
    ColorDataSource* GetRightSource() const { return mpRightColours.get(); }
    kiln::extension::TableView* GetCrestTable() const { return mpCrestTable; }
    kiln::extension::TableView* GetLeftTable() const { return mpLeftTable; }
    kiln::extension::TableView* GetRightTable() const { return mpRightTable; }
    ORVToggle* GetCrestToggle() const { return mpCrestToggle; }
    ORVToggle* GetLeftToggle() const { return mpLeftToggle; }
    ORVToggle* GetRightToggle() const { return mpRightToggle; }
    MWButton* GetDoneButton() const { return mpDoneButton; }
    MWButton* GetRandomButton() const { return mpRandomButton; }
    MWButton* GetCloseButton() const { return mpCloseButton; }
    EntityBubble* GetBubble() const { return mpBubble; }
    FingerPointer* GetFinger() const { return mpFinger; }

private:
    explicit CoatOfArmsPopup(MWScene* scene);
    kiln::Node* CreateTopArea();
    kiln::extension::TableView* CreateTable(kiln::extension::TableViewDataSource* source);
    void CrestTouched(kiln::extension::TableViewCell* cell, kiln::Vec2 touchInCell);
    void ColourTouched(kiln::extension::TableView* table, kiln::extension::TableViewCell* cell,
                       kiln::Vec2 touchInCell);
    void ShowLockedCrestBubble(kiln::Node* cell, CrestDefinition* crest);
    void RemoveBubble();
    void TintPreview();

    std::unique_ptr<ColorDataSource> mpLeftColours;
    std::unique_ptr<ColorDataSource> mpRightColours;
    std::unique_ptr<IconDataSource> mpCrests;
    CoatOfArms* mpPreview = nullptr;
    ORVToggle* mpCrestToggle = nullptr;
    ORVToggle* mpLeftToggle = nullptr;
    ORVToggle* mpRightToggle = nullptr;
    kiln::extension::TableView* mpLeftTable = nullptr;
    kiln::extension::TableView* mpRightTable = nullptr;
    kiln::extension::TableView* mpCrestTable = nullptr;
    kiln::Menu* mpButtonMenu = nullptr;
    kiln::Menu* mpToggleMenu = nullptr;
    MWButton* mpDoneButton = nullptr;
    MWButton* mpRandomButton = nullptr;
    MWButton* mpCloseButton = nullptr;
    FingerPointer* mpFinger = nullptr;
    EntityBubble* mpBubble = nullptr;
    // The bubble shown when the current touch began: the touch's end takes
    // it away, not the one the same touch brought up.
    EntityBubble* mpBubbleAtTouchBegan = nullptr;
    bool mbBuilt = false;
    // Done acts once: a second tap while the popup closes changes nothing.
    bool mbDone = false;
};
