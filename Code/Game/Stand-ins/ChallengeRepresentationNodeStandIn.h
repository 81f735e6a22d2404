#pragma once
// Stand-in for the challenges issue's ChallengeRepresentationNode: one
// challenge as its objective icon beside its text and its "current/target"
// count. The inventory panel's challenges view needs its text refresh and
// its icon's world position. Replace with `ChallengeRepresentationNode`.
#include "kiln/2d/Node.h"

class ChallengeDefinition;
namespace kiln {
class Label;
}

class ChallengeRepresentationNodeStandIn : public kiln::Node {
public:
    static ChallengeRepresentationNodeStandIn* create(ChallengeDefinition* challenge, int index, bool compact,
                                                      const kiln::Size& size);
    void RefreshText();
    kiln::Vec2 GetIconWorldPosition() const;

    ChallengeDefinition* GetChallenge() const { return mpChallenge; }
    kiln::Node* GetIcon() const { return mpIcon; }
    kiln::Label* GetCountLabel() const { return mpCount; }

private:
    ChallengeRepresentationNodeStandIn() = default;
    bool initWith(ChallengeDefinition* challenge, const kiln::Size& size);

    ChallengeDefinition* mpChallenge = nullptr;
    kiln::Node* mpIcon = nullptr;
    kiln::Label* mpText = nullptr;
    kiln::Label* mpCount = nullptr;
};
