#pragma once
// How a layout places one child widget: a margin, and for linear layouts a
// gravity across the stacking direction, for relative layouts an alignment to
// the parent or to a named sibling. A widget keeps at most one per kind.
#include <string>

#include "kiln/base/Ref.h"

namespace kiln::ui {

class Margin {
public:
    Margin() = default;
    Margin(float l, float t, float r, float b)
        : left(l)
        , top(t)
        , right(r)
        , bottom(b)
    {
    }
    bool equals(const Margin& other) const
    {
        return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
    }

    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

class LayoutParameter : public Ref {
public:
    enum class Type { NONE = 0, LINEAR = 1, RELATIVE = 2 };

    ~LayoutParameter() override = default;

    void setMargin(const Margin& margin) { _margin = margin; }
    const Margin& getMargin() const { return _margin; }
    Type getLayoutType() const { return _layoutParameterType; }

    // A new parameter of the same kind holding this one's values.
    LayoutParameter* clone();
    virtual LayoutParameter* createCloneInstance() = 0;
    virtual void copyProperties(LayoutParameter* model);

protected:
    explicit LayoutParameter(Type type)
        : _layoutParameterType(type)
    {
    }

    Margin _margin;
    Type _layoutParameterType;
};

class LinearLayoutParameter : public LayoutParameter {
public:
    enum class LinearGravity { NONE = 0, LEFT, TOP, RIGHT, BOTTOM, CENTER_VERTICAL, CENTER_HORIZONTAL };

    static LinearLayoutParameter* create();

    void setGravity(LinearGravity gravity) { _gravity = gravity; }
    LinearGravity getGravity() const { return _gravity; }

    LayoutParameter* createCloneInstance() override;
    void copyProperties(LayoutParameter* model) override;

protected:
    LinearLayoutParameter()
        : LayoutParameter(Type::LINEAR)
    {
    }

    LinearGravity _gravity = LinearGravity::NONE;
};

class RelativeLayoutParameter : public LayoutParameter {
public:
    enum class RelativeAlign {
        NONE = 0,
        PARENT_TOP_LEFT,
        PARENT_TOP_CENTER_HORIZONTAL,
        PARENT_TOP_RIGHT,
        PARENT_LEFT_CENTER_VERTICAL,
        CENTER_IN_PARENT,
        PARENT_RIGHT_CENTER_VERTICAL,
        PARENT_LEFT_BOTTOM,
        PARENT_BOTTOM_CENTER_HORIZONTAL,
        PARENT_RIGHT_BOTTOM,
        LOCATION_ABOVE_LEFTALIGN,
        LOCATION_ABOVE_CENTER,
        LOCATION_ABOVE_RIGHTALIGN,
        LOCATION_LEFT_OF_TOPALIGN,
        LOCATION_LEFT_OF_CENTER,
        LOCATION_LEFT_OF_BOTTOMALIGN,
        LOCATION_RIGHT_OF_TOPALIGN,
        LOCATION_RIGHT_OF_CENTER,
        LOCATION_RIGHT_OF_BOTTOMALIGN,
        LOCATION_BELOW_LEFTALIGN,
        LOCATION_BELOW_CENTER,
        LOCATION_BELOW_RIGHTALIGN,
    };

    static RelativeLayoutParameter* create();

    void setAlign(RelativeAlign align) { _relativeAlign = align; }
    RelativeAlign getAlign() const { return _relativeAlign; }
    void setRelativeToWidgetName(const std::string& name) { _relativeWidgetName = name; }
    const std::string& getRelativeToWidgetName() const { return _relativeWidgetName; }
    void setRelativeName(const std::string& name) { _relativeLayoutName = name; }
    const std::string& getRelativeName() const { return _relativeLayoutName; }
    // Placed already in the current relative layout pass.
    bool isPut() const { return _put; }
    void setPut(bool put) { _put = put; }

    LayoutParameter* createCloneInstance() override;
    void copyProperties(LayoutParameter* model) override;

protected:
    RelativeLayoutParameter()
        : LayoutParameter(Type::RELATIVE)
    {
    }

    RelativeAlign _relativeAlign = RelativeAlign::NONE;
    std::string _relativeWidgetName;
    std::string _relativeLayoutName;
    bool _put = false;
};

} // namespace kiln::ui
