/*
 * Creates particle systems from a plist or by copying another system's settings, and ties emission
 * to visibility. clone relies on CopySettingsFrom, which initialises the new system before setting
 * any value. Later opacity changes pass through updateDisplayedOpacity, which stops or restarts
 * the system.
 */
#include "UI/ORVParticle.h"

ORVParticle* ORVParticle::create(const char* plistFile)
{
    // A null file name is refused before initWithFile is reached, so the init fails cleanly.
    return initAndAutorelease(new ORVParticle(),
                              [&](ORVParticle* particle) { return plistFile && particle->initWithFile(plistFile); });
}

// Copies settings, not the particles currently alive. The result is never null, even if
// CopySettingsFrom returns early.
ORVParticle* ORVParticle::clone(ORVParticle* prototype)
{
    auto* particle = new ORVParticle();
    particle->CopySettingsFrom(prototype);
    particle->autorelease();
    return particle;
}

void ORVParticle::CopySettingsFrom(ORVParticle* p)
{
    // The particle count has to be set up first; the setters below then replace the defaults of
    // that init.
    if (!p || !initWithTotalParticles(p->getTotalParticles()))
        return;
    setDuration(p->getDuration());
    setAngle(p->getAngle());
    setAngleVar(p->getAngleVar());
    setBlendFunc(p->getBlendFunc());
    setStartColor(p->getStartColor());
    setStartColorVar(p->getStartColorVar());
    setEndColor(p->getEndColor());
    setEndColorVar(p->getEndColorVar());
    setStartSize(p->getStartSize());
    setStartSizeVar(p->getStartSizeVar());
    setEndSize(p->getEndSize());
    setEndSizeVar(p->getEndSizeVar());
    // The position is copied too, so a clone starts where its prototype stands until it is moved.
    setPosition(p->getPosition());
    setPosVar(p->getPosVar());
    setStartSpin(p->getStartSpin());
    setStartSpinVar(p->getStartSpinVar());
    setEndSpin(p->getEndSpin());
    setEndSpinVar(p->getEndSpinVar());

    // The mode is set before its own group of values. Gravity and radius systems use different
    // settings, and only the group in use is copied.
    setEmitterMode(p->getEmitterMode());
    if (p->getEmitterMode() == Mode::GRAVITY) {
        setGravity(p->getGravity());
        setSpeed(p->getSpeed());
        setSpeedVar(p->getSpeedVar());
        setTangentialAccel(p->getTangentialAccel());
        setTangentialAccelVar(p->getTangentialAccelVar());
        setRadialAccel(p->getRadialAccel());
        setRadialAccelVar(p->getRadialAccelVar());
        setRotationIsDir(p->getRotationIsDir());
    } else {
        setStartRadius(p->getStartRadius());
        setStartRadiusVar(p->getStartRadiusVar());
        setEndRadius(p->getEndRadius());
        setEndRadiusVar(p->getEndRadiusVar());
        setRotatePerSecond(p->getRotatePerSecond());
        setRotatePerSecondVar(p->getRotatePerSecondVar());
    }

    setLife(p->getLife());
    setLifeVar(p->getLifeVar());
    setPositionType(p->getPositionType());
    setEmissionRate(p->getEmissionRate());
    if (p->getTexture()) {
        // The texture resets the blend function to its own default; the
        // prototype's choice wins.
        setTexture(p->getTexture());
        setBlendFunc(p->getBlendFunc());
    }
}

void ORVParticle::updateDisplayedOpacity(GLubyte parentOpacity)
{
    // Both values are needed to spot a crossing of zero: 255 to 0 stops, 0 to 128 restarts, and
    // 200 to 100 leaves the system running undisturbed.
    const GLubyte before = getDisplayedOpacity();
    kiln::Node::updateDisplayedOpacity(parentOpacity);
    const GLubyte now = getDisplayedOpacity();
    if (now == 0)
        stopSystem();
    else if (before == 0)
        resetSystem();
}
