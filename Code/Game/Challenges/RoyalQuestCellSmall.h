#pragma once
// One offer of the choice of a new royal quest: the quest's challenge in a
// bubble, its reward and a start button with the quest's price. Its button
// checks the balance and asks for the start with a game event (the royal
// quests page starts the quest and pays once the server has accepted it);
// without the money it asks for the offer of more.
#include "kiln/2d/Node.h"

class ChallengeRepresentationNode;
class MWScale9Node;
class RoyalQuestDefinition;
namespace kiln {
class Menu;
class Ref;
} // namespace kiln

class RoyalQuestCellSmall : public kiln::Node {
public:
    static constexpr float kHeight = 90.0f;
    static constexpr int kStartSound = 143;

    static RoyalQuestCellSmall* create(RoyalQuestDefinition* quest);
    bool init() override;

    void SetTouchEnabled(bool enabled);
    void SetWidth(float width);
    void OnStartClicked(kiln::Ref* sender);

    kiln::Menu* GetMenu() const { return mpMenu; }
    MWScale9Node* GetFrame() const { return mpFrame; }
    kiln::Node* GetRewardGroup() const { return mpRewardGroup; }
    RoyalQuestDefinition* GetQuest() const { return mpQuest; }
    float GetWidth() const { return mfWidth; }

private:
    explicit RoyalQuestCellSmall(RoyalQuestDefinition* quest) : mpQuest(quest) {}

    kiln::Menu* mpMenu = nullptr;
    MWScale9Node* mpFrame = nullptr;
    ChallengeRepresentationNode* mpChallengeNode = nullptr;
    kiln::Node* mpRewardGroup = nullptr;
    RoyalQuestDefinition* mpQuest = nullptr;
    float mfWidth = -1.0f;
};
