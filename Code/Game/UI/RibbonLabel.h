#pragma once
// A line of text printed on an animated ribbon: the text is rendered into an
// off-screen texture, drawn as two quads (its left and right halves) whose
// corners the owner moves with the ribbon's sprites every frame.
#include <string>
#include <vector>

#include "Localisation/LocalisationManager.h"
#include "kiln/2d/Node.h"
#include "kiln/renderer/QuadCommand.h"
#include "kiln/renderer/Types.h"

namespace kiln {
class Label;
class RenderTexture;
} // namespace kiln
namespace SamAnim {
struct SamAnimTransformation;
}

class RibbonLabel : public kiln::Node {
public:
    static constexpr float kMaxTextWidth = 394.0f;
    // The least a faded-in line is scaled to before it takes two lines, and
    // the height of the ribbon's painted band that two lines keep within.
    static constexpr float kSmallestScale = 0.7f;
    static constexpr float kBandHeight = 56.0f;

    static RibbonLabel* create(float width, float height);
    virtual bool init(float width, float height);

    void setText(const std::string& text, FontConfigType font);
    void setTextWithFade(const std::string& text, FontConfigType font);
    void setTextColor(kiln::Color3B colour);
    void enableShadow(kiln::Color4B colour);
    void SetLeftQuad(const kiln::Vec2& bottomLeft, const kiln::Vec2& topLeft, const kiln::Vec2& bottomRight,
                     const kiln::Vec2& topRight);
    void SetRightQuad(const kiln::Vec2& bottomLeft, const kiln::Vec2& topLeft, const kiln::Vec2& bottomRight,
                      const kiln::Vec2& topRight);
    // Lays the text on a banner's two halves as its animation drew them (4
    // points above their edges, in the banner's space); hidden when the
    // banner shows no two halves.
    void FollowBannerHalves(const std::vector<SamAnim::SamAnimTransformation>* halves);
    float GetWidth() const { return mfWidth; }
    float GetTextWidth() const;

    void draw(kiln::Renderer* renderer, const kiln::Mat4& transform, bool transformUpdated) override;
    void visit(kiln::Renderer* renderer, const kiln::Mat4& parentTransform, bool parentTransformUpdated) override;
    void setOpacity(GLubyte opacity) override;

    kiln::Label* GetCurrentLabel() const { return mpCurrent; }
    kiln::Label* GetPreviousLabel() const { return mpPrevious; }
    kiln::RenderTexture* GetRenderTexture() const { return mpRenderTexture; }
    const kiln::V3F_C4B_T2F_Quad& GetLeftQuad() const { return mLeftQuad; }
    const kiln::V3F_C4B_T2F_Quad& GetRightQuad() const { return mRightQuad; }

private:
    RibbonLabel() = default;
    void CreateRenderTexture(float width, float height);
    void ResetQuads();
    // Scales the current text to the band (in two lines, when allowed,
    // where one line would shrink below kSmallestScale).
    void FitToBand(bool wrap);
    kiln::Label* MakeLabel(const std::string& text, FontConfigType font);

    bool mbDirty = true;
    bool mbShadow = false;
    float mfWidth = 0.0f;
    float mfHeight = 0.0f;
    kiln::Color3B mTextColour = kiln::Color3B(255, 255, 255);
    kiln::Color4B mShadowColour = kiln::Color4B(0, 0, 0, 255);
    kiln::RenderTexture* mpRenderTexture = nullptr;
    kiln::Label* mpCurrent = nullptr;
    kiln::Label* mpPrevious = nullptr;
    kiln::V3F_C4B_T2F_Quad mLeftQuad{};
    kiln::V3F_C4B_T2F_Quad mRightQuad{};
    kiln::QuadCommand mLeftCommand;
    kiln::QuadCommand mRightCommand;
};
