#pragma once
// A full-screen view of the phone's own laid over the game, as the ad
// network's player is on the phone (on this host, the ads simulation's
// ad screen): while one shows, the window draws it over each frame it
// presents, and the game's view gets no new touches. One at a time.
namespace host {

class ScreenCover {
public:
    virtual ~ScreenCover() = default;
    // Draws over the finished frame, in pixels of the drawing surface.
    virtual void drawCover(int width, int height) = 0;

    // The cover on screen, or null.
    static ScreenCover* shown();
    static void show(ScreenCover* cover);
    // Takes this cover away; another one shown since stays.
    static void hide(const ScreenCover* cover);
};

} // namespace host
