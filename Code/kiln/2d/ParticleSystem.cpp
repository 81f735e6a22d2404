/*
 * Runs a particle emitter on the CPU: a fixed array of records, set up from a property list, is
 * filled, moved and thinned out once a frame. The living particles are kept packed at the front of
 * the array, _particleCount of them, so adding appends after the last one and a death moves the
 * last one into the gap. Loading first allocates the array and resets the defaults, then
 * overwrites them with the settings and finds the texture at the end, because the texture can
 * alter the blend function just read. Entering the running scene starts update and leaving it
 * stops it, so particles stand still in between. Nothing is drawn here: update passes each
 * survivor to updateQuadWithParticle, which a drawing subclass overrides.
 */
#include "kiln/2d/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>
#include <string_view>
#include <utility>

#include "kiln/base/Base64.h"
#include "kiln/base/CosmeticRandom.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/base/ZipUtils.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/platform/Image.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/renderer/TextureCache.h"

namespace kiln {

namespace {

constexpr float kParticleDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.29578f;


// The change per second that takes `from` to `to` over `life` seconds. A
// particle without life is dropped at its first update, before any change
// is applied, so it gets none rather than a division by zero.
float changePerSecond(float from, float to, float life)
{
    // For example, a size going from 10 to 4 over 2 seconds changes by -3 a second.
    return life > 0.0f ? (to - from) / life : 0.0f;
}

float clampUnit(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}

// The property-list values as the reader wants them: a missing key reads as
// 0, false or the empty text.
class Settings {
public:
    explicit Settings(const ValueMap& dictionary)
        : _dictionary(dictionary)
    {
    }

    // Tells a missing key from one that is present with the value 0, for settings whose default is
    // not 0.
    bool has(const char* key) const { return _dictionary.count(key) != 0; }
    float number(const char* key) const { return value(key).asFloat(); }
    int integer(const char* key) const { return value(key).asInt(); }
    bool boolean(const char* key) const { return value(key).asBool(); }
    std::string text(const char* key) const { return value(key).asString(); }

private:
    const Value& value(const char* key) const
    {
        const auto found = _dictionary.find(key);
        return found == _dictionary.end() ? Value::Null : found->second;
    }

    // Borrowed, not copied: the dictionary must outlive the reader.
    const ValueMap& _dictionary;
};

// Whether the name walks up a folder: a property list must not reach files
// outside the folders it is looked up in.
bool climbsUp(std::string_view name)
{
    // Compares whole segments between slashes, so "a/../b" is caught while "a..b/c" is not. After
    // the last segment, end is the length of the name and start steps one past it, which ends the
    // loop; an empty name is one empty segment.
    size_t start = 0;
    while (start <= name.size()) {
        const size_t end = std::min(name.find('/', start), name.size());
        if (name.substr(start, end - start) == "..")
            return true;
        start = end + 1;
    }
    return false;
}

// These buffers come from C-style decoders and are given back with std::free; the default deleter
// of unique_ptr would use delete[] on them.
struct FreeDeleter {
    void operator()(unsigned char* buffer) const { std::free(buffer); }
};
using MallocBuffer = std::unique_ptr<unsigned char, FreeDeleter>;

// A texture of its own for embedded image data that has no file name to be
// cached under: two such emitters must not share one cache entry.
Texture2D* uncachedTexture(Image* image)
{
    // Starts with the creator's own reference. Success hands that reference to the autorelease
    // pool, so the caller must retain the texture to keep it; failure gives it up at once.
    auto* texture = new Texture2D();
    if (texture->initWithImage(image))
        return autoreleased(texture);
    texture->release();
    return nullptr;
}

} // namespace

void ParticleSystem::setRandomSource(RandomSource source)
{
    // Nothing is stored in the system itself: the source goes to the generator behind
    // cosmeticRandom, which randomMinus1To1 draws from.
    setCosmeticRandomSource(std::move(source));
}

float ParticleSystem::randomMinus1To1()
{
    const int value = cosmeticRandom();
    // Scales by 2 to the power of -31, then stretches to the range -1 to 1: 0 gives -1 and
    // 1073741824 gives 0. The largest int rounds up when it becomes a float, so 1 itself can come
    // out.
    return static_cast<float>(value) * (1.0f / 2147483648.0f) * 2.0f - 1.0f;
}

ParticleSystem::~ParticleSystem()
{
    safeRelease(_texture);
}

bool ParticleSystem::init()
{
    return initWithTotalParticles(150);
}

bool ParticleSystem::initWithTotalParticles(int totalParticles)
{
    // A count of 0 is accepted and gives a system that never emits.
    if (totalParticles < 0 || totalParticles > MAX_PARTICLES) {
        log("ParticleSystem: refusing %d particles (at most %d)", totalParticles, MAX_PARTICLES);
        return false;
    }
    // The new array is obtained before any field changes, so a refused count or a failed
    // allocation leaves the system as it was.
    std::unique_ptr<ParticleRecord[]> particles(new (std::nothrow) ParticleRecord[totalParticles]());
    if (!particles) {
        log("ParticleSystem: no memory for %d particles", totalParticles);
        return false;
    }
    // The old particles go with their array.
    _particles = std::move(particles);
    _particleCount = 0;
    _particleIdx = 0;
    _allocatedParticles = totalParticles;
    _totalParticles = totalParticles;
    _active = true;
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    _positionType = PositionType::FREE;
    _emitterMode = Mode::GRAVITY;
    _autoRemoveOnFinish = false;
    return true;
}

void ParticleSystem::onEnter()
{
    // The node must be running first, since an update scheduled on a node that is not running is
    // paused.
    Node::onEnter();
    scheduleUpdateWithPriority(1);
}

void ParticleSystem::onExit()
{
    unscheduleUpdate();
    Node::onExit();
}

bool ParticleSystem::addParticle()
{
    // Both limits are needed: setTotalParticles can raise _totalParticles above the size of the
    // array, and writing past _allocatedParticles would leave it.
    if (_particleCount >= _totalParticles || _particleCount >= _allocatedParticles)
        return false;
    initParticle(&_particles[_particleCount]);
    ++_particleCount;
    return true;
}

// The variances are drawn in this order; tests that replace the random
// source rely on it.
void ParticleSystem::initParticle(ParticleRecord* particle)
{
    // A life of 1 with a variance of 0.5 gives 0.5 to 1.5 seconds. When the variance outweighs the
    // life the result could be negative, so it stops at 0 and the particle goes at its first
    // update.
    const float life = std::max(0.0f, _life + _lifeVar * randomMinus1To1());
    particle->timeToLive = life;

    // Each draw is a statement of its own because C++ does not fix the order in which the
    // arguments of a call are evaluated; drawing both inside Vec2(...) could swap x and y.
    const float x = _sourcePosition.x + _posVar.x * randomMinus1To1();
    const float y = _sourcePosition.y + _posVar.y * randomMinus1To1();
    particle->pos = Vec2(x, y);

    // The channels are drawn red, green, blue, alpha, and clamped because a variance can push a
    // colour outside 0 to 1. Start and end are both clamped, so the blend between them stays in
    // range too.
    const auto clampedColor = [](const Color4F& color, const Color4F& variance) {
        Color4F result;
        result.r = clampUnit(color.r + variance.r * randomMinus1To1());
        result.g = clampUnit(color.g + variance.g * randomMinus1To1());
        result.b = clampUnit(color.b + variance.b * randomMinus1To1());
        result.a = clampUnit(color.a + variance.a * randomMinus1To1());
        return result;
    };
    const Color4F start = clampedColor(_startColor, _startColorVar);
    const Color4F end = clampedColor(_endColor, _endColorVar);
    particle->color = start;
    particle->deltaColor = Color4F(changePerSecond(start.r, end.r, life), changePerSecond(start.g, end.g, life),
                                   changePerSecond(start.b, end.b, life), changePerSecond(start.a, end.a, life));

    particle->size = std::max(0.0f, _startSize + _startSizeVar * randomMinus1To1());
    // The configured value is a marker here, not a size. No end size is drawn in this case, so the
    // sequence of random numbers is one shorter than otherwise.
    if (_endSize == START_SIZE_EQUAL_TO_END_SIZE) {
        particle->deltaSize = 0.0f;
    } else {
        const float endSize = std::max(0.0f, _endSize + _endSizeVar * randomMinus1To1());
        particle->deltaSize = changePerSecond(particle->size, endSize, life);
    }

    const float startSpin = _startSpin + _startSpinVar * randomMinus1To1();
    const float endSpin = _endSpin + _endSpinVar * randomMinus1To1();
    particle->rotation = startSpin;
    // When _rotationIsDir replaces the starting rotation further down, this rate still applies and
    // turns the particle on from its direction of flight.
    particle->deltaRotation = changePerSecond(startSpin, endSpin, life);

    // Remembers where the emitter stood at birth, in the same space update measures it in, so that
    // later movement can be subtracted. Grouped particles leave startPos untouched, as update does
    // not read it for them.
    if (_positionType == PositionType::FREE)
        particle->startPos = convertToWorldSpace(Vec2::ZERO);
    else if (_positionType == PositionType::RELATIVE)
        particle->startPos = _position;

    const float direction = (_angle + _angleVar * randomMinus1To1()) * kParticleDegreesToRadians;

    if (_emitterMode == Mode::GRAVITY) {
        const float speed = _speed + _speedVar * randomMinus1To1();
        // The direction runs counterclockwise from the positive x axis: an angle of 90 with a
        // speed of 60 gives about (0, 60), in units per second.
        particle->dir = Vec2(std::cos(direction), std::sin(direction)) * speed;
        particle->radialAccel = _radialAccel + _radialAccelVar * randomMinus1To1();
        particle->tangentialAccel = _tangentialAccel + _tangentialAccelVar * randomMinus1To1();
        // Clockwise degrees, as node rotations are.
        if (_rotationIsDir)
            particle->rotation = -std::atan2(particle->dir.y, particle->dir.x) * kRadiansToDegrees;
    } else {
        const float startRadius = _startRadius + _startRadiusVar * randomMinus1To1();
        // Drawn even when the radius is to stay constant, so the draws after it keep their place
        // in the sequence. The test below looks at the configured _endRadius, since the variance
        // may have moved the local value off the marker.
        const float endRadius = _endRadius + _endRadiusVar * randomMinus1To1();
        particle->radius = startRadius;
        particle->deltaRadius = _endRadius == START_RADIUS_EQUAL_TO_END_RADIUS
                                    ? 0.0f
                                    : changePerSecond(startRadius, endRadius, life);
        // From here on the angle and its speed are in radians; update rebuilds the position from
        // angle and radius, so the position drawn above has no effect in this mode.
        particle->angle = direction;
        particle->degreesPerSecond = (_rotatePerSecond + _rotatePerSecondVar * randomMinus1To1()) * kParticleDegreesToRadians;
    }
}

void ParticleSystem::stopSystem()
{
    // Only emission ends: living particles go on moving until their time runs out. Clearing the
    // counter keeps unspent time from turning into particles after a restart.
    _active = false;
    _elapsed = _duration;
    _emitCounter = 0.0f;
}

void ParticleSystem::resetSystem()
{
    // Starts emission over without touching the array's layout: a remaining life of 0 makes the
    // next update drop each old particle through its usual path.
    _active = true;
    _elapsed = 0.0f;
    for (int i = 0; i < _particleCount; ++i)
        _particles[i].timeToLive = 0.0f;
    _particleIdx = _particleCount;
}

// Emits first, then ages the whole array, so a new particle already lives through this dt and one
// whose life is no longer than dt is never drawn. Places freed by deaths in this pass are refilled
// at the next update at the earliest.
void ParticleSystem::update(float dt)
{
    if (_active && _emissionRate != 0.0f) {
        // An endless rate (a life of 0) gives a period of 0: the system fills
        // up at once.
        const float period = 1.0f / _emissionRate;
        // A full system owes nothing, so that no burst builds up while it is.
        if (_particleCount < _totalParticles) {
            _emitCounter += dt;
            // Emits one particle per full period and carries the rest over. At 50 a second the
            // period is 0.02, so a dt of 0.05 on an empty counter emits two and leaves about 0.01
            // for the next frame.
            while (_emitCounter > period) {
                if (!addParticle())
                    break;
                _emitCounter -= period;
                if (_particleCount >= _totalParticles)
                    break;
            }
        }
        // The elapsed time advances only while the system is active with a rate other than 0, and
        // goes on counting while the system is full.
        _elapsed += dt;
        if (_duration != DURATION_INFINITY && _duration < _elapsed)
            stopSystem();
    }

    _particleIdx = 0;
    Vec2 currentPosition;
    if (_positionType == PositionType::FREE)
        currentPosition = convertToWorldSpace(Vec2::ZERO);
    else if (_positionType == PositionType::RELATIVE)
        currentPosition = _position;

    // A factor on vertical movement: 1 leaves it as computed and -1 mirrors it.
    const auto flipped = static_cast<float>(_yCoordFlipped);
    while (_particleIdx < _particleCount) {
        ParticleRecord& p = _particles[_particleIdx];
        p.timeToLive -= dt;
        if (p.timeToLive > 0.0f) {
            if (_emitterMode == Mode::GRAVITY) {
                // Points from the emitter's origin to the particle. The tangent is this direction
                // turned a quarter counterclockwise, (1, 0) becoming (0, 1), and must be taken
                // before radial is scaled by its acceleration.
                Vec2 radial = p.pos.getNormalized();
                Vec2 tangential(-radial.y, radial.x);
                radial *= p.radialAccel;
                tangential *= p.tangentialAccel;
                p.dir += (radial + tangential + _gravity) * dt;
                // Uses the velocity just updated. Only the step is flipped, not p.dir, so the
                // stored velocity does not change sign from frame to frame.
                p.pos += Vec2(p.dir.x, p.dir.y * flipped) * dt;
            } else {
                p.angle += p.degreesPerSecond * dt;
                p.radius += p.deltaRadius * dt;
                // The particle sits opposite to its angle: angle 0 with radius 10 gives (-10, 0).
                p.pos = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius * flipped);
            }
            p.color.r += p.deltaColor.r * dt;
            p.color.g += p.deltaColor.g * dt;
            p.color.b += p.deltaColor.b * dt;
            p.color.a += p.deltaColor.a * dt;
            p.size = std::max(0.0f, p.size + p.deltaSize * dt);
            p.rotation += p.deltaRotation * dt;

            // Subtracting how far the emitter has moved leaves the particle behind. Born with the
            // emitter at x 100 and now 10 from the origin, it is drawn at -20 once the emitter
            // reaches 130, which is still 110 in the world. Relative particles measure the node's
            // own position only, so movement of its parent carries them along; grouped ones follow
            // the node entirely.
            const Vec2 drawn =
                _positionType == PositionType::GROUPED ? p.pos : p.pos - (currentPosition - p.startPos);
            updateQuadWithParticle(&p, drawn);
            ++_particleIdx;
        } else {
            // The last living particle takes the dead one's place and is
            // updated next, in this same pass.
            if (_particleIdx != _particleCount - 1)
                p = _particles[_particleCount - 1];
            // The index stays put so that the moved record gets its turn: with five alive and
            // index 2 dead, record 4 lands in slot 2, the count becomes 4 and slot 2 is processed
            // again.
            --_particleCount;
            // An active emitter may run empty between two emissions, so it must also have been
            // stopped before it is removed.
            if (_particleCount == 0 && _autoRemoveOnFinish && !_active) {
                unscheduleUpdate();
                // This may destroy the system: nothing of it is touched after.
                removeFromParentAndCleanup(true);
                return;
            }
        }
    }
}

// Called for each living particle after it has moved, with the point to draw it at in the node's
// space. The record may be overwritten as other particles die, so an override should use the
// pointer only during the call.
void ParticleSystem::updateQuadWithParticle(ParticleRecord*, const Vec2&)
{
}

bool ParticleSystem::isBlendAdditive() const
{
    return _blendFunc == BlendFunc::ADDITIVE;
}

void ParticleSystem::setBlendAdditive(bool additive)
{
    // Without a texture the premultiplied function is chosen for now; updateBlendFunc swaps it
    // when a texture without premultiplied alpha is set.
    if (additive)
        _blendFunc = BlendFunc::ADDITIVE;
    else if (_texture && !_texture->hasPremultipliedAlpha())
        _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    else
        _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
}

void ParticleSystem::setTotalParticles(int totalParticles)
{
    // Moves the limit only: the array is not resized and the emission rate is not recomputed.
    // Below the number alive, nothing is removed; emission just waits until enough have died.
    _totalParticles = totalParticles;
}

void ParticleSystem::setTexture(Texture2D* texture)
{
    if (_texture == texture)
        return;
    // The new texture is retained before the old one is released, in case the old one held the
    // last other reference to it. Setting null leaves the blend function as it is.
    safeRetain(texture);
    safeRelease(_texture);
    _texture = texture;
    updateBlendFunc();
}

void ParticleSystem::setBlendFunc(const BlendFunc& blendFunc)
{
    if (_blendFunc == blendFunc)
        return;
    _blendFunc = blendFunc;
    // May replace the function just stored, so getting back a different one than was set is
    // possible.
    updateBlendFunc();
}

void ParticleSystem::updateBlendFunc()
{
    if (!_texture)
        return;
    // Colour is multiplied by opacity only when both the blend function and the texture are
    // premultiplied. Any function other than ALPHA_PREMULTIPLIED is kept as given, with the flag
    // off.
    _opacityModifyRGB = false;
    if (_blendFunc == BlendFunc::ALPHA_PREMULTIPLIED) {
        if (_texture->hasPremultipliedAlpha())
            _opacityModifyRGB = true;
        else
            _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    }
}

bool ParticleSystem::initWithFile(const std::string& plistFile)
{
    FileUtils* files = FileUtils::getInstance();
    _plistFile = files->fullPathForFilename(plistFile);
    const ValueMap dictionary = files->getValueMapFromFile(_plistFile);
    if (dictionary.empty()) {
        log("ParticleSystem: no particle settings in \"%s\"", plistFile.c_str());
        return false;
    }
    // Taken from the name as passed in, not from the full path, and with its slash:
    // "fx/fire.plist" gives "fx/", a bare "fire.plist" gives an empty folder.
    const size_t slash = plistFile.rfind('/');
    const std::string dirname = slash == std::string::npos ? std::string() : plistFile.substr(0, slash + 1);
    return initWithDictionary(dictionary, dirname);
}

bool ParticleSystem::initWithDictionary(const ValueMap& dictionary, const std::string& dirname)
{
    const Settings settings(dictionary);
    // Has to come first, as it resets the blend function, position type and mode that are read
    // below. A later failure does not undo what has been read by then.
    if (!initWithTotalParticles(settings.integer("maxParticles")))
        return false;

    // Files that name their configuration come from an editor that writes
    // some whole-number settings with fractions.
    _configName = settings.text("configName");
    const bool whole = !_configName.empty();
    // Used for the two radii and the rotation speed only; the other settings keep their fractions
    // in files of either kind.
    const auto wholeOrNumber = [&](const char* key) {
        return whole ? static_cast<float>(settings.integer(key)) : settings.number(key);
    };

    _angle = settings.number("angle");
    _angleVar = settings.number("angleVariance");
    _duration = settings.number("duration");
    // GL blend factors, whole either way.
    _blendFunc.src = static_cast<uint32_t>(settings.integer("blendFuncSource"));
    _blendFunc.dst = static_cast<uint32_t>(settings.integer("blendFuncDestination"));

    const auto color = [&](const char* r, const char* g, const char* b, const char* a) {
        return Color4F(settings.number(r), settings.number(g), settings.number(b), settings.number(a));
    };
    _startColor = color("startColorRed", "startColorGreen", "startColorBlue", "startColorAlpha");
    _startColorVar = color("startColorVarianceRed", "startColorVarianceGreen", "startColorVarianceBlue",
                           "startColorVarianceAlpha");
    _endColor = color("finishColorRed", "finishColorGreen", "finishColorBlue", "finishColorAlpha");
    _endColorVar = color("finishColorVarianceRed", "finishColorVarianceGreen", "finishColorVarianceBlue",
                         "finishColorVarianceAlpha");

    _startSize = settings.number("startParticleSize");
    _startSizeVar = settings.number("startParticleSizeVariance");
    _endSize = settings.number("finishParticleSize");
    _endSizeVar = settings.number("finishParticleSizeVariance");

    // The source position places the node; particles start at its origin.
    setPosition(Vec2(settings.number("sourcePositionx"), settings.number("sourcePositiony")));
    _posVar = Vec2(settings.number("sourcePositionVariancex"), settings.number("sourcePositionVariancey"));

    _startSpin = settings.number("rotationStart");
    _startSpinVar = settings.number("rotationStartVariance");
    _endSpin = settings.number("rotationEnd");
    _endSpinVar = settings.number("rotationEndVariance");

    // Only the settings of the chosen mode are read. Those of the other keep their old values,
    // which does no harm because initParticle reads just the ones of its mode.
    const int emitterType = settings.integer("emitterType");
    if (emitterType == static_cast<int>(Mode::GRAVITY)) {
        _emitterMode = Mode::GRAVITY;
        _gravity = Vec2(settings.number("gravityx"), settings.number("gravityy"));
        _speed = settings.number("speed");
        _speedVar = settings.number("speedVariance");
        _radialAccel = settings.number("radialAcceleration");
        _radialAccelVar = settings.number("radialAccelVariance");
        _tangentialAccel = settings.number("tangentialAcceleration");
        _tangentialAccelVar = settings.number("tangentialAccelVariance");
        _rotationIsDir = settings.boolean("rotationIsDir");
    } else if (emitterType == static_cast<int>(Mode::RADIUS)) {
        _emitterMode = Mode::RADIUS;
        _startRadius = wholeOrNumber("maxRadius");
        _startRadiusVar = settings.number("maxRadiusVariance");
        _endRadius = wholeOrNumber("minRadius");
        _endRadiusVar = settings.has("minRadiusVariance") ? settings.number("minRadiusVariance") : 0.0f;
        _rotatePerSecond = wholeOrNumber("rotatePerSecond");
        _rotatePerSecondVar = settings.number("rotatePerSecondVariance");
    } else {
        log("ParticleSystem: unknown emitter type %d in \"%s\"", emitterType, _plistFile.c_str());
        return false;
    }

    // The life also sets the emission rate below: 100 particles living 2 seconds give 50 a second,
    // about as many as die.
    _life = settings.number("particleLifespan");
    _lifeVar = settings.number("particleLifespanVariance");

    const int positionType = settings.integer("positionType");
    // The range is checked before the cast, so that _positionType holds one of the values update
    // and initParticle tell apart.
    if (positionType >= static_cast<int>(PositionType::FREE) && positionType <= static_cast<int>(PositionType::GROUPED)) {
        _positionType = static_cast<PositionType>(positionType);
    } else {
        log("ParticleSystem: unknown position type %d in \"%s\", using free particles", positionType,
            _plistFile.c_str());
        _positionType = PositionType::FREE;
    }

    // Particles that do not live are all emitted at once.
    _emissionRate = _life != 0.0f ? static_cast<float>(_totalParticles) / _life
                                  : std::numeric_limits<float>::infinity();

    _opacityModifyRGB = false;
    // Needs the blend factors in place, since setting a texture checks them against its alpha and
    // may set _opacityModifyRGB, cleared just above.
    if (!loadTexture(dictionary, dirname))
        return false;

    // A missing key would read as 0 and cancel all vertical movement, so it gets 1 instead.
    _yCoordFlipped = settings.has("yCoordFlipped") ? settings.integer("yCoordFlipped") : 1;
    return true;
}

// Tries the named file first and the embedded image second. Having neither is not a failure: the
// system is then left without a new texture and the result is true. False means that embedded data
// was there but could not be turned into a texture.
bool ParticleSystem::loadTexture(const ValueMap& dictionary, const std::string& dirname)
{
    const Settings settings(dictionary);
    std::string textureName = settings.text("textureFileName");
    if (climbsUp(textureName)) {
        log("ParticleSystem: refusing the texture file name \"%s\" in \"%s\"", textureName.c_str(),
            _plistFile.c_str());
        // With the name cleared, the file lookup is skipped and the embedded image, if there is
        // one, is used without a cache entry.
        textureName.clear();
    }

    // Texture files lie beside their property list, whatever folder the
    // editor that wrote it kept them in.
    const size_t slash = textureName.rfind('/');
    // With the folder "fx/", the name "art/spark.png" becomes "fx/spark.png", "fx/spark.png"
    // stays, and a bare "spark.png" gets the folder in front. With no folder known the name is
    // used as written.
    if (slash != std::string::npos) {
        if (!dirname.empty() && textureName.compare(0, slash + 1, dirname) != 0)
            textureName = dirname + textureName.substr(slash + 1);
    } else if (!dirname.empty() && !textureName.empty()) {
        textureName = dirname + textureName;
    }

    TextureCache* cache = Director::getInstance()->getTextureCache();
    if (!textureName.empty()) {
        // A missing file is no error here: the embedded image stands in.
        FileUtils* files = FileUtils::getInstance();
        // The FileUtils instance is shared, so its notice setting is saved here and put back right
        // after the lookup, before any return.
        const bool notify = files->isPopupNotify();
        files->setPopupNotify(false);
        Texture2D* texture = cache->addImage(textureName);
        files->setPopupNotify(notify);
        if (texture) {
            setTexture(texture);
            return true;
        }
    }

    if (!settings.has("textureImageData"))
        return true;
    const std::string encoded = settings.text("textureImageData");
    if (encoded.empty())
        return true;

    unsigned char* decodedBytes = nullptr;
    const int decodedLength =
        base64Decode(reinterpret_cast<const unsigned char*>(encoded.data()), static_cast<unsigned int>(encoded.size()),
                     &decodedBytes);
    // Takes ownership at once, so that each return below frees the buffer.
    const MallocBuffer decoded(decodedBytes);
    if (!decoded) {
        log("ParticleSystem: the embedded image of \"%s\" is not base64", _plistFile.c_str());
        return false;
    }
    unsigned char* inflatedBytes = nullptr;
    const ssize_t inflatedLength = ZipUtils::inflateMemory(decoded.get(), decodedLength, &inflatedBytes);
    const MallocBuffer inflated(inflatedBytes);
    if (!inflated) {
        log("ParticleSystem: the embedded image of \"%s\" does not inflate", _plistFile.c_str());
        return false;
    }

    auto* image = new Image();
    Texture2D* texture = nullptr;
    if (image->initWithImageData(inflated.get(), inflatedLength))
        texture = textureName.empty() ? uncachedTexture(image) : cache->addImage(image, textureName);
    // Gives up the reference from new whether or not a texture was made; the image is not needed
    // after this.
    image->release();
    if (!texture) {
        log("ParticleSystem: the embedded image of \"%s\" cannot be decoded", _plistFile.c_str());
        return false;
    }
    // Retains the texture, which otherwise might be held by the autorelease pool alone.
    setTexture(texture);
    return true;
}

} // namespace kiln
