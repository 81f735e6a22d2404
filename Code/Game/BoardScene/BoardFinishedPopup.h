#pragma once
// The result of a board that ran out of moves: the title of the board kind,
// the puzzles collected, the experience gained, and one rescue for runes
// (keep the farm or the sea, or buy more mine moves) or a continue button.
// The board scene reads the player's decision when it has closed.
#include "UI/MWPopup.h"

namespace kiln {
class Label;
class Menu;
} // namespace kiln

class BoardScene;
class MWButton;
class VillageRules;

class BoardFinishedData : public PopupData {
public:
    BoardFinishedData(BoardScene* scene, VillageRules* rules, int popupCounter, bool newRecord)
        : mpScene(scene), mpRules(rules), miPopupCounter(popupCounter), mbNewRecord(newRecord)
    {
    }
    BoardScene* mpScene;
    VillageRules* mpRules;
    int miPopupCounter;
    bool mbNewRecord;
};

class BoardFinishedPopup : public MWPopup {
public:
    // Null without rules or outside a board scene.
    static BoardFinishedPopup* create(MWScene* scene, VillageRules* rules, int popupCounter, bool newRecord);
    static BoardFinishedPopup* createFromData(MWScene* scene, PopupData* data);

    // The rune rescue a board kind offers at this finish (the mine's price
    // grows with every finish of the same scene); 0 when none is offered.
    static int RescuePrice(int boardType, const VillageRules* rules, int popupCounter);

    void OnSkip();
    void OnBuyRescue();
    void SetTouchEnabled(bool enable) override;

    bool HasBoughtExtraMoves() const { return mbExtraMovesBought; }
    bool IsBoardSaved() const { return mbBoardSaved; }
    int GetRescuePrice() const { return mbRescueOffered ? miRescuePrice : 0; }
    bool IsRescueOffered() const { return mbRescueOffered; }
    MWButton* GetSkipButton() const { return mpSkipButton; }
    MWButton* GetRescueButton() const { return mpRescueButton; }
    kiln::Label* GetCollectedLabel() const { return mpCollectedLabel; }

private:
    BoardFinishedPopup(MWScene* scene) : MWPopup(scene, 7) {}
    bool initPopup(VillageRules* rules, int popupCounter, bool newRecord);

    VillageRules* mpRules = nullptr;
    int miPopupCounter = 0;
    bool mbNewRecord = false;
    int miBoardType = 0;
    bool mbRescueOffered = false;
    int miRescuePrice = 0;
    bool mbExtraMovesBought = false;
    bool mbBoardSaved = false;
    bool mbDecided = false;
    kiln::Menu* mpMenu = nullptr;
    MWButton* mpSkipButton = nullptr;
    MWButton* mpRescueButton = nullptr;
    kiln::Label* mpCollectedLabel = nullptr;
};
