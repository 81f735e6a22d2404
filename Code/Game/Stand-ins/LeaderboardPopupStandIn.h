#pragma once
// Stand-in for the social issue's leaderboard book (LeaderboardPopup, popup
// type 31) until it lands: the book with its royal quests page only, opened
// for a quest id (brought into view, with its help bubble or its prize's
// bounce) or without. Without royal quests or a server identity it shows
// the "server not responding" text. Replace with `LeaderboardPopup`.
#include <string>

#include "UI/MWPopup.h"

class RoyalQuestsTab;
namespace kiln {
class Menu;
class Ref;
} // namespace kiln

// The quest to show and whether to show its help bubble.
class StringIntData : public PopupData {
public:
    StringIntData(std::string text, int value) : msText(std::move(text)), miValue(value) {}
    std::string msText;
    int miValue = 0;
};

class LeaderboardPopupStandIn : public MWPopup {
public:
    static constexpr int kType = 31;
    static constexpr float kWidth = 816.0f;
    static constexpr float kHeight = 556.0f;

    static LeaderboardPopupStandIn* create(MWScene* scene, const std::string& questId, bool showHelpTooltip);
    bool init() override;
    void SetTouchEnabled(bool enabled) override;
    void OnCloseClicked(kiln::Ref* sender);

    RoyalQuestsTab* GetRoyalQuestsTab() const { return mpTab; }

private:
    LeaderboardPopupStandIn(MWScene* scene, std::string questId, bool showHelpTooltip);

    std::string msQuestId;
    bool mbShowHelpTooltip = false;
    kiln::Menu* mpMenu = nullptr;
    RoyalQuestsTab* mpTab = nullptr;
};
