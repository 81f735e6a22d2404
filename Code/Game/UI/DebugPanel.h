#pragma once
// The debug panel's hooks, called by the scenes and the board. The panel
// shows nothing in this build: its hooks do nothing and it has no node.
#include <map>
#include <string>

class MWScene;
namespace kiln {
class Node;
}

class DebugPanel {
public:
    static DebugPanel* getInstance();

    void AttachToScene(MWScene* scene);
    void Update();
    // Null: the screenshot preparation hides nothing.
    kiln::Node* GetNode() const { return mpNode; }

private:
    DebugPanel() = default;

    std::map<std::string, int> mIntValues;
    std::map<std::string, float> mFloatValues;
    std::map<std::string, std::string> mTexts;
    std::map<std::string, kiln::Node*> mLabels;
    kiln::Node* mpNode = nullptr;
};
