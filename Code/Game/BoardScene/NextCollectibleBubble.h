#pragma once
// The small tooltip over the board while a chain is drawn: what the chain
// gives (the next collectible and how many), the conversion of a held piece,
// a treasure goal, a morpher's progress, the sea's used-up isles or the
// minimum chain length. The board asks for a type, the scene holds it.
#include <string>

#include "kiln/2d/Node.h"

class BoardScene;
class MWCounter;
class PuzzleDefinition;
namespace kiln {
class Sprite;
}

class NextCollectibleBubble : public kiln::Node {
public:
    // The board's chain goal of types 2 and 3: a kind (3 on the sea board),
    // the goal's puzzle group and how many pieces are still missing.
    struct Goal {
        int kind = 0;
        int groupId = -1;
        int count = 0;
        int shipLevel = 1;
    };
    // The morpher of types 5 and 6: the source puzzle, the chain length it
    // needs and the puzzle it turns into.
    struct Morpher {
        int sourcePuzzleId = 0;
        int neededLength = 0;
        int turnsInto = 0;
    };

    static constexpr float kIconHeight = 75.0f;

    // Types 0, 1, 4 and 8; null for any other type, or when the puzzle has
    // no next collectible on this board.
    static NextCollectibleBubble* create(BoardScene* scene, int puzzleId, int type);
    static NextCollectibleBubble* createForGoal(BoardScene* scene, const Goal* goal, int puzzleId, int type);
    static NextCollectibleBubble* createForMorpher(BoardScene* scene, const Morpher* morpher, int puzzleId, int type);
    static NextCollectibleBubble* createForSeaIsle(BoardScene* scene, int type);
    // Body widths by type: 91 for 0, 2, 7 and 8; 232 otherwise.
    static float BodyWidthForType(int type);
    // The next collectible of a puzzle on the board: the puzzle itself when
    // it has hit points, else the active puzzle of its result group.
    static PuzzleDefinition* NextCollectibleOf(BoardScene* scene, PuzzleDefinition* puzzle);
    // The ship of a sea goal: "sea_puzzle_ship_0%i_04.png" up to level 9,
    // "sea_puzzle_ship_%i_04.png" above.
    static std::string ShipImageName(int shipLevel);
    ~NextCollectibleBubble() override;

    void SetCount(int n);
    void ShowLock();
    void ShowChest();
    bool IsChestShown() const;
    void MoveTail(float offset);
    bool IsTemporary() const { return miType == 1 || miType == 3 || miType == 5 || miType == 7 || miType == 8; }
    bool IsChainBubble() const { return miType != 1 && miType != 3; }

    int GetType() const { return miType; }
    MWCounter* GetCounter() const { return mpCounter; }
    kiln::Sprite* GetTail() const { return mpTail; }
    kiln::Node* GetBody() const { return mpBody; }
    PuzzleDefinition* GetNext() const { return mpNext; }

private:
    NextCollectibleBubble() = default;
    bool initBubble(BoardScene* scene, int puzzleId, int type);
    void buildBody();
    kiln::Sprite* iconFor(PuzzleDefinition* puzzle, bool small) const;

    BoardScene* mpScene = nullptr;
    Goal mGoal;
    bool mbHasGoal = false;
    Morpher mMorpher;
    PuzzleDefinition* mpPuzzle = nullptr;
    PuzzleDefinition* mpNext = nullptr;
    int miType = 0;
    kiln::Node* mpBody = nullptr;
    kiln::Sprite* mpTail = nullptr;
    kiln::Node* mpGoalIcon = nullptr;
    kiln::Sprite* mpLock = nullptr;
    kiln::Sprite* mpChest = nullptr;
    MWCounter* mpCounter = nullptr;
};
