#pragma once
// How an entity (building, worker, tool, castle part) looks wherever it is
// shown: one picture, one .sam animation or a layout of several parts from
// Buildings_xml/. Parts keyed pure green take the entity's primary paint
// colour, pure blue its secondary colour; puzzle-group parts show the
// group's active puzzle. Layout animations run an idle cycle once started.
#include <map>
#include <string>
#include <vector>

#include "Events/ORVEventListener.h"
#include "kiln/2d/Node.h"
#include "kiln/math/Color.h"

namespace kiln {
class Sprite;
}
class BaseEntity;
namespace SamAnim {
class SamAnimNode;
}
struct LayoutDocument;

class EntityGraphicalRepresentation : public kiln::Node, public ORVEventListener {
public:
    enum Kind : int { kPicture = 0, kAnimation = 1, kLayout = 2 };

    // Null for a null definition.
    static EntityGraphicalRepresentation* create(const BaseEntity* definition);
    // A frame name ending in ".png", an animation file ending in ".sam", a
    // layout's graphics name plus ".xml", or an entity id as decimal text.
    static EntityGraphicalRepresentation* createWithName(const std::string& name);
    ~EntityGraphicalRepresentation() override;

    bool initWithDefinition(const BaseEntity* definition);
    bool initWithName(const std::string& name);

    void setPrimaryColor(const kiln::Color3B& colour);
    void setSecondaryColor(const kiln::Color3B& colour);
    const kiln::Color3B& getPrimaryColor() const { return mPrimary; }
    const kiln::Color3B& getSecondaryColor() const { return mSecondary; }
    bool hasPrimaryColorParts() const;
    bool hasSecondaryColorParts() const;

    void startAnimation();
    void stopAnimation();
    bool isAnimating() const { return mbAnimating; }

    const BaseEntity* getDefinition() const { return mpDefinition; }
    int getGraphicsKind() const { return miKind; }
    int getDepthBase() const { return miDepthBase; }
    const kiln::Vec2& getGroundOffset() const { return mGroundOffset; }
    const std::vector<SamAnim::SamAnimNode*>& getAnimations() const { return mAnimations; }

    bool HandleEvent(const ORVEvent* event) override;
    // The node registers itself while it loads a layout with group parts.
    void RegisterEventTypes() override {}

    // Called by a layout animation at the end of each pass of its section.
    void onIdleSectionFinished(SamAnim::SamAnimNode* animation);

private:
    struct IdleState {
        int idleMin = 0;
        int idleMax = 0;
        int passesTarget = -1;
        int passesDone = 0;
    };

    EntityGraphicalRepresentation();
    void loadByKind(int kind, const std::string& name);
    void loadPicture(const std::string& frameName);
    void loadAnimation(const std::string& path);
    void loadLayout(const LayoutDocument& layout);
    int drawPasses(const IdleState& state) const;

    const BaseEntity* mpDefinition = nullptr;
    int miKind = -1;
    bool mbHasColourLists = false;
    std::vector<kiln::Node*> mPrimaryParts;
    std::vector<kiln::Node*> mSecondaryParts;
    std::vector<SamAnim::SamAnimNode*> mAnimations;
    kiln::Sprite* mpPicture = nullptr;
    std::map<SamAnim::SamAnimNode*, IdleState> mIdle;
    kiln::Color3B mPrimary;
    kiln::Color3B mSecondary;
    bool mbAnimating = false;
    int miDepthBase = 0;
    kiln::Vec2 mGroundOffset;
    std::multimap<int, kiln::Sprite*> mGroupSprites;
};

// Whether the node draws a pixel at the point (in the node's own space):
// the node is drawn alone into a magenta-cleared texture and read back.
// Meant for single touches, not for every frame.
bool isNodePixelDrawnAt(kiln::Node* node, kiln::Vec2 pointInNode);
