/*
 * Deletes an object when its last reference goes, at once or through the current autorelease pool.
 */
#include "kiln/base/Ref.h"

#include "kiln/base/AutoreleasePool.h"

namespace kiln {

Ref::~Ref() = default;

void Ref::release()
{
    if (--_referenceCount == 0)
        delete this;
}

Ref* Ref::autorelease()
{
    PoolManager::getInstance()->getCurrentPool()->addObject(this);
    return this;
}

} // namespace kiln
