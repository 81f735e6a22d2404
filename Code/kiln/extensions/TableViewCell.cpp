#include "kiln/extensions/TableViewCell.h"

namespace kiln::extension {

TableViewCell* TableViewCell::create()
{
    return initAndAutorelease(new TableViewCell());
}

} // namespace kiln::extension
