#include "kiln/base/AutoreleasePool.h"

#include <algorithm>

#include "kiln/base/Ref.h"

namespace kiln {

namespace {
PoolManager* s_poolManager = nullptr;
}

AutoreleasePool::AutoreleasePool(const std::string& name)
    : _name(name)
{
    _managedObjects.reserve(kReservedObjects);
    _releasing.reserve(kReservedObjects);
    PoolManager::getInstance()->push(this);
}

AutoreleasePool::~AutoreleasePool()
{
    // Destructors run by the clear may autorelease more; keep going until none is left.
    while (!_managedObjects.empty())
        clear();
    // The manager may be tearing itself down; it is still the one that owns us.
    if (s_poolManager)
        s_poolManager->pop();
}

void AutoreleasePool::addObject(Ref* object)
{
    _managedObjects.push_back(object);
}

void AutoreleasePool::clear()
{
    // Swap the entries out first: destructors run by these releases may
    // autorelease again, and those go into the (now empty) pool for the next
    // clear instead of into storage we are walking.
    _releasing.swap(_managedObjects);
    for (Ref* object : _releasing)
        object->release();
    _releasing.clear();
}

bool AutoreleasePool::contains(const Ref* object) const
{
    return std::find(_managedObjects.begin(), _managedObjects.end(), object) != _managedObjects.end();
}

PoolManager* PoolManager::getInstance()
{
    if (!s_poolManager) {
        s_poolManager = new PoolManager();
        // The first pool pushes itself and becomes current.
        new AutoreleasePool("kiln autorelease pool");
    }
    return s_poolManager;
}

void PoolManager::destroyInstance()
{
    delete s_poolManager;
    s_poolManager = nullptr;
}

PoolManager::~PoolManager()
{
    while (!_releasePoolStack.empty()) {
        AutoreleasePool* pool = _releasePoolStack.back();
        delete pool; // clears itself and pops itself off the stack
    }
}

AutoreleasePool* PoolManager::getCurrentPool() const
{
    return _releasePoolStack.back();
}

void PoolManager::push(AutoreleasePool* pool)
{
    _releasePoolStack.push_back(pool);
}

void PoolManager::pop()
{
    if (!_releasePoolStack.empty())
        _releasePoolStack.pop_back();
}

bool PoolManager::isObjectInPools(const Ref* object) const
{
    return std::any_of(_releasePoolStack.begin(), _releasePoolStack.end(),
                       [object](const AutoreleasePool* pool) { return pool->contains(object); });
}

} // namespace kiln
