#pragma once
// A challenge (Config/challenges.csv): village story and generic challenges,
// endless, caravan and royal-quest objectives. Owned by its challenge manager.
#include <string>
#include <utility>
#include <vector>

namespace kiln {
class Node;
}

class ChallengeDefinition {
public:
    bool SetProgress(int value)
    {
        CurrentCount = value;
        return CurrentCount >= targetCount;
    }
    bool AddProgress(int value)
    {
        CurrentCount += value;
        return CurrentCount >= targetCount;
    }
    void ResetProgress() { CurrentCount = 0; }
    void ParseObjectiveItems(const std::string& text);
    bool HasObjectiveItem(int id) const;
    bool IsAnyTargetType() const;
    // The objective's icon; null when the kind has none or the item is unknown.
    kiln::Node* CreateIcon() const;

    int id = -1;
    int owner = -1;
    int targetItem = -1;
    int targetCount = -1;
    int CurrentCount = 0;
    int Priority = 0;
    int storyOrder = 0;
    int presenter = -1;
    bool isNew = false;
    bool Enabled = false;
    bool completed = false;
    bool important = false;
    std::vector<std::pair<int, int>> rewards; // (kind, amount)
    int objectiveKind = 26;
    int category = 5;
    int State = 0;
    std::string textKey;
    std::vector<int> objectiveItems;
};
