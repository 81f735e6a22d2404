#pragma once
// An emitter node: every frame it creates particles at a rate, moves each
// living one by its emitter mode, fades its colour, size and rotation over
// its life and drops it when that life is over. Gravity mode gives a particle
// a start speed in a direction, then accelerates it by gravity and by its own
// radial and tangential accelerations; radius mode circles it around the
// source at a radius that changes over its life. A drawing subclass turns the
// living particles into quads in updateQuadWithParticle.
//
// Settings come from a particle property list (initWithFile) or from the
// setters. Every variance v of a setting x gives a particle x + v * r with r
// drawn from the random source in [-1, 1), in a fixed order, so a seeded (or
// replaced) source makes a run repeatable.
#include <functional>
#include <memory>
#include <string>

#include "kiln/2d/Node.h"
#include "kiln/2d/TextureProtocol.h"
#include "kiln/base/CosmeticRandom.h"
#include "kiln/base/Value.h"
#include "kiln/math/Color.h"
#include "kiln/renderer/Types.h"

namespace kiln {

class Texture2D;

// One particle. The gravity fields and the radius fields are each used only
// in their mode.
struct ParticleRecord {
    Vec2 pos;
    // Where the emitter was at birth, to undo its movement since (see
    // PositionType).
    Vec2 startPos;
    Color4F color;
    Color4F deltaColor;
    float size = 0.0f;
    float deltaSize = 0.0f;
    float rotation = 0.0f;
    float deltaRotation = 0.0f;
    float timeToLive = 0.0f;

    // Gravity mode.
    Vec2 dir;
    float radialAccel = 0.0f;
    float tangentialAccel = 0.0f;

    // Radius mode; angles in radians.
    float angle = 0.0f;
    float degreesPerSecond = 0.0f;
    float radius = 0.0f;
    float deltaRadius = 0.0f;
};

class ParticleSystem : public Node, public TextureProtocol {
public:
    enum class Mode { GRAVITY = 0, RADIUS = 1 };

    // How particles follow a moving emitter. FREE: a particle stays where it
    // was born in the world (only the emitter's translation is undone);
    // RELATIVE: it stays put in the emitter's parent; GROUPED: it moves with
    // the emitter.
    enum class PositionType { FREE = 0, RELATIVE = 1, GROUPED = 2 };

    // `duration`: emit forever.
    static constexpr float DURATION_INFINITY = -1.0f;
    // `endSize`: particles keep their start size.
    static constexpr float START_SIZE_EQUAL_TO_END_SIZE = -1.0f;
    // `endRadius`: particles keep their start radius.
    static constexpr float START_RADIUS_EQUAL_TO_END_RADIUS = -1.0f;
    // The most particles a system may hold. A property list asking for more
    // (or for fewer than none) is refused before anything is allocated.
    static constexpr int MAX_PARTICLES = 65536;

    // Returns a value from 0 to 2^31 - 1 (see CosmeticRandom.h).
    using RandomSource = kiln::RandomSource;
    // Replaces the generator every emitter draws its variances from (the
    // engine's source of draws for looks); an empty function restores the
    // engine's own.
    static void setRandomSource(RandomSource source);

    ~ParticleSystem() override;
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void setOpacityModifyRGB(bool modify) override { _opacityModifyRGB = modify; }
    bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }
    // 150 particles.
    bool init() override;

    // Writes the particle's quad at index `_particleIdx` (drawing
    // subclasses); `position` is where it is drawn in the node's space.
    virtual void updateQuadWithParticle(ParticleRecord* particle, const Vec2& position);
    virtual void updateWithNoTime() { update(0.0f); }

    virtual bool isAutoRemoveOnFinish() const { return _autoRemoveOnFinish; }
    virtual void setAutoRemoveOnFinish(bool autoRemove) { _autoRemoveOnFinish = autoRemove; }

    // Gravity mode.
    virtual const Vec2& getGravity() const { return _gravity; }
    virtual void setGravity(const Vec2& gravity) { _gravity = gravity; }
    virtual float getSpeed() const { return _speed; }
    virtual void setSpeed(float speed) { _speed = speed; }
    virtual float getSpeedVar() const { return _speedVar; }
    virtual void setSpeedVar(float speedVar) { _speedVar = speedVar; }
    virtual float getTangentialAccel() const { return _tangentialAccel; }
    virtual void setTangentialAccel(float accel) { _tangentialAccel = accel; }
    virtual float getTangentialAccelVar() const { return _tangentialAccelVar; }
    virtual void setTangentialAccelVar(float accelVar) { _tangentialAccelVar = accelVar; }
    virtual float getRadialAccel() const { return _radialAccel; }
    virtual void setRadialAccel(float accel) { _radialAccel = accel; }
    virtual float getRadialAccelVar() const { return _radialAccelVar; }
    virtual void setRadialAccelVar(float accelVar) { _radialAccelVar = accelVar; }
    virtual bool getRotationIsDir() const { return _rotationIsDir; }
    virtual void setRotationIsDir(bool rotationIsDir) { _rotationIsDir = rotationIsDir; }

    // Radius mode.
    virtual float getStartRadius() const { return _startRadius; }
    virtual void setStartRadius(float radius) { _startRadius = radius; }
    virtual float getStartRadiusVar() const { return _startRadiusVar; }
    virtual void setStartRadiusVar(float radiusVar) { _startRadiusVar = radiusVar; }
    virtual float getEndRadius() const { return _endRadius; }
    virtual void setEndRadius(float radius) { _endRadius = radius; }
    virtual float getEndRadiusVar() const { return _endRadiusVar; }
    virtual void setEndRadiusVar(float radiusVar) { _endRadiusVar = radiusVar; }
    // Degrees per second.
    virtual float getRotatePerSecond() const { return _rotatePerSecond; }
    virtual void setRotatePerSecond(float degrees) { _rotatePerSecond = degrees; }
    virtual float getRotatePerSecondVar() const { return _rotatePerSecondVar; }
    virtual void setRotatePerSecondVar(float degrees) { _rotatePerSecondVar = degrees; }

    virtual bool isActive() const { return _active; }

    // Additive is (GL_SRC_ALPHA, GL_ONE); leaving it returns to the blend
    // function the texture's alpha calls for.
    virtual bool isBlendAdditive() const;
    virtual void setBlendAdditive(bool additive);

    virtual int getTotalParticles() const { return _totalParticles; }
    // Here only the limit is stored (no more particles than were allocated
    // ever live); drawing subclasses grow their arrays.
    virtual void setTotalParticles(int totalParticles);

    Texture2D* getTexture() const override { return _texture; }
    // Retains the texture and adapts the blend function to its alpha.
    void setTexture(Texture2D* texture) override;
    void setBlendFunc(const BlendFunc& blendFunc) override;
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    // A fresh active emitter of `totalParticles` zeroed particles in gravity
    // mode, free position type and premultiplied-alpha blending. False for a
    // count below 0 or above MAX_PARTICLES, or when memory runs out.
    virtual bool initWithTotalParticles(int totalParticles);
    // With a texture: premultiplied textures under (GL_ONE,
    // GL_ONE_MINUS_SRC_ALPHA) make colours premultiplied; other textures turn
    // that blend function into (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA).
    virtual void updateBlendFunc();

    // Reads the property list at `plistFile` (looked up through the file
    // utilities). False when it is missing or empty or any setting is refused.
    bool initWithFile(const std::string& plistFile);
    // `dirname` ends in "/" or is empty; texture file names are looked up
    // beside the property list in it.
    bool initWithDictionary(const ValueMap& dictionary, const std::string& dirname);

    // Stops emitting; the living particles finish their lives.
    void stopSystem();
    // Emits again from the start; the living particles go at the next update.
    void resetSystem();

    const std::string& getPlistFile() const { return _plistFile; }
    const std::string& getConfigName() const { return _configName; }
    int getParticleCount() const { return _particleCount; }
    float getElapsed() const { return _elapsed; }
    float getEmitCounter() const { return _emitCounter; }

    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }
    const Vec2& getSourcePosition() const { return _sourcePosition; }
    void setSourcePosition(const Vec2& position) { _sourcePosition = position; }
    const Vec2& getPosVar() const { return _posVar; }
    void setPosVar(const Vec2& posVar) { _posVar = posVar; }
    float getLife() const { return _life; }
    void setLife(float life) { _life = life; }
    float getLifeVar() const { return _lifeVar; }
    void setLifeVar(float lifeVar) { _lifeVar = lifeVar; }
    float getAngle() const { return _angle; }
    void setAngle(float angle) { _angle = angle; }
    float getAngleVar() const { return _angleVar; }
    void setAngleVar(float angleVar) { _angleVar = angleVar; }
    Mode getEmitterMode() const { return _emitterMode; }
    void setEmitterMode(Mode mode) { _emitterMode = mode; }
    float getStartSize() const { return _startSize; }
    void setStartSize(float size) { _startSize = size; }
    float getStartSizeVar() const { return _startSizeVar; }
    void setStartSizeVar(float sizeVar) { _startSizeVar = sizeVar; }
    float getEndSize() const { return _endSize; }
    void setEndSize(float size) { _endSize = size; }
    float getEndSizeVar() const { return _endSizeVar; }
    void setEndSizeVar(float sizeVar) { _endSizeVar = sizeVar; }
    const Color4F& getStartColor() const { return _startColor; }
    void setStartColor(const Color4F& color) { _startColor = color; }
    const Color4F& getStartColorVar() const { return _startColorVar; }
    void setStartColorVar(const Color4F& color) { _startColorVar = color; }
    const Color4F& getEndColor() const { return _endColor; }
    void setEndColor(const Color4F& color) { _endColor = color; }
    const Color4F& getEndColorVar() const { return _endColorVar; }
    void setEndColorVar(const Color4F& color) { _endColorVar = color; }
    float getStartSpin() const { return _startSpin; }
    void setStartSpin(float spin) { _startSpin = spin; }
    float getStartSpinVar() const { return _startSpinVar; }
    void setStartSpinVar(float spinVar) { _startSpinVar = spinVar; }
    float getEndSpin() const { return _endSpin; }
    void setEndSpin(float spin) { _endSpin = spin; }
    float getEndSpinVar() const { return _endSpinVar; }
    void setEndSpinVar(float spinVar) { _endSpinVar = spinVar; }
    // Particles per second.
    float getEmissionRate() const { return _emissionRate; }
    void setEmissionRate(float rate) { _emissionRate = rate; }
    PositionType getPositionType() const { return _positionType; }
    void setPositionType(PositionType type) { _positionType = type; }
    // 1, or -1 to mirror the particles' y movement.
    int getYCoordFlipped() const { return _yCoordFlipped; }

protected:
    ParticleSystem() = default;

    // Gives the particle at `_particleCount` its start values and counts it
    // in; false when the system is full.
    bool addParticle();
    void initParticle(ParticleRecord* particle);

    // The next variance factor, in [-1, 1).
    static float randomMinus1To1();

    bool _autoRemoveOnFinish = false;
    std::string _plistFile;
    float _elapsed = 0.0f;

    Vec2 _gravity;
    float _speed = 0.0f;
    float _speedVar = 0.0f;
    float _tangentialAccel = 0.0f;
    float _tangentialAccelVar = 0.0f;
    float _radialAccel = 0.0f;
    float _radialAccelVar = 0.0f;
    bool _rotationIsDir = false;

    float _startRadius = 0.0f;
    float _startRadiusVar = 0.0f;
    float _endRadius = 0.0f;
    float _endRadiusVar = 0.0f;
    float _rotatePerSecond = 0.0f;
    float _rotatePerSecondVar = 0.0f;

    // The living particles are the first `_particleCount`.
    std::unique_ptr<ParticleRecord[]> _particles;
    std::string _configName;
    // Time owed to emission.
    float _emitCounter = 0.0f;
    // The particle being updated; after an update, how many were handed to
    // drawing.
    int _particleIdx = 0;
    int _allocatedParticles = 0;
    bool _active = true;
    int _particleCount = 0;
    float _duration = 0.0f;
    Vec2 _sourcePosition;
    Vec2 _posVar;
    float _life = 0.0f;
    float _lifeVar = 0.0f;
    float _angle = 0.0f;
    float _angleVar = 0.0f;
    Mode _emitterMode = Mode::GRAVITY;
    float _startSize = 0.0f;
    float _startSizeVar = 0.0f;
    float _endSize = 0.0f;
    float _endSizeVar = 0.0f;
    Color4F _startColor;
    Color4F _startColorVar;
    Color4F _endColor;
    Color4F _endColorVar;
    float _startSpin = 0.0f;
    float _startSpinVar = 0.0f;
    float _endSpin = 0.0f;
    float _endSpinVar = 0.0f;
    float _emissionRate = 0.0f;
    int _totalParticles = 0;
    Texture2D* _texture = nullptr;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    bool _opacityModifyRGB = false;
    int _yCoordFlipped = 1;
    PositionType _positionType = PositionType::FREE;

private:
    // The texture named by the property list, or embedded in it. False when
    // embedded data is present but does not decode to an image.
    bool loadTexture(const ValueMap& dictionary, const std::string& dirname);
};

} // namespace kiln
