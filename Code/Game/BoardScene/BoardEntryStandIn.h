#pragma once
// StandIn for the village scene's road into its boards until the village
// issue builds it: a plain village screen with one button per board. The
// farm button opens the real enter-field popup; the mine and sea buttons
// enter their boards at once (their enter popups belong to the kingdom
// issue). A board left unfinished is resumed straight away. Boards return
// here. Replaced by VillageScene.
#include "Scenes/MWScene.h"

namespace kiln {
class Menu;
class MenuItem;
} // namespace kiln

class BoardEntryStandIn : public MWScene {
public:
    // For the main menu's road: the caravan board or the board left
    // unfinished (or the board kind asked for), resumed (entry mode 0),
    // else this village screen.
    static kiln::Scene* createForMainMenu(int village, int boardType = -1);
    static BoardEntryStandIn* create(int village);
    // For a run told to open a board: once the main menu shows, it takes
    // its own road into the village's board of the type (resumed when it is
    // the one left unfinished).
    static void EnterBoardWhenMenuShows(int boardType);
    bool init() override;

    VillageDefinition* GetVillageDefinition() override { return mpVillage; }
    void SetInteractive(bool interactive) override;
    void OnKeyboardKey(kiln::EventKeyboard::KeyCode key, kiln::Event* event) override;
    bool CanCreatePopupType(MWPopupType type) const override;
    MWPopup* CreatePopup(MWPopupType type, PopupData* data) override;

    void OpenMine();
    void OpenFarm();
    void EnterBoard(int boardType);
    kiln::MenuItem* GetBoardButton(int boardType) const;

private:
    explicit BoardEntryStandIn(int village);
    static kiln::Scene* makeBoard(int boardType, int village, int entryMode);

    int miVillage;
    VillageDefinition* mpVillage = nullptr;
    kiln::Menu* mpMenu = nullptr;
};
