#pragma once
// Celebrates a new level: LEVEL and the number on a ribbon, the level's
// reward and, once every village is completed, a choice of up to three
// crests. Continue unlocks the chosen crest and tells the game.
#include <vector>

#include "UI/MWPopup.h"

struct CrestDefinition;
class MWButton;
class MWScale9Node;
namespace SamAnim {
class SamAnimNode;
}
namespace kiln {
class Menu;
class Sprite;
} // namespace kiln

class LevelUpPopup : public MWPopup {
public:
    static constexpr int kType = 6;
    static constexpr int kTileTag = 111;
    static constexpr int kBorderTag = 112;

    static LevelUpPopup* create(MWScene* scene, const std::vector<CrestDefinition*>& crestChoices);
    // With the crests the profile offers for this level-up.
    static LevelUpPopup* createWithProfileChoices(MWScene* scene);
    bool init(const std::vector<CrestDefinition*>& crestChoices);

    void ShowPopup(float duration) override;
    void SetTouchEnabled(bool enable) override;
    void HandleShowAnimationFinished() override;
    bool onTouchBegan(kiln::Touch* touch, kiln::Event* event) override;
    void onTouchEnded(kiln::Touch* touch, kiln::Event* event) override;
    void OnContinueClicked(kiln::Ref* sender);

    MWButton* GetContinueButton() const { return mpContinue; }
    MWScale9Node* GetFrame() const { return mpFrame; }
    const std::vector<kiln::Node*>& GetLetters() const { return mLetters; }
    kiln::Node* GetTilesContainer() const { return mpTiles; }
    CrestDefinition* GetSelectedCrest() const { return mpSelected; }
    const std::vector<CrestDefinition*>& GetCrestChoices() const { return mCrestChoices; }
    kiln::Sprite* GetRibbon() const { return mpRibbon; }
    SamAnim::SamAnimNode* GetLeftRibbonEnd() const { return mpLeftEnd; }
    SamAnim::SamAnimNode* GetRightRibbonEnd() const { return mpRightEnd; }

private:
    explicit LevelUpPopup(MWScene* scene);
    kiln::Node* CreateLetter(const char* text);
    kiln::Node* CreateRewardAmountNode();
    kiln::Node* CreateTile();
    void PlayRibbonEnds(kiln::Node*);
    void SpawnParticles();

    std::vector<CrestDefinition*> mCrestChoices;
    CrestDefinition* mpSelected = nullptr;
    kiln::Menu* mpMenu = nullptr;
    std::vector<kiln::Node*> mLetters;
    kiln::Node* mpTiles = nullptr;
    kiln::Node* mpTouchedCell = nullptr;
    MWButton* mpContinue = nullptr;
    MWScale9Node* mpFrame = nullptr;
    kiln::Sprite* mpRibbon = nullptr;
    SamAnim::SamAnimNode* mpRightEnd = nullptr;
    SamAnim::SamAnimNode* mpLeftEnd = nullptr;
};
