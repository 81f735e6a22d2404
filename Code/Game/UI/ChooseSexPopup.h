#pragma once
// Asks a new player to choose a male or a female hero. The choice goes into
// the profile, selects the texts' forms and is reported to analytics.
#include "UI/MWPopup.h"

class MWGUIBackground;
class MWScale9Node;
namespace kiln {
class Label;
class Menu;
} // namespace kiln

class ChooseSexPopup : public MWPopup {
public:
    static constexpr int kType = 32;

    static ChooseSexPopup* create(MWScene* scene);
    bool init() override;

    void SetTouchEnabled(bool enable) override;
    bool onTouchBegan(kiln::Touch* touch, kiln::Event* event) override;
    void OnMaleChosen(kiln::Ref* sender);
    void OnFemaleChosen(kiln::Ref* sender);
    void OnCloseClicked(kiln::Ref* sender);

    bool WasChosen() const { return mbChosen; }
    MWScale9Node* GetMaleFrame() const { return mpMaleFrame; }
    MWScale9Node* GetFemaleFrame() const { return mpFemaleFrame; }
    kiln::Menu* GetMaleMenu() const { return mpMaleMenu; }

private:
    explicit ChooseSexPopup(MWScene* scene);
    MWScale9Node* CreateOption(const char* key, const char* image, void (ChooseSexPopup::*handler)(kiln::Ref*),
                               kiln::Menu*& menu);
    void Choose(bool male);

    kiln::Label* mpHeader = nullptr;
    kiln::Label* mpTitle = nullptr;
    MWScale9Node* mpMaleFrame = nullptr;
    MWScale9Node* mpFemaleFrame = nullptr;
    kiln::Menu* mpMaleMenu = nullptr;
    kiln::Menu* mpFemaleMenu = nullptr;
    MWScale9Node* mpFrame = nullptr;
    MWGUIBackground* mpBackground = nullptr;
    bool mbChosen = false;
};
