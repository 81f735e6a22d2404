#pragma once
// The result of a board that ran out of moves: the title of the board kind
// on its ribbon, the kinds of piece left on the board, the puzzles collected,
// the experience gained, and one rescue for runes (keep the farm or the sea,
// or buy more mine moves) or a continue button. A new record gets its own
// title, the store badge with the influence icon, fireworks around the popup
// every half second and the ribbon's two ends unfolding. The board scene
// reads the player's decision when it has closed.
#include <map>
#include <vector>

#include "UI/MWPopup.h"

namespace kiln {
class Label;
class Menu;
class Node;
class Sprite;
} // namespace kiln

namespace SamAnim {
class SamAnimNode;
}

class BoardScene;
class MWButton;
class MWGUIBackground;
class MWScale9Node;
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
    // The kinds of piece the popup shows of those left on the board: by
    // summary order, larger first (a kind without a definition never wins),
    // at most four.
    static std::vector<int> KindsShown(const std::map<int, int>& leftOnBoard);

    void OnSkip();
    void OnBuyRescue();
    void SetTouchEnabled(bool enable) override;
    void ShowPopup(float duration) override;

    bool HasBoughtExtraMoves() const { return mbExtraMovesBought; }
    bool IsBoardSaved() const { return mbBoardSaved; }
    int GetRescuePrice() const { return mbRescueOffered ? miRescuePrice : 0; }
    bool IsRescueOffered() const { return mbRescueOffered; }
    MWButton* GetSkipButton() const { return mpSkipButton; }
    MWButton* GetRescueButton() const { return mpRescueButton; }
    kiln::Label* GetCollectedLabel() const { return mpCollectedLabel; }
    kiln::Label* GetExperienceLabel() const { return mpExperienceLabel; }
    kiln::Label* GetTitleLabel() const { return mpTitle; }
    kiln::Sprite* GetCollectedIcon() const { return mpCollectedIcon; }
    kiln::Sprite* GetExperienceStar() const { return mpExperienceStar; }
    kiln::Sprite* GetRecordBadge() const { return mpRecordBadge; }
    kiln::Node* GetTileRow() const { return mpTileRow; }
    MWScale9Node* GetFrame() const { return mpFrame; }
    SamAnim::SamAnimNode* GetLeftRibbonEnd() const { return mpLeftEnd; }
    SamAnim::SamAnimNode* GetRightRibbonEnd() const { return mpRightEnd; }
    int GetRecordParticlesSpawned() const { return miParticlesSpawned; }
    const std::map<int, int>& GetLeftOnBoard() const { return mLeftOnBoard; }

private:
    BoardFinishedPopup(MWScene* scene) : MWPopup(scene, 7) {}
    bool initPopup(VillageRules* rules, int popupCounter, bool newRecord);
    kiln::Node* CreateCountTile(int puzzleId, int count) const;
    void SpawnRecordParticle();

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
    kiln::Label* mpExperienceLabel = nullptr;
    kiln::Label* mpTitle = nullptr;
    kiln::Sprite* mpCollectedIcon = nullptr;
    kiln::Sprite* mpExperienceStar = nullptr;
    kiln::Sprite* mpRecordBadge = nullptr;
    kiln::Node* mpTileRow = nullptr;
    MWScale9Node* mpFrame = nullptr;
    MWGUIBackground* mpBackground = nullptr;
    SamAnim::SamAnimNode* mpLeftEnd = nullptr;
    SamAnim::SamAnimNode* mpRightEnd = nullptr;
    std::map<int, int> mLeftOnBoard;
    bool mbDressed = false;
    int miParticlesSpawned = 0;
};
