#pragma once
// Places the widget children of a layout by its type: stacked top to bottom,
// left to right, or aligned to the layout and to named siblings. Positions
// are in the layout's space, origin at its lower-left corner.
#include <vector>

#include "kiln/base/Ref.h"
#include "kiln/math/Geometry.h"

namespace kiln {
class Node;
}

namespace kiln::ui {

class LayoutExecutant : public Ref {
public:
    ~LayoutExecutant() override = default;
    virtual void doLayout(const Size& layoutSize, const std::vector<Node*>& children) = 0;
};

class LinearVerticalLayoutExecutant : public LayoutExecutant {
public:
    static LinearVerticalLayoutExecutant* create();
    void doLayout(const Size& layoutSize, const std::vector<Node*>& children) override;
};

class LinearHorizontalLayoutExecutant : public LayoutExecutant {
public:
    static LinearHorizontalLayoutExecutant* create();
    void doLayout(const Size& layoutSize, const std::vector<Node*>& children) override;
};

class RelativeLayoutExecutant : public LayoutExecutant {
public:
    static RelativeLayoutExecutant* create();
    void doLayout(const Size& layoutSize, const std::vector<Node*>& children) override;
};

} // namespace kiln::ui
