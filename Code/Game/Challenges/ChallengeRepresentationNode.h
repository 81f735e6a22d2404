#pragma once
// One challenge as a speech bubble: the objective's icon beside its text,
// with what is left to do. The challenge rows, the royal-quest rows and the
// village inventory panel show challenges through it.
#include <string>

#include "kiln/2d/Node.h"

class ChallengeDefinition;
namespace kiln {
class Label;
}

class ChallengeRepresentationNode : public kiln::Node {
public:
    // countOverride -1: the progress is read from the challenge (or, for a
    // royal quest, from the challenge hub). Null without a challenge or when
    // its objective has no icon.
    static ChallengeRepresentationNode* create(ChallengeDefinition* challenge, int countOverride, bool showProgress,
                                               float width);

    bool init() override;
    // The objective's text: "<text> <count> " and, with progress, what is
    // left ("ch_left_1" n "ch_left_2") or "ch_done".
    std::string BuildText(bool withProgress) const;
    void Refresh();
    kiln::Vec2 GetIconWorldCenter() const;

    ChallengeDefinition* GetChallenge() const { return mpChallenge; }
    kiln::Label* GetLabel() const { return mpLabel; }
    kiln::Node* GetIcon() const { return mpIcon; }
    kiln::Node* GetBubble() const { return mpBubble; }

private:
    ChallengeRepresentationNode(ChallengeDefinition* challenge, int countOverride, bool showProgress, float width);
    int CurrentCount() const;

    float mfWidth;
    ChallengeDefinition* mpChallenge;
    kiln::Label* mpLabel = nullptr;
    kiln::Node* mpIcon = nullptr;
    kiln::Node* mpBubble = nullptr;
    int miCountOverride;
    bool mbShowProgress;
};
