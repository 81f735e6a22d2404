#pragma once
// The scripts of the tutorials: what each type shows, under which
// conditions, and which event ends it. The manager runs a script after its
// own checks; a script declines (nothing left behind), starts (its first
// step is shown or waited for) or completes at once.
#include <vector>

class BoardScene;
class MWScene;
class TutorialManager;

namespace TutorialScripts {

enum class Result { Declined, Started, Completed };

bool HasScript(int type);
Result Play(TutorialManager& manager, MWScene* scene, int type);

// Where the fields' tool description can play: the board asks for it there
// only.
bool ToolDescriptionApplies(BoardScene* board);

// The dialogs the built scripts show (the content test checks them).
std::vector<int> DialogIds();

} // namespace TutorialScripts
