#pragma once
// The first scene after launch: the publisher's and then the studio's logo on
// white, 2.4 s in all, then the main menu (which starts the loading).
#include "kiln/2d/Scene.h"

namespace kiln {
class Sprite;
} // namespace kiln

class SplashScreenScene : public kiln::Scene {
public:
    static constexpr float kFirstLogoTime = 1.0f;
    static constexpr float kSecondLogoTime = 1.4f;
    static constexpr const char* kFirstLogo = "main_interface_logotype_pellamore.png";
    static constexpr const char* kSecondLogo = "main_interface_logotype_OV.png";

    static SplashScreenScene* create();
    bool init() override;

    void showSecondLogo();
    void goToMainMenu();

    kiln::Sprite* GetLogo() const { return mpLogo; }

private:
    SplashScreenScene() = default;

    kiln::Sprite* mpLogo = nullptr;
};
