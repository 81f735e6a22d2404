/*
 * Describes a caravan as plain row data and as the object built from it. The loader fills a Row,
 * and the constructor turns it into Rules and at most one kind of board settings, all owned here.
 */
#pragma once
// A caravan journey (Config/caravan.csv): one special board with its own
// rules and board settings.
#include <memory>
#include <string>
#include <vector>

#include "Data/FarmBoardSettings.h"
#include "Data/MineBoardSettings.h"
#include "Data/SeaBoardSettings.h"
#include "Data/VillageRules.h"

class CaravanDefinition {
public:
    // A cell missing from the table leaves its -1 here.
    struct Row {
        int id = -1;
        int boardKind = -1;
        int puzzleListId = -1;
        int rows = -1;
        int columns = -1;
        int seasonLength[4] = {-1, -1, -1, -1};
        int mineValue = -1;
        int tierCost[4] = {-1, -1, -1, -1};
        int presetStartA = -1;
        int presetStartB = -1;
        int seaLimit = -1;
        int skipPrice = -1;
        int challengeGroup = -1;
        int shipLevel = -1;
        std::string text;
        int dialogId = -1;
    };

    explicit CaravanDefinition(const Row& row);
    // Copying is ruled out because Rules points into the board settings this very object owns.
    CaravanDefinition(const CaravanDefinition&) = delete;
    CaravanDefinition& operator=(const CaravanDefinition&) = delete;

    int Id;
    int BoardKind;
    std::unique_ptr<VillageRules> Rules;
    std::vector<int> Values;
    std::string Text;
    int DialogId;
    int ChallengeGroup;
    int SkipPrice;
    std::unique_ptr<FarmBoardSettings> Farm;
    std::unique_ptr<MineBoardSettings> Mine;
    std::unique_ptr<SeaBoardSettings> Sea;
};
