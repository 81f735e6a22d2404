#pragma once
// One row of a table view: the base of every row class of the game. It knows
// the row it shows, -1 while it shows none.
#include <sys/types.h>

#include "kiln/2d/Node.h"

namespace kiln::extension {

// "No row".
inline constexpr ssize_t KL_INVALID_INDEX = -1;

class TableViewCell : public Node {
public:
    static TableViewCell* create();

    ssize_t getIdx() const { return _idx; }
    void setIdx(ssize_t idx) { _idx = idx; }
    // Shows no row again.
    void reset() { _idx = KL_INVALID_INDEX; }

protected:
    TableViewCell() = default;

private:
    ssize_t _idx = KL_INVALID_INDEX;
};

} // namespace kiln::extension
