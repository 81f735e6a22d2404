#pragma once
// Components: named pieces of behaviour attached to a node. A component is
// told when it is attached and detached, and is updated with its node's
// per-frame update (only while that update is scheduled).
#include <string>
#include <unordered_map>

#include "kiln/base/Ref.h"

namespace kiln {

class Node;

class Component : public Ref {
public:
    ~Component() override = default;

    virtual bool init() { return true; }
    virtual void onEnter() {}
    virtual void onExit() {}
    virtual void update(float delta) {}
    virtual bool serialize(void* data) { return true; }
    // A disabled component is still updated: the flag is for the component's
    // own use.
    virtual bool isEnabled() const { return _enabled; }
    virtual void setEnabled(bool enabled) { _enabled = enabled; }

    const std::string& getName() const { return _name; }
    void setName(const std::string& name) { _name = name; }
    Node* getOwner() const { return _owner; }
    void setOwner(Node* owner) { _owner = owner; }

protected:
    Node* _owner = nullptr; // not retained; null while detached
    std::string _name;
    bool _enabled = true;
};

// The components of one node, by name. The node makes it on first use and
// owns it.
class ComponentContainer {
public:
    explicit ComponentContainer(Node* owner)
        : _owner(owner)
    {
    }
    // Releases every component and detaches it from the owner, so that no
    // component keeps pointing at a node that is going away.
    virtual ~ComponentContainer();

    ComponentContainer(const ComponentContainer&) = delete;
    ComponentContainer& operator=(const ComponentContainer&) = delete;

    // Null when there is none of that name.
    virtual Component* get(const std::string& name) const;
    // False (and no onEnter) when a component of that name is already held.
    virtual bool add(Component* component);
    virtual bool remove(const std::string& name);
    // Detaches and releases everything and stops the owner's update.
    virtual void removeAll();
    // Updates every component. Components may add or remove components
    // meanwhile: the walk runs over a snapshot, each component kept alive
    // for its turn, and one removed before its turn is skipped.
    virtual void visit(float delta);

    bool isEmpty() const { return !_components || _components->empty(); }

private:
    using Map = std::unordered_map<std::string, Component*>;

    Map* _components = nullptr; // owned, one reference per component; null until the first add
    Node* _owner;
};

} // namespace kiln
