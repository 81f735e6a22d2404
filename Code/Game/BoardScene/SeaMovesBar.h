#pragma once
// The strip along the sea board: the sea with a swaying harbour bar, the
// isle and steering-wheel counters, and two sailors, one at the wheel while
// the ship moves and one with a spyglass while an ordinary chain is drawn.
// It follows the sea board only through game events and never consumes
// one; the sea time flow bar sets its counters.
#include "Events/ORVEventListener.h"
#include "kiln/2d/Node.h"

namespace kiln {
class ClippingNode;
class Label;
class Sprite;
} // namespace kiln
namespace SamAnim {
class SamAnimNode;
}

// Which sailor a sea move calls: 0 the ship's movement (the steer sailor),
// 1 the map shuffle (the scope sailor); other values call none.
using BoardSeaMoveTypes = int;

class SeaMovesBar : public kiln::Node, public ORVEventListener {
public:
    static SeaMovesBar* create(float width);
    ~SeaMovesBar() override;

    bool HandleEvent(const ORVEvent* event) override;
    void RegisterEventTypes() override;
    void onEnter() override;
    void onExit() override;

    void ChangeWheelCounter(int delta);
    void ChangeIsleCounter(int delta);
    void ShowMoveAnimation(BoardSeaMoveTypes type);
    void HideScopeAnimation();
    void HideSailorAnimation();

    int GetWheelCount() const { return miWheelCount; }
    int GetIsleCount() const { return miIsleCount; }
    kiln::Label* GetWheelLabel() const { return mpWheelLabel; }
    kiln::Label* GetIsleLabel() const { return mpIsleLabel; }
    SamAnim::SamAnimNode* GetSteerSailor() const { return mpSteerSailor; }
    SamAnim::SamAnimNode* GetScopeSailor() const { return mpScopeSailor; }
    kiln::Node* GetHarbourBar() const { return mpHarbourBar; }

private:
    explicit SeaMovesBar(float width) : mfWidth(width) {}
    bool initBar();
    static void popLabel(kiln::Label* label, int count);
    static void hideSailor(SamAnim::SamAnimNode* sailor);

    kiln::ClippingNode* mpClip = nullptr;
    kiln::Label* mpIsleLabel = nullptr;
    kiln::Label* mpWheelLabel = nullptr;
    SamAnim::SamAnimNode* mpSteerSailor = nullptr;
    SamAnim::SamAnimNode* mpScopeSailor = nullptr;
    kiln::Node* mpHarbourBar = nullptr;
    float mfWidth;
    int miWheelCount = 0;
    int miIsleCount = 0;
};
