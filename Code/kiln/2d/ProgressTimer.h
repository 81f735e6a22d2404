#pragma once
// Shows the part of a sprite that a percentage uncovers: a pie slice swept
// clockwise from twelve o'clock around a midpoint (RADIAL), or a box that
// grows from a midpoint along one or both axes (BAR).
//
// The sprite is not a child. Whenever the percentage changes, the timer reads
// the corners, texture coordinates and colour of the sprite's quad and builds
// its own polygon from them, which it draws with the sprite's texture and
// blend function through a custom command. Points of that polygon are given
// in the unit square of the sprite: (0, 0) bottom-left, (1, 1) top-right.
#include <cstdint>
#include <vector>

#include "kiln/2d/Node.h"
#include "kiln/renderer/CustomCommand.h"
#include "kiln/renderer/Types.h"

namespace kiln {

class Sprite;

class ProgressTimer : public Node {
public:
    enum class Type : int32_t {
        RADIAL = 0,
        BAR = 1,
    };

    // Null, with a log line, without a sprite.
    static ProgressTimer* create(Sprite* sprite);

    ~ProgressTimer() override;
    ProgressTimer(const ProgressTimer&) = delete;
    ProgressTimer& operator=(const ProgressTimer&) = delete;

    // A radial timer at 0 % centred on the sprite, which it takes on.
    bool initWithSprite(Sprite* sprite);

    Type getType() const { return _type; }
    // A new type drops the polygon; nothing shows until the next percentage
    // change.
    void setType(Type type);

    float getPercentage() const { return _percentage; }
    // Clamped to 0..100; rebuilds the polygon when the value changes.
    void setPercentage(float percentage);

    Sprite* getSprite() const { return _sprite; }
    // Takes on the sprite's content size and drops the polygon.
    void setSprite(Sprite* sprite);

    const Vec2& getMidpoint() const { return _midpoint; }
    // Clamped to the unit square; used from the next percentage change.
    void setMidpoint(const Vec2& midpoint);

    // Bar only: how far each axis follows the percentage (1 grows with it,
    // 0 stays full). Used from the next percentage change.
    const Vec2& getBarChangeRate() const { return _barChangeRate; }
    void setBarChangeRate(const Vec2& barChangeRate) { _barChangeRate = barChangeRate; }

    // The polygon in the sprite's local space: a triangle fan around the
    // midpoint (radial) or a four-vertex strip (bar); empty until built.
    const std::vector<V2F_C4B_T2F>& getVertexData() const { return _vertexData; }

    void draw(Renderer* renderer, const Mat4& transform, bool transformUpdated) override;
    using Node::draw;

    // Colour and opacity are the sprite's.
    void setColor(const Color3B& color) override;
    const Color3B& getColor() const override;
    void setOpacity(GLubyte opacity) override;
    GLubyte getOpacity() const override;
    // Every vertex takes the colour of the sprite quad's top-left corner.
    void updateColor() override;

protected:
    ProgressTimer() = default;

    void updateProgress();
    void updateRadial();
    void updateBar();
    // Position and texture coordinates of a point of the unit square.
    V2F_C4B_T2F vertexAt(const Vec2& alpha) const;
    void onDraw(Renderer* renderer, const Mat4& transform);

    Type _type = Type::RADIAL;
    Vec2 _midpoint;
    Vec2 _barChangeRate;
    float _percentage = 0.0f;
    Sprite* _sprite = nullptr;
    std::vector<V2F_C4B_T2F> _vertexData;
    // The radial fan's fixed vertices (midpoint, twelve o'clock, corners)
    // were built around an older midpoint.
    bool _fanMidpointStale = false;
    CustomCommand _customCommand;
};

} // namespace kiln
