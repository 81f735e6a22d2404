/*
 * Prints text onto two quads whose corners can follow a moving banner. setText and setTextWithFade
 * change or make label children, FitToBand scales the current one, and draw renders the labels
 * into a texture that the quads show half each. The parts are tied together by mbDirty: a change
 * to the texture's content has to set it, or the screen keeps the old picture, while moving
 * corners or changing opacity needs no new rendering. At most two labels exist at a time, the
 * current one and the one fading out.
 */
#include "UI/RibbonLabel.h"

#include <algorithm>

#include "Animation/SamAnimNode.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/RenderTexture.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Director.h"
#include "kiln/renderer/GLProgram.h"
#include "kiln/renderer/GLProgramCache.h"
#include "kiln/renderer/GLProgramState.h"
#include "kiln/renderer/Renderer.h"
#include "kiln/renderer/Texture2D.h"

namespace {

// Writes positions only, so the colours and texture coordinates set in init survive each move of a
// quad.
void setCorners(kiln::V3F_C4B_T2F_Quad& quad, const kiln::Vec2& bl, const kiln::Vec2& tl, const kiln::Vec2& br,
                const kiln::Vec2& tr)
{
    quad.bl.vertices = kiln::Vec3(bl.x, bl.y, 0);
    quad.tl.vertices = kiln::Vec3(tl.x, tl.y, 0);
    quad.br.vertices = kiln::Vec3(br.x, br.y, 0);
    quad.tr.vertices = kiln::Vec3(tr.x, tr.y, 0);
}

} // namespace

RibbonLabel* RibbonLabel::create(float width, float height)
{
    auto* label = new RibbonLabel();
    if (!label->init(width, height)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

bool RibbonLabel::init(float width, float height)
{
    if (!kiln::Node::init())
        return false;
    setContentSize(kiln::Size(width, height));
    if (kiln::GLProgram* program =
            kiln::GLProgramCache::getInstance()->getGLProgram(kiln::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP))
        setGLProgramState(kiln::GLProgramState::getOrCreateWithGLProgram(program));
    // Must come before ResetQuads, which takes its corners from the mfWidth and mfHeight stored
    // here.
    CreateRenderTexture(width, height);
    ResetQuads();
    const kiln::Color4B white(255, 255, 255, 255);
    auto uv = [](kiln::V3F_C4B_T2F& v, float u, float t) { v.texCoords = kiln::Tex2F(u, t); };
    // The left quad shows u from 0 to 0.5 and the right one u from 0.5 to 1, so they meet in the
    // middle of the text. v is 1 at the top because GL counts texture rows from the bottom.
    uv(mLeftQuad.tl, 0, 1);
    uv(mLeftQuad.bl, 0, 0);
    uv(mLeftQuad.tr, 0.5f, 1);
    uv(mLeftQuad.br, 0.5f, 0);
    uv(mRightQuad.tl, 0.5f, 1);
    uv(mRightQuad.bl, 0.5f, 0);
    uv(mRightQuad.tr, 1, 1);
    uv(mRightQuad.br, 1, 0);
    for (kiln::V3F_C4B_T2F_Quad* quad : {&mLeftQuad, &mRightQuad})
        quad->tl.colors = quad->bl.colors = quad->tr.colors = quad->br.colors = white;
    return true;
}

void RibbonLabel::CreateRenderTexture(float width, float height)
{
    // Also called from FitToBand to replace a texture that is too narrow, so the old one has to
    // leave the children first.
    if (mpRenderTexture)
        removeChild(mpRenderTexture, true);
    mfWidth = width;
    mfHeight = height;
    // At least one pixel: a GL target of no size cannot be made.
    mpRenderTexture = kiln::RenderTexture::create(std::max(1, static_cast<int>(width)),
                                                  std::max(1, static_cast<int>(height)));
    if (mpRenderTexture) {
        mpRenderTexture->setPosition(0, 0);
        mpRenderTexture->setAnchorPoint(0.5f, 0.5f);
        if (mpRenderTexture->getSprite() && mpRenderTexture->getSprite()->getTexture())
            mpRenderTexture->getSprite()->getTexture()->setAntiAliasTexParameters();
        addChild(mpRenderTexture);
    }
    // A new texture is empty; without this the next draw would show no text.
    mbDirty = true;
}

void RibbonLabel::ResetQuads()
{
    const float w = mfWidth;
    const float h = mfHeight;
    setCorners(mLeftQuad, {0, 0}, {0, h}, {w / 2, 0}, {w / 2, h});
    setCorners(mRightQuad, {w / 2, 0}, {w / 2, h}, {w, 0}, {w, h});
}

kiln::Label* RibbonLabel::MakeLabel(const std::string& text, FontConfigType font)
{
    LocalisationManager* texts = LocalisationManager::getInstance();
    kiln::Label* label = texts ? texts->CreateLabel(text, font, kiln::TextHAlignment::LEFT, 0)
                               : kiln::Label::createWithSystemFont(text, "Helvetica", 24);
    // Colour and shadow are kept in members because each faded text gets a new label, which has to
    // look like the one before it.
    label->setColor(mTextColour);
    if (mbShadow)
        label->enableShadow(mShadowColour, kiln::Size(2, -2), 0);
    label->setAnchorPoint(0.5f, 0.5f);
    addChild(label);
    return label;
}

void RibbonLabel::setText(const std::string& text, FontConfigType font)
{
    mbDirty = true;
    // A plain set ends a fade at once: the outgoing label goes, and its cleanup also stops the
    // action whose callback would have removed it later.
    if (mpPrevious) {
        removeChild(mpPrevious, true);
        mpPrevious = nullptr;
    }
    // Reuses the existing label, so the font is applied before the string and both are in place
    // when FitToBand measures.
    if (mpCurrent) {
        if (LocalisationManager* texts = LocalisationManager::getInstance())
            texts->ApplyFontConfig(mpCurrent, font);
        mpCurrent->setString(text);
    } else {
        mpCurrent = MakeLabel(text, font);
    }
    FitToBand(false);
}

void RibbonLabel::FitToBand(bool wrap)
{
    // Lifts the wrap limit a faded text may have left on a reused label; otherwise the width and
    // line height would be those of two lines.
    mpCurrent->setMaxLineWidth(0);
    float width = mpCurrent->getContentSize().width;
    const float lineHeight = mpCurrent->getContentSize().height;
    bool twoLines = false;
    // A story line that one line would shrink past reading is set in two
    // centred lines instead, no taller than the ribbon's painted band.
    if (wrap && width * kSmallestScale > kMaxTextWidth && lineHeight > 0) {
        mpCurrent->setAlignment(kiln::TextHAlignment::CENTER);
        for (float slack : {1.05f, 1.15f, 1.3f}) {
            mpCurrent->setMaxLineWidth(static_cast<unsigned int>(width * 0.5f * slack));
            if (mpCurrent->getContentSize().height < 2.5f * lineHeight)
                break;
        }
        width = mpCurrent->getContentSize().width;
        twoLines = true;
    }
    const float height = mpCurrent->getContentSize().height;
    float scale = width > 0 ? std::min(kMaxTextWidth / width, 1.0f) : 1.0f;
    // Two lines must also fit in height: a block 80 high gets at most 56 / 80 = 0.7, even where
    // its width would allow more.
    if (twoLines)
        scale = std::min(scale, kBandHeight / height);
    mpCurrent->setScale(scale);
    // The texture only grows here. A shorter text later keeps the wider one, and the quads'
    // corners are left as they are.
    const float scaled = mpCurrent->getContentSize().width * mpCurrent->getScaleX();
    if (scaled > mfWidth)
        CreateRenderTexture(scaled, mfHeight);
}

void RibbonLabel::setTextWithFade(const std::string& text, FontConfigType font)
{
    mbDirty = true;
    // At most one label fades out. Removing an older one with cleanup stops its sequence, so its
    // callback cannot later remove the label that takes its place in mpPrevious below.
    if (mpPrevious) {
        removeChild(mpPrevious, true);
        mpPrevious = nullptr;
    }
    mpPrevious = mpCurrent;
    if (mpPrevious) {
        mpPrevious->runAction(kiln::Sequence::create(
            kiln::EaseSineInOut::create(kiln::FadeOut::create(0.5f)), kiln::CallFunc::create([this] {
                if (mpPrevious) {
                    removeChild(mpPrevious, true);
                    mpPrevious = nullptr;
                }
            }),
            nullptr));
    }
    mpCurrent = MakeLabel(text, font);
    mpCurrent->setOpacity(0);
    // Waits out the 0.5 seconds of the old label's fade, so the texts do not overlap: the old one
    // is gone at 0.5 and the new one is full at 1.0.
    mpCurrent->runAction(kiln::Sequence::create(kiln::DelayTime::create(0.5f),
                                                kiln::EaseSineInOut::create(kiln::FadeIn::create(0.5f)), nullptr));
    // A faded-in text keeps to the ribbon's band as a set one does: the
    // intro's longer lines ran over the ribbon's ends.
    FitToBand(true);
}

void RibbonLabel::setTextColor(kiln::Color3B colour)
{
    mTextColour = colour;
    // Reaches the current label only; one that is fading out keeps its colour.
    if (mpCurrent)
        mpCurrent->setColor(colour);
    mbDirty = true;
}

void RibbonLabel::enableShadow(kiln::Color4B colour)
{
    mbShadow = true;
    mShadowColour = colour;
    if (mpCurrent)
        mpCurrent->enableShadow(colour, kiln::Size(2, -2), 0);
    mbDirty = true;
}

void RibbonLabel::SetLeftQuad(const kiln::Vec2& bottomLeft, const kiln::Vec2& topLeft, const kiln::Vec2& bottomRight,
                              const kiln::Vec2& topRight)
{
    setCorners(mLeftQuad, bottomLeft, topLeft, bottomRight, topRight);
}

void RibbonLabel::SetRightQuad(const kiln::Vec2& bottomLeft, const kiln::Vec2& topLeft,
                               const kiln::Vec2& bottomRight, const kiln::Vec2& topRight)
{
    setCorners(mRightQuad, bottomLeft, topLeft, bottomRight, topRight);
}

float RibbonLabel::GetTextWidth() const
{
    return mpCurrent ? mpCurrent->getContentSize().width * mpCurrent->getScaleX() : 0.0f;
}

// Fades through the alpha of the eight quad corners, which the blend in draw applies to the
// finished texture, so mbDirty can stay as it is.
void RibbonLabel::setOpacity(GLubyte opacity)
{
    kiln::Node::setOpacity(opacity);
    for (kiln::V3F_C4B_T2F_Quad* quad : {&mLeftQuad, &mRightQuad})
        quad->tl.colors.a = quad->bl.colors.a = quad->tr.colors.a = quad->br.colors.a = opacity;
}

void RibbonLabel::visit(kiln::Renderer* renderer, const kiln::Mat4& parentTransform, bool parentTransformUpdated)
{
    if (!isVisible())
        return;
    if (parentTransformUpdated || _transformUpdated)
        _modelViewTransform = transform(parentTransform);
    // Has to be read before the flag is cleared on the next line, or draw would be told that
    // nothing moved.
    const bool updated = parentTransformUpdated || _transformUpdated;
    _transformUpdated = false;
    // The labels and the texture reach the screen only through the quads.
    draw(renderer, _modelViewTransform, updated);
    setOrderOfArrival(0);
}

void RibbonLabel::draw(kiln::Renderer* renderer, const kiln::Mat4& transform, bool)
{
    if (!mpRenderTexture)
        return;
    // The text is drawn into the texture only when it changed (or fades):
    // moving the quads or their opacity leaves it as it is. A texture drawn
    // and then shown in the same frame makes the GL driver finish all the
    // drawing before it, the last frame's included, and the kingdom's
    // banners move their ribbons every frame.
    if (mbDirty) {
        mpRenderTexture->beginWithClear(0, 0, 0, 0);
        kiln::Mat4 centre;
        // The labels sit at (0, 0) with a centred anchor, so this shift puts them in the middle of
        // the texture: (200, 30) for one of 400 by 60.
        kiln::Mat4::createTranslation(mfWidth / 2, mfHeight / 2, 0, &centre);
        kiln::Renderer* own = kiln::Director::getInstance()->getRenderer();
        for (kiln::Label* label : {mpPrevious, mpCurrent})
            if (label)
                label->visit(own, centre, true);
        mpRenderTexture->end();
        // Decides about the next frame. While a fade runs the flag stays set, so the frame in
        // which the fade has ended is still rendered once, with its final opacity, before the flag
        // drops.
        mbDirty = (mpPrevious && mpPrevious->getNumberOfRunningActions() > 0)
                  || (mpCurrent && mpCurrent->getNumberOfRunningActions() > 0);
    }
    const GLuint texture = mpRenderTexture->getSprite() && mpRenderTexture->getSprite()->getTexture()
                               ? mpRenderTexture->getSprite()->getTexture()->getName()
                               : 0;
    const kiln::BlendFunc blend{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    // The renderer is given the addresses of the command and the quad, which is why both are
    // members and not locals of draw.
    mLeftCommand.init(_globalZOrder, texture, getGLProgramState(), blend, &mLeftQuad, 1, transform);
    renderer->addCommand(&mLeftCommand);
    mRightCommand.init(_globalZOrder, texture, getGLProgramState(), blend, &mRightQuad, 1, transform);
    renderer->addCommand(&mRightCommand);
}

void RibbonLabel::FollowBannerHalves(const std::vector<SamAnim::SamAnimTransformation>* halves)
{
    if (!halves || halves->size() < 2) {
        setVisible(false);
        return;
    }
    const SamAnim::SamAnimTransformation& q0 = (*halves)[0];
    const SamAnim::SamAnimTransformation& q1 = (*halves)[1];
    const kiln::Vec2 u(0, 4);
    // The second half is taken as mirrored: its right corners lie at the seam and its left corners
    // at the banner's outer end. Averaging both halves' right corners gives the quads one shared
    // edge, so no gap opens. Seam corners at x 98 and 102 meet at 100.
    const kiln::Vec2 m1 = (q0.br + q1.br) * 0.5f;
    const kiln::Vec2 m2 = (q0.tr + q1.tr) * 0.5f;
    SetLeftQuad(q0.bl + u, q0.tl + u, m1, m2);
    SetRightQuad(m1, m2, q1.bl + u, q1.tl + u);
    setVisible(true);
}
