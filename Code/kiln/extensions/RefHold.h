#pragma once
// Keeps an object alive until the end of the scope: a touch handler may drop
// the last other reference to the node it runs in (a popup closing from its
// own button or list).
#include "kiln/base/Ref.h"

namespace kiln::extension {

class RefHold {
public:
    explicit RefHold(Ref* object)
        : _object(object)
    {
        _object->retain();
    }
    ~RefHold() { _object->release(); }
    RefHold(const RefHold&) = delete;
    RefHold& operator=(const RefHold&) = delete;

private:
    Ref* _object;
};

} // namespace kiln::extension
