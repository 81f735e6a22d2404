/*
 * Holds a quest's values together with the rules and board built from a Row, which carries the
 * parsed table cells and defaults for those not set. The quest owns its rules and whichever of the
 * three boards its kind needs; the other board pointers stay null.
 */
#pragma once
// A royal quest (Config/social_quests.csv): how it starts and the one board
// it is played on, with its rules in royal-quest mode.
#include <memory>

#include "Data/FarmBoardSettings.h"
#include "Data/MineBoardSettings.h"
#include "Data/SeaBoardSettings.h"
#include "Data/VillageRules.h"

class ChallengeDefinition;

class RoyalQuestDefinition {
public:
    struct Row {
        int id = 0;
        int questKey = 0;
        int levelGroup = 0;
        int priceCurrency = 0;
        int price = 0;
        int boardKind = 0;
        int puzzleListId = 0;
        int farmRows = -1;
        int farmColumns = -1;
        int seasonLength[4] = {0, 0, 0, 0};
        int mineMoves = 0;
        int tierCost[4] = {0, 0, 0, 0};
        int presetStartA = 0;
        int presetStartB = 0;
        int seaLimit = 0;
        int shipLevel = 1;
        bool disabled = false;
        int winnerBonus = 0;
    };

    explicit RoyalQuestDefinition(const Row& row);
    virtual ~RoyalQuestDefinition() = default;
    // A copied quest would have rules still pointing at the boards of its source.
    RoyalQuestDefinition(const RoyalQuestDefinition&) = delete;
    RoyalQuestDefinition& operator=(const RoyalQuestDefinition&) = delete;

    int id;
    int questKey;
    int levelGroup;
    int priceCurrency;
    int price;
    int boardKind;
    bool disabled;
    int winnerBonus;
    std::unique_ptr<VillageRules> rules;
    // Starts null and is not filled by the constructor; this object does not delete it.
    ChallengeDefinition* challenge = nullptr;
    std::unique_ptr<FarmBoardSettings> farm;
    std::unique_ptr<MineBoardSettings> mine;
    std::unique_ptr<SeaBoardSettings> sea;
};
