#include "kiln/2d/ParticleSystemQuad.h"

#include <cmath>
#include <new>

#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/base/StringUtils.h"
#include "kiln/renderer/GLProgram.h"
#include "kiln/math/MathBase.h"
#include "kiln/renderer/GLProgramState.h"
#include "kiln/renderer/Renderer.h"
#include "kiln/renderer/Texture2D.h"

namespace kiln {

namespace {


GLubyte colorByte(float value)
{
    return static_cast<GLubyte>(static_cast<int>(value * 255.0f));
}

// The whole texture in points; nothing without one.
Rect wholeTexture(const Texture2D* texture)
{
    if (!texture)
        return Rect();
    const Size size = texture->getContentSize();
    return Rect(0.0f, 0.0f, size.width, size.height);
}

} // namespace

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile)
{
    return initAndAutorelease(new (std::nothrow) ParticleSystemQuad(),
                              [&](ParticleSystemQuad* system) { return system->initWithFile(plistFile); });
}

ParticleSystemQuad::~ParticleSystemQuad() = default;

std::string ParticleSystemQuad::getDescription() const
{
    return StringUtils::format("<ParticleSystemQuad | Tag = %d, Total Particles = %d>", _tag, _totalParticles);
}

bool ParticleSystemQuad::initWithTotalParticles(int totalParticles)
{
    if (!ParticleSystem::initWithTotalParticles(totalParticles))
        return false;
    _quads.reset(new (std::nothrow) V3F_C4B_T2F_Quad[totalParticles]());
    if (!_quads) {
        log("ParticleSystemQuad: no memory for %d quads", totalParticles);
        return false;
    }
    // The renderer moves the corners into place as it copies them.
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
    return true;
}

void ParticleSystemQuad::setTotalParticles(int totalParticles)
{
    if (totalParticles < 0 || totalParticles > MAX_PARTICLES) {
        log("ParticleSystemQuad: refusing %d particles (at most %d)", totalParticles, MAX_PARTICLES);
        return;
    }
    if (totalParticles > _allocatedParticles) {
        std::unique_ptr<ParticleRecord[]> particles(new (std::nothrow) ParticleRecord[totalParticles]());
        std::unique_ptr<V3F_C4B_T2F_Quad[]> quads(new (std::nothrow) V3F_C4B_T2F_Quad[totalParticles]());
        if (!particles || !quads) {
            log("ParticleSystemQuad: no memory for %d particles, keeping %d", totalParticles, _allocatedParticles);
            return;
        }
        _particles = std::move(particles);
        _quads = std::move(quads);
        _allocatedParticles = totalParticles;
        _totalParticles = totalParticles;
        updateTexCoords();
    } else {
        _totalParticles = totalParticles;
    }
    resetSystem();
}

void ParticleSystemQuad::setTexture(Texture2D* texture)
{
    setTextureWithRect(texture, wholeTexture(texture));
}

void ParticleSystemQuad::setTextureWithRect(Texture2D* texture, const Rect& rect)
{
    if (!_texture || !texture || _texture->getName() != texture->getName())
        ParticleSystem::setTexture(texture);
    initTexCoordsWithRect(rect);
}

void ParticleSystemQuad::updateTexCoords()
{
    if (_texture)
        initTexCoordsWithRect(wholeTexture(_texture));
}

void ParticleSystemQuad::initTexCoordsWithRect(const Rect& pointRect)
{
    const float scale = Director::getInstance()->getContentScaleFactor();
    const Rect rect(pointRect.origin.x * scale, pointRect.origin.y * scale, pointRect.size.width * scale,
                    pointRect.size.height * scale);

    float wide = pointRect.size.width;
    float high = pointRect.size.height;
    if (_texture) {
        wide = static_cast<float>(_texture->getPixelsWide());
        high = static_cast<float>(_texture->getPixelsHigh());
    }
    // Nothing to map onto (an empty rectangle and no texture).
    if (wide <= 0.0f || high <= 0.0f)
        return;

    const float left = rect.origin.x / wide;
    const float right = left + rect.size.width / wide;
    // Texture rows run downwards: the top of the rectangle has the smaller v.
    const float top = rect.origin.y / high;
    const float bottom = top + rect.size.height / high;

    for (int i = 0; i < _totalParticles && i < _allocatedParticles; ++i) {
        V3F_C4B_T2F_Quad& quad = _quads[i];
        quad.bl.texCoords = {left, bottom};
        quad.br.texCoords = {right, bottom};
        quad.tl.texCoords = {left, top};
        quad.tr.texCoords = {right, top};
    }
}

void ParticleSystemQuad::updateQuadWithParticle(ParticleRecord* particle, const Vec2& position)
{
    V3F_C4B_T2F_Quad& quad = _quads[_particleIdx];

    const Color4F& c = particle->color;
    const float tint = _opacityModifyRGB ? c.a : 1.0f;
    const Color4B color(colorByte(c.r * tint), colorByte(c.g * tint), colorByte(c.b * tint), colorByte(c.a));
    quad.bl.colors = color;
    quad.br.colors = color;
    quad.tl.colors = color;
    quad.tr.colors = color;

    const float h = particle->size / 2.0f;
    const float x = position.x;
    const float y = position.y;
    const auto place = [](V3F_C4B_T2F& corner, float cx, float cy) {
        corner.vertices.x = cx;
        corner.vertices.y = cy;
    };
    if (particle->rotation == 0.0f) {
        place(quad.bl, x - h, y - h);
        place(quad.br, x + h, y - h);
        place(quad.tl, x - h, y + h);
        place(quad.tr, x + h, y + h);
        return;
    }
    // Positive rotations turn clockwise.
    const float r = -particle->rotation * kDegreesToRadians;
    const float cr = std::cos(r);
    const float sr = std::sin(r);
    place(quad.bl, -h * cr + h * sr + x, -h * sr - h * cr + y);
    place(quad.br, h * cr + h * sr + x, h * sr - h * cr + y);
    place(quad.tr, h * cr - h * sr + x, h * sr + h * cr + y);
    place(quad.tl, -h * cr - h * sr + x, -h * sr + h * cr + y);
}

void ParticleSystemQuad::draw(Renderer* renderer, const Mat4& transform, bool)
{
    if (_particleIdx <= 0 || !_texture)
        return;
    _quadCommand.init(_globalZOrder, _texture->getName(), getGLProgramState(), _blendFunc, _quads.get(), _particleIdx,
                      transform);
    renderer->addCommand(&_quadCommand);
}

} // namespace kiln
