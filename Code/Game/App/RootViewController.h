#pragma once
// Holds the game's view and answers the window's questions: landscape only,
// no status bar. It tells the app when its view is about to show and has
// shown, and hands rotations to the application's screen-size hook.
#include "kiln/platform/ios/KLEAGLView.h"

class RootViewController {
public:
    enum Orientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeRight = 3, LandscapeLeft = 4 };

    explicit RootViewController(kiln::KLEAGLView* view);
    ~RootViewController();
    RootViewController(const RootViewController&) = delete;
    RootViewController& operator=(const RootViewController&) = delete;

    kiln::KLEAGLView* getView() const { return mpView; }

    static bool shouldAutorotateToInterfaceOrientation(Orientation orientation);
    static Orientation preferredInterfaceOrientationForPresentation() { return LandscapeRight; }
    static bool shouldAutorotate() { return true; }
    static bool prefersStatusBarHidden() { return true; }

    void viewWillAppear();
    void viewDidAppear();
    // Passes the view's size to the application's screen-size hook.
    void viewWillTransitionToSize();

private:
    kiln::KLEAGLView* mpView;
};
