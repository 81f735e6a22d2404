#pragma once
// The autorelease pool and its manager.
//
// The engine keeps exactly one pool, "kiln autorelease pool", made when the
// manager is first used. Each entry stands for one pending release; the same
// object may stand in the pool several times and is released as often. The
// director clears the pool once per frame, after drawing.
#include <deque>
#include <string>
#include <vector>

namespace kiln {

class Ref;

class AutoreleasePool {
public:
    // Pushes itself on the manager's stack and becomes the current pool.
    explicit AutoreleasePool(const std::string& name);
    // Clears itself, then leaves the manager's stack.
    ~AutoreleasePool();

    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;

    // Appends one pending release. No retain, no check for null or duplicates.
    void addObject(Ref* object);
    // Releases every entry once, first added first, then empties the pool.
    // Objects autoreleased by destructors that run during the clear are
    // released at the next clear.
    void clear();

    bool contains(const Ref* object) const;
    size_t getObjectCount() const { return _managedObjects.size(); }
    size_t getCapacity() const { return _managedObjects.capacity(); }
    const std::string& getName() const { return _name; }

private:
    static constexpr size_t kReservedObjects = 150;

    std::vector<Ref*> _managedObjects;
    // Entries being released by clear(); kept to reuse its storage every frame.
    std::vector<Ref*> _releasing;
    std::string _name;
};

class PoolManager {
public:
    // Creates the manager and its first pool on the first call.
    static PoolManager* getInstance();
    // Deletes every pool (each one clearing itself) and the manager.
    static void destroyInstance();

    AutoreleasePool* getCurrentPool() const;
    void push(AutoreleasePool* pool);
    // Takes the top pool off the stack without deleting it.
    void pop();
    bool isObjectInPools(const Ref* object) const;

private:
    PoolManager() = default;
    ~PoolManager();

    std::deque<AutoreleasePool*> _releasePoolStack;
};

} // namespace kiln
