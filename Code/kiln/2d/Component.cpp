/*
 * Holds a node's components in a map created on the first add, with one reference to each.
 * Callbacks may change the container, so the methods detach the map or the entry before calling
 * onExit, and visit walks a retained copy.
 */
#include "kiln/2d/Component.h"

#include <vector>

#include "kiln/2d/Node.h"

namespace kiln {

ComponentContainer::~ComponentContainer()
{
    if (!_components)
        return;
    Map* components = _components;
    // Cleared first, so that a call back into this container finds it empty instead of a map being
    // walked. Unlike remove and removeAll, the destructor does not call onExit.
    _components = nullptr;
    for (auto& [name, component] : *components) {
        component->setOwner(nullptr);
        component->release();
    }
    delete components;
}

Component* ComponentContainer::get(const std::string& name) const
{
    if (!_components)
        return nullptr;
    auto it = _components->find(name);
    return it == _components->end() ? nullptr : it->second;
}

bool ComponentContainer::add(Component* component)
{
    if (!component)
        return false;
    if (!_components)
        _components = new Map();
    if (_components->contains(component->getName()))
        return false;
    component->setOwner(_owner);
    component->retain();
    // The key is a copy of the name. A component must keep its name while held, since visit looks
    // it up by its current name and skips it when that fails.
    _components->emplace(component->getName(), component);
    component->onEnter();
    return true;
}

bool ComponentContainer::remove(const std::string& name)
{
    if (!_components)
        return false;
    auto it = _components->find(name);
    if (it == _components->end())
        return false;
    Component* component = it->second;
    // Erased before onExit, so the callback no longer finds the component here; the map's
    // reference keeps it alive until the release below.
    _components->erase(it);
    component->onExit();
    component->setOwner(nullptr);
    component->release();
    return true;
}

void ComponentContainer::removeAll()
{
    if (!_components)
        return;
    Map* components = _components;
    _components = nullptr;
    for (auto& [name, component] : *components) {
        component->onExit();
        component->setOwner(nullptr);
    }
    // Released in a second walk, so that an onExit can still reach a sibling that has already
    // exited.
    for (auto& [name, component] : *components)
        component->release();
    delete components;
    if (_owner)
        _owner->unscheduleUpdate();
}

void ComponentContainer::visit(float delta)
{
    if (!_components)
        return;
    std::vector<Component*> snapshot;
    snapshot.reserve(_components->size());
    for (auto& [name, component] : *_components) {
        component->retain();
        snapshot.push_back(component);
    }
    // A component may drop the last outside reference to the node, which owns this container; this
    // one keeps both alive during the walk.
    if (_owner)
        _owner->retain();
    for (Component* component : snapshot) {
        // Skip one that an earlier component removed in this walk.
        if (get(component->getName()) == component)
            component->update(delta);
    }
    for (Component* component : snapshot)
        component->release();
    // Comes last, as it may destroy the node and this container with it.
    if (_owner)
        _owner->release();
}

} // namespace kiln
