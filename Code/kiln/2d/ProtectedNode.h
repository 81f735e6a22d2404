#pragma once
// A node with a second child list, the protected children. Widgets keep
// their own renderers there, apart from the children their owners add, so
// that removing, looking up, laying out or cloning ordinary children never
// touches a widget's renderers. Both lists are drawn interleaved by z order.
#include <vector>

#include "kiln/2d/Node.h"

namespace kiln {

class ProtectedNode : public Node {
public:
    ~ProtectedNode() override;

    virtual void addProtectedChild(Node* child);
    virtual void addProtectedChild(Node* child, int localZOrder);
    virtual void addProtectedChild(Node* child, int localZOrder, int tag);
    virtual Node* getProtectedChildByTag(int tag);
    virtual void removeProtectedChild(Node* child, bool cleanup);
    virtual void removeProtectedChildByTag(int tag, bool cleanup);
    virtual void removeAllProtectedChildren();
    virtual void removeAllProtectedChildrenWithCleanup(bool cleanup);
    virtual void reorderProtectedChild(Node* child, int localZOrder);
    virtual void sortAllProtectedChildren();

    const std::vector<Node*>& getProtectedChildren() const { return _protectedChildren; }

    void cleanup() override;
    void visit(Renderer* renderer, const Mat4& parentTransform, bool parentTransformUpdated) override;
    using Node::visit;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onExitTransitionDidStart() override;
    void updateDisplayedOpacity(GLubyte parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    void disableCascadeColor() override;
    // Like colour: the renderers get full opacity back too.
    void disableCascadeOpacity() override;

protected:
    ProtectedNode() = default;

    // Both lists interleaved: negative-z ordinary children, negative-z
    // protected children, the node, the other protected children, the other
    // ordinary children. Used by every visit form, clipping ones included.
    void visitBothListsAndDraw(Renderer* renderer, bool dirty);

    std::vector<Node*> _protectedChildren;
    bool _reorderProtectedChildDirty = false;

private:
    // Takes the next order of arrival from the counter ordinary children use.
    void takeOrderOfArrival(Node* child, int localZOrder);
};

} // namespace kiln
