#pragma once
// The director: the engine's one conductor of frames and scenes.
//
// It owns the services every node reaches through it (scheduler, action
// manager, event dispatcher, renderer), keeps the running scene and the one
// that takes over at the next frame, and draws a frame each time the display
// link calls mainLoop. It also holds the GL view, the projection, and the
// model-view, projection and texture matrix stacks that drawing code pushes
// and loads.
//
// Creating the director is separate from reaching it: createInstance makes
// it (before the first node, since nodes take their services from it);
// getInstance never creates. Main thread only.
#include <sys/time.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "kiln/base/Ref.h"
#include "kiln/math/Geometry.h"
#include "kiln/math/Mat4.h"

namespace kiln {

class ActionManager;
class Console;
class EventCustom;
class EventDispatcher;
class GLView;
class GLViewProtocol;
class LabelAtlas;
class Renderer;
class Scene;
class Scheduler;
class TextureCache;

// Selects one of the director's matrix stacks. The stack operations take a
// plain int: any other value is ignored (getMatrix reads the model-view top).
struct MatrixStackType {
    enum : int {
        MODELVIEW = 0,
        PROJECTION = 1,
        TEXTURE = 2,
    };
};

class Director : public Ref {
public:
    enum Projection {
        PROJECTION_2D = 0,
        PROJECTION_3D = 1,
        PROJECTION_CUSTOM = 2,
    };

    // Reads the time of day into `now`; false when it cannot. The frame time
    // is measured with it: gettimeofday unless the platform (or a test) puts
    // its own clock in place.
    using TimeSource = std::function<bool(timeval* now)>;

    // Single-precision machine epsilon: a frame shorter than this is skipped.
    static constexpr float kMinimumDeltaTime = 1.1920929e-7f;

    // Makes the director (a DisplayLinkDirector) unless it exists.
    static void createInstance();
    // Null before createInstance and after the director has been purged.
    static Director* getInstance();

    ~Director() override;

    // Makes the services and sets the defaults; always true.
    virtual bool init();

    // The display link's pace. Starting also makes the next frame's time 0,
    // so that frame is skipped; a stopped director draws nothing.
    virtual void setAnimationInterval(double interval) = 0;
    virtual void stopAnimation() = 0;
    virtual void startAnimation() = 0;
    // One frame, called by the display link.
    virtual void mainLoop() = 0;

    // Draws one frame (see mainLoop): time, input, scheduler, scene switch,
    // visit, render, swap.
    void drawScene();
    void calculateDeltaTime();
    // Seconds the last frame measured.
    float getDeltaTime() const { return _deltaTime; }
    void setTimeSource(TimeSource timeSource);
    // Reads the clock the frames are measured with (the time source); false
    // when it cannot. What the game times goes by it, so that a run on a
    // virtual clock times the same way every time.
    bool readTime(timeval* now) const { return _timeSource(now); }

    // Scenes. runWithScene installs the first scene; replaceScene swaps it
    // for another at the start of the next frame.
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return _runningScene; }
    bool isSendCleanupToScene() const { return _sendCleanupToScene; }

    // While paused, frames are drawn at four a second and the scheduler stands
    // still.
    void pause();
    void resume();
    bool isPaused() const { return _paused; }

    // Asks for the engine to be torn down at the next frame.
    void end();
    // Tears the engine down and destroys the director.
    void purgeDirector();

    Scheduler* getScheduler() const { return _scheduler; }
    ActionManager* getActionManager() const { return _actionManager; }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
    Renderer* getRenderer() const { return _renderer; }
    TextureCache* getTextureCache() const { return _textureCache; }
    Console* getConsole() const { return _console; }
    GLView* getOpenGLView() const { return _openGLView; }
    double getAnimationInterval() const { return _animationInterval; }
    unsigned int getTotalFrames() const { return _totalFrames; }
    float getContentScaleFactor() const { return _contentScaleFactor; }
    // Frames that update the scene but are not shown: with an interval of n,
    // one frame in n is drawn and presented (1, the default, draws every
    // frame); the others draw only into render textures. For runs that only look now and then, as the test suites do
    // (the environment's KILN_DRAW_INTERVAL sets it at start); drawNextFrame
    // makes the next frame draw whatever the interval.
    static void setDrawInterval(unsigned int frames) { s_drawInterval = frames ? frames : 1; }
    static unsigned int getDrawInterval() { return s_drawInterval; }
    void drawNextFrame() { _drawNextFrame = true; }

    bool isDisplayStats() const { return _displayStats; }
    void setDisplayStats(bool displayStats) { _displayStats = displayStats; }
    // Seconds the last drawn frame took from its time reading to its swap;
    // measured only while the statistics are shown.
    float getSecondsPerFrame() const { return _secondsPerFrame; }

    // The statistics: three lines in the bottom-left corner of the visible
    // area, from the bottom up the frame rate with the seconds per frame,
    // the draw calls and the vertices of the previous frame. The labels are
    // (re)made with each GL view; without them only the counters run.
    void createStatsLabel();
    // Counts the frame and queues the labels for this frame's render;
    // drawScene calls it while the statistics are shown.
    void showStats();
    // Null until the GL view makes them (or when the digit image failed).
    LabelAtlas* getFPSLabel() const { return _FPSLabel; }
    LabelAtlas* getDrawnBatchesLabel() const { return _drawnBatchesLabel; }
    LabelAtlas* getDrawnVerticesLabel() const { return _drawnVerticesLabel; }
    float getFrameRate() const { return _frameRate; }

    // Makes the texture cache (init does).
    void initTextureCache();
    // Stops the cache's loader thread, waits for it and releases the cache;
    // nothing when there is none.
    void destroyTextureCache();

    // The GL view: taking it over reads the GL capabilities, sizes the window
    // from its design resolution, applies the GL defaults and the projection,
    // builds the renderer's buffers and switches event delivery on.
    void setOpenGLView(GLView* openGLView);
    // Blending for premultiplied alpha, no depth test, the projection for the
    // window size, opaque black clear colour.
    void setGLDefaultValues();
    void setViewport();
    void setProjection(Projection projection);
    Projection getProjection() const { return _projection; }

    // The window in points: the GL view's design resolution.
    const Size& getWinSize() const { return _winSizeInPoints; }
    Size getWinSizeInPixels() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;

    void pushMatrix(int type);
    // The bottom matrix of a stack stays: popping it does nothing.
    void popMatrix(int type);
    void loadIdentityMatrix(int type);
    void loadMatrix(int type, const Mat4& mat);
    void multiplyMatrix(int type, const Mat4& mat);
    Mat4 getMatrix(int type) const;
    void initMatrixStack();
    void resetMatrixStack();

    // Projection top x model-view top.
    void getClipTransform(Mat4* out) const;
    // A point in UI coordinates (origin top left, in points) as a GL point
    // (origin bottom left). Needs a GL view.
    Vec2 convertToGL(const Vec2& uiPoint) const;

protected:
    Director();

    void setDefaultValues();
    void releaseStatsLabels();
    // Makes the pending scene the running one, entering and exiting as the
    // transition rules say.
    void setNextScene();
    // Null for a type other than the three.
    std::vector<Mat4>* stackOfType(int type);

    // The GL view keeps the window size equal to its design resolution.
    friend class GLViewProtocol;

    // Every node's visit pushes and pops the model-view stack: vectors
    // whose room is kept, so that a push is one copy.
    std::vector<Mat4> _modelViewMatrixStack;
    std::vector<Mat4> _projectionMatrixStack;
    std::vector<Mat4> _textureMatrixStack;
    // Set by end; the next mainLoop purges instead of drawing.
    bool _purgeDirectorInNextLoop = false;

    Scheduler* _scheduler = nullptr;
    ActionManager* _actionManager = nullptr;
    EventDispatcher* _eventDispatcher = nullptr;
    EventCustom* _eventProjectionChanged = nullptr;
    EventCustom* _eventAfterDraw = nullptr;
    EventCustom* _eventAfterVisit = nullptr;
    EventCustom* _eventAfterUpdate = nullptr;

    float _deltaTime = 0.0f;
    GLView* _openGLView = nullptr;
    TextureCache* _textureCache = nullptr;
    double _animationInterval = 1.0 / 60;
    double _oldAnimationInterval = 1.0 / 60;

    bool _displayStats = false;
    // Seconds and frames counted since the frame-rate text was last renewed.
    float _accumDt = 0.0f;
    unsigned int _frames = 0;
    float _frameRate = 0.0f;
    LabelAtlas* _FPSLabel = nullptr;
    LabelAtlas* _drawnBatchesLabel = nullptr;
    LabelAtlas* _drawnVerticesLabel = nullptr;
    // The counts the labels show, so their texts are renewed only on change.
    uint64_t _shownDrawnBatches = 0;
    uint64_t _shownDrawnVertices = 0;
    float _secondsPerFrame = 0.0f;
    bool _paused = false;
    unsigned int _totalFrames = 0;
    static unsigned int s_drawInterval;
    bool _drawNextFrame = false;

    Scene* _runningScene = nullptr;
    // Held by the scene stack, not by this field.
    Scene* _nextScene = nullptr;
    bool _sendCleanupToScene = false;
    std::vector<Scene*> _scenesStack;

    timeval _lastUpdate{};
    bool _nextDeltaTimeZero = false;
    TimeSource _timeSource;

    Projection _projection = PROJECTION_3D;
    Size _winSizeInPoints;
    float _contentScaleFactor = 1.0f;
    Renderer* _renderer = nullptr;
    // Idle unless the run starts it (see Console).
    Console* _console = nullptr;
};

// The one director: its animation runs on the display link.
class DisplayLinkDirector : public Director {
public:
    DisplayLinkDirector() = default;

    // Stores the interval; a running animation restarts so the display link
    // takes the new pace.
    void setAnimationInterval(double interval) override;
    // The display link keeps firing; mainLoop just draws nothing.
    void stopAnimation() override;
    void startAnimation() override;
    // Purges when asked to, else draws a frame unless stopped, then clears
    // the autorelease pool.
    void mainLoop() override;

    bool isAnimationRunning() const { return !_invalid; }

private:
    bool _invalid = false;
};

} // namespace kiln
