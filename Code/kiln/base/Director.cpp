#include "kiln/base/Director.h"

#include <cstdlib>

#include <GLES2/gl2.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <utility>

#include "kiln/2d/ActionManager.h"
#include "kiln/2d/AnimationCache.h"
#include "kiln/2d/DrawPrimitives.h"
#include "kiln/2d/FontFNT.h"
#include "kiln/2d/FontFreeType.h"
#include "kiln/2d/LabelAtlas.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/2d/Scene.h"
#include "kiln/2d/Transition.h"
#include "kiln/base/AutoreleasePool.h"
#include "kiln/base/Configuration.h"
#include "kiln/base/Console.h"
#include "kiln/base/DirectorStatsFont.h"
#include "kiln/base/EventCustom.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/Log.h"
#include "kiln/base/Scheduler.h"
#include "kiln/base/StringUtils.h"
#include "kiln/base/Value.h"
#include "kiln/math/Vec4.h"
#include "kiln/platform/Application.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/platform/GLView.h"
#include "kiln/platform/Image.h"
#include "kiln/renderer/GLProgramCache.h"
#include "kiln/renderer/GLProgramStateCache.h"
#include "kiln/renderer/GLStateCache.h"
#include "kiln/renderer/Renderer.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/renderer/TextureCache.h"
#include "kiln/studio/armature/DataReaderHelper.h"
#include "kiln/studio/armature/SpriteFrameCacheHelper.h"

namespace kiln {

namespace {

Director* s_sharedDirector = nullptr;

constexpr size_t kReservedScenes = 15;
// Matrix stack depths a scene graph reaches before a stack grows.
constexpr size_t kMatrixStackRoom = 64;
constexpr int kDefaultFramesPerSecond = 60;
// Four frames a second while paused.
constexpr double kPausedAnimationInterval = 0.25;
// The statistics: the cached key of the digit texture, its cells (in
// pixels, the first for '.'), the line spacing in points at content scale 1,
// and how often the frame rate is renewed.
const char* const kStatsTextureKey = "/kl_fps_images";
constexpr int kStatsCellWidth = 12;
constexpr int kStatsCellHeight = 32;
constexpr float kStatsLineSpacing = 22.0f;
constexpr float kStatsFrameRateInterval = 0.1f;
// Slightly above 2 tan(30°): the plane z = 0 shows at almost exactly its 2D size.
constexpr float kZEyeDivisor = 1.1566f;

bool readTimeOfDay(timeval* now)
{
    return gettimeofday(now, nullptr) == 0;
}

EventCustom* makeDirectorEvent(const char* name, Director* director)
{
    auto* event = new EventCustom(name);
    event->setUserData(director);
    return event;
}

} // namespace

unsigned int Director::s_drawInterval = [] {
    const char* value = std::getenv("KILN_DRAW_INTERVAL");
    const long frames = value ? std::strtol(value, nullptr, 10) : 1;
    return frames > 1 && frames < 10000 ? static_cast<unsigned int>(frames) : 1u;
}();

void Director::createInstance()
{
    if (s_sharedDirector)
        return;
    s_sharedDirector = new DisplayLinkDirector();
    s_sharedDirector->init();
}

Director* Director::getInstance()
{
    return s_sharedDirector;
}

Director::Director()
    : _timeSource(readTimeOfDay)
{
}

bool Director::init()
{
    setDefaultValues();

    _runningScene = nullptr;
    _nextScene = nullptr;
    _scenesStack.reserve(kReservedScenes);

    _accumDt = 0.0f;
    _frameRate = 0.0f;
    _totalFrames = 0;
    _frames = 0;
    _FPSLabel = nullptr;
    _drawnBatchesLabel = nullptr;
    _drawnVerticesLabel = nullptr;

    _lastUpdate = {};
    _paused = false;
    _purgeDirectorInNextLoop = false;

    _winSizeInPoints = Size::ZERO;
    _openGLView = nullptr;
    _contentScaleFactor = 1.0f;

    _scheduler = new Scheduler();
    _actionManager = new ActionManager();
    // The lowest priority: actions move before every other per-frame update.
    _scheduler->scheduleUpdate(_actionManager, INT_MIN, false);

    _eventDispatcher = new EventDispatcher();
    _eventAfterDraw = makeDirectorEvent("director_after_draw", this);
    _eventAfterVisit = makeDirectorEvent("director_after_visit", this);
    _eventAfterUpdate = makeDirectorEvent("director_after_update", this);
    _eventProjectionChanged = makeDirectorEvent("director_projection_changed", this);

    initTextureCache();
    initMatrixStack();

    _renderer = new Renderer();
    _console = new Console();
    return true;
}

Director::~Director()
{
    // First, so that its thread queues nothing more on a scheduler that is
    // going; the log stops handing it lines before it is deleted.
    Console* console = _console;
    _console = nullptr;
    delete console;
    releaseStatsLabels();
    safeRelease(_runningScene);
    safeRelease(_scheduler);
    safeRelease(_actionManager);

    delete _eventAfterUpdate;
    delete _eventAfterDraw;
    delete _eventAfterVisit;
    delete _eventProjectionChanged;

    // Only a director that was never purged still has its cache here.
    destroyTextureCache();
    delete _renderer;
    safeRelease(_eventDispatcher);

    PoolManager::destroyInstance();
    s_sharedDirector = nullptr;

    for (Scene* scene : _scenesStack)
        scene->release();
}

void Director::setDefaultValues()
{
    Configuration* configuration = Configuration::getInstance();

    double fps = configuration->getValue("kiln.fps", Value(kDefaultFramesPerSecond)).asDouble();
    // A rate of zero or below has no interval: it would stop the display link
    // for good, so it is refused.
    if (!(fps > 0)) {
        log("Director: ignoring kiln.fps %g, using %d", fps, kDefaultFramesPerSecond);
        fps = kDefaultFramesPerSecond;
    }
    _animationInterval = 1.0 / fps;
    _oldAnimationInterval = _animationInterval;

    _displayStats = configuration->getValue("kiln.display_fps", Value(false)).asBool();

    const std::string projection = configuration->getValue("kiln.gl.projection", Value("3d")).asString();
    if (projection == "2d")
        _projection = PROJECTION_2D;
    else if (projection == "custom")
        _projection = PROJECTION_CUSTOM;
    else
        _projection = PROJECTION_3D;

    // Other texts leave the texture default as it is.
    const std::string pixelFormat =
        configuration->getValue("kiln.texture.pixel_format_for_png", Value("rgba8888")).asString();
    if (pixelFormat == "rgba8888")
        Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA8888);
    else if (pixelFormat == "rgba4444")
        Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA4444);
    else if (pixelFormat == "rgba5551")
        Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGB5A1);

    Texture2D::setPVRImagesHavePremultipliedAlpha(
        configuration->getValue("kiln.texture.pvrv2_has_alpha_premultiplied", Value(false)).asBool());
}

void Director::initTextureCache()
{
    _textureCache = new TextureCache();
}

void Director::destroyTextureCache()
{
    if (!_textureCache)
        return;
    _textureCache->waitForQuit();
    safeRelease(_textureCache);
}

void Director::setTimeSource(TimeSource timeSource)
{
    _timeSource = timeSource ? std::move(timeSource) : TimeSource(readTimeOfDay);
}

void Director::calculateDeltaTime()
{
    timeval now{};
    if (!_timeSource(&now)) {
        _deltaTime = 0;
        return;
    }

    if (_nextDeltaTimeZero) {
        _nextDeltaTimeZero = false;
        _deltaTime = 0;
    } else {
        _deltaTime = static_cast<float>(now.tv_sec - _lastUpdate.tv_sec)
                     + static_cast<float>(now.tv_usec - _lastUpdate.tv_usec) / 1000000.0f;
        // A clock that went backwards gives an empty frame, never a negative step.
        _deltaTime = std::max(0.0f, _deltaTime);
    }
    _lastUpdate = now;
}

void Director::drawScene()
{
    calculateDeltaTime();
    // Nothing to show for an empty frame: the first after a start or resume.
    if (_deltaTime < kMinimumDeltaTime)
        return;

    if (_openGLView)
        _openGLView->pollInputEvents();

    if (!_paused) {
        _scheduler->update(_deltaTime);
        _eventDispatcher->dispatchEvent(_eventAfterUpdate);
    }

    // A frame that is not shown still visits the scene (transforms, labels
    // and the visit events stay as in a shown frame) and still draws what
    // goes into render textures, which outlives the frame; nothing else is
    // drawn and nothing is presented.
    const bool draw = _drawNextFrame || s_drawInterval <= 1 || _totalFrames % s_drawInterval == 0;
    _drawNextFrame = false;
    if (draw)
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (_nextScene)
        setNextScene();

    pushMatrix(MatrixStackType::MODELVIEW);
    if (_runningScene) {
        _runningScene->visit(_renderer, Mat4::IDENTITY, false);
        _eventDispatcher->dispatchEvent(_eventAfterVisit);
    }
    if (_displayStats)
        showStats();
    if (draw)
        _renderer->render();
    else
        _renderer->renderOffscreenOnly();
    _eventDispatcher->dispatchEvent(_eventAfterDraw);
    popMatrix(MatrixStackType::MODELVIEW);

    ++_totalFrames;

    if (_openGLView && draw)
        _openGLView->swapBuffers();

    if (_displayStats) {
        timeval now{};
        if (_timeSource(&now))
            _secondsPerFrame = static_cast<float>(now.tv_sec - _lastUpdate.tv_sec)
                               + static_cast<float>(now.tv_usec - _lastUpdate.tv_usec) / 1000000.0f;
    }
}

void Director::releaseStatsLabels()
{
    safeRelease(_FPSLabel);
    safeRelease(_drawnVerticesLabel);
    safeRelease(_drawnBatchesLabel);
}

void Director::createStatsLabel()
{
    if (_FPSLabel) {
        releaseStatsLabels();
        _textureCache->removeTextureForKey(kStatsTextureKey);
        FileUtils::getInstance()->purgeCachedEntries();
    }

    // Sixteen bits a pixel are plenty for white digits.
    const Texture2D::PixelFormat defaultFormat = Texture2D::getDefaultAlphaPixelFormat();
    Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA4444);

    auto* image = new Image();
    if (!image->initWithImageData(kDirectorStatsFontPNG, static_cast<ssize_t>(kDirectorStatsFontPNGSize))) {
        log("Director: the statistics digits could not be decoded; no statistics are drawn");
        image->release();
        Texture2D::setDefaultAlphaPixelFormat(defaultFormat);
        return;
    }
    Texture2D* texture = _textureCache->addImage(image, kStatsTextureKey);
    image->release();

    const auto makeLabel = [this, texture](const char* text) -> LabelAtlas* {
        LabelAtlas* label = LabelAtlas::create();
        if (!label)
            return nullptr;
        label->retain();
        label->setIgnoreContentScaleFactor(true);
        label->initWithString(text, texture, kStatsCellWidth, kStatsCellHeight, '.');
        label->setScale(1.0f / _contentScaleFactor);
        return label;
    };
    _FPSLabel = makeLabel("00.0");
    _drawnBatchesLabel = makeLabel("000");
    _drawnVerticesLabel = makeLabel("00000");
    // Fresh labels show zero counts: the next frame renews them.
    _shownDrawnBatches = 0;
    _shownDrawnVertices = 0;

    Texture2D::setDefaultAlphaPixelFormat(defaultFormat);

    const float spacing = std::floor(kStatsLineSpacing / _contentScaleFactor);
    const Vec2 origin = getVisibleOrigin();
    const std::pair<LabelAtlas*, float> lines[] = {
        {_drawnVerticesLabel, 2 * spacing}, {_drawnBatchesLabel, spacing}, {_FPSLabel, 0.0f}};
    for (const auto& [label, y] : lines) {
        if (label)
            label->setPosition(origin + Vec2(0, y));
    }
}

void Director::showStats()
{
    ++_frames;
    _accumDt += _deltaTime;

    if (!_FPSLabel || !_drawnBatchesLabel || !_drawnVerticesLabel)
        return;

    if (_accumDt > kStatsFrameRateInterval) {
        _frameRate = static_cast<float>(_frames) / _accumDt;
        _frames = 0;
        _accumDt = 0;
        _FPSLabel->setString(StringUtils::format("%.1f / %.3f", _frameRate, _secondsPerFrame));
    }

    // The renderer's counts still hold the previous frame: this frame's
    // render has not started.
    const uint64_t batches = _renderer->getDrawnBatches();
    if (batches != _shownDrawnBatches) {
        _drawnBatchesLabel->setString(StringUtils::format("GL calls:%6lu", static_cast<unsigned long>(batches)));
        _shownDrawnBatches = batches;
    }
    const uint64_t vertices = _renderer->getDrawnVertices();
    if (vertices != _shownDrawnVertices) {
        _drawnVerticesLabel->setString(StringUtils::format("GL verts:%6lu", static_cast<unsigned long>(vertices)));
        _shownDrawnVertices = vertices;
    }

    _drawnVerticesLabel->visit(_renderer, Mat4::IDENTITY, false);
    _drawnBatchesLabel->visit(_renderer, Mat4::IDENTITY, false);
    _FPSLabel->visit(_renderer, Mat4::IDENTITY, false);
}

void Director::runWithScene(Scene* scene)
{
    if (!scene) {
        log("Director::runWithScene: no scene given");
        return;
    }
    _sendCleanupToScene = false;
    scene->retain();
    _scenesStack.push_back(scene);
    _nextScene = scene;
    startAnimation();
}

void Director::replaceScene(Scene* scene)
{
    if (!scene) {
        log("Director::replaceScene: no scene given");
        return;
    }
    if (_scenesStack.empty()) {
        log("Director::replaceScene: no scene to replace; start with runWithScene");
        return;
    }
    if (scene == _nextScene)
        return;

    if (_nextScene) {
        if (_nextScene->isRunning())
            _nextScene->onExit();
        _nextScene->cleanup();
        _nextScene = nullptr;
    }

    _sendCleanupToScene = true;
    // Retained before the old entry goes, in case they are the same scene.
    scene->retain();
    _scenesStack.back()->release();
    _scenesStack.back() = scene;
    _nextScene = scene;
}

void Director::setNextScene()
{
    const auto* runningTransition = dynamic_cast<TransitionScene*>(_runningScene);
    const bool newIsTransition = dynamic_cast<TransitionScene*>(_nextScene) != nullptr;
    // Only the scene a transition brought in has been entered by it; any
    // other scene that takes the transition's place still needs entering.
    const bool enteredByTransition = runningTransition && runningTransition->getInScene() == _nextScene;

    // A transition moves the scenes it joins in and out itself.
    if (!newIsTransition && _runningScene) {
        const auto leave = [this](Scene* scene) {
            scene->onExitTransitionDidStart();
            scene->onExit();
            if (_sendCleanupToScene)
                scene->cleanup();
        };
        leave(_runningScene);
        // A transition cut short has entered a scene that will never run:
        // take it out again so it leaves no timers or listeners behind.
        Scene* strandedScene = runningTransition ? runningTransition->getInScene() : nullptr;
        if (strandedScene && !enteredByTransition && strandedScene->isRunning())
            leave(strandedScene);
    }

    Scene* previous = _runningScene;
    _runningScene = _nextScene;
    _runningScene->retain();
    _nextScene = nullptr;
    if (previous)
        previous->release();

    if (!enteredByTransition) {
        _runningScene->onEnter();
        _runningScene->onEnterTransitionDidFinish();
    }
}

void Director::pause()
{
    if (_paused)
        return;
    _oldAnimationInterval = _animationInterval;
    setAnimationInterval(kPausedAnimationInterval);
    _paused = true;
}

void Director::resume()
{
    if (!_paused)
        return;
    setAnimationInterval(_oldAnimationInterval);
    _paused = false;
    _deltaTime = 0;
    _nextDeltaTimeZero = true;
}

void Director::end()
{
    _purgeDirectorInNextLoop = true;
}

void Director::purgeDirector()
{
    _scheduler->unscheduleAll();
    _eventDispatcher->setEnabled(false);

    if (_runningScene) {
        _runningScene->onExit();
        _runningScene->cleanup();
        _runningScene->release();
    }
    _runningScene = nullptr;
    // A scene that never ran still holds the actions its init started, and
    // they hold it: stop them, or the two keep each other alive.
    if (_nextScene && !_nextScene->isRunning())
        _nextScene->cleanup();
    _nextScene = nullptr;

    for (Scene* scene : _scenesStack)
        scene->release();
    _scenesStack.clear();
    // Actions still held now belong to nodes that left their scene without
    // a cleanup (an action started on a node after its scene was cleaned
    // up): each node and the manager hold each other. Nothing runs them
    // any more.
    _actionManager->removeAllActions();

    stopAnimation();

    releaseStatsLabels();
    // The background loaders read through the file utilities: they stop
    // before those go.
    if (_textureCache)
        _textureCache->waitForQuit();
    kilnstudio::DataReaderHelper::destroyInstance();
    FontFNT::purgeCachedData();
    FontFreeType::shutdownFreeType();
    DrawPrimitives::free();
    AnimationCache::destroyInstance();
    SpriteFrameCache::destroyInstance();
    kilnstudio::SpriteFrameCacheHelper::destroyInstance();
    GLProgramCache::destroyInstance();
    GLProgramStateCache::destroyInstance();
    FileUtils::destroyInstance();
    Configuration::destroyInstance();
    GL::invalidateStateCache();
    destroyTextureCache();

    if (_openGLView) {
        _openGLView->end();
        safeRelease(_openGLView);
    }

    release();
}

void Director::setOpenGLView(GLView* openGLView)
{
    if (!openGLView) {
        log("Director::setOpenGLView: no view given");
        return;
    }
    if (openGLView == _openGLView)
        return;

    Configuration::getInstance()->gatherGPUInfo();

    openGLView->retain();
    safeRelease(_openGLView);
    _openGLView = openGLView;

    _winSizeInPoints = _openGLView->getDesignResolutionSize();
    createStatsLabel();
    setGLDefaultValues();
    _renderer->initGLView();
    _eventDispatcher->setEnabled(true);
}

void Director::setGLDefaultValues()
{
    GL::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    setProjection(_projection);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

void Director::setViewport()
{
    if (_openGLView)
        _openGLView->setViewPortInPoints(0, 0, _winSizeInPoints.width, _winSizeInPoints.height);
}

void Director::setProjection(Projection projection)
{
    const float width = _winSizeInPoints.width;
    const float height = _winSizeInPoints.height;

    setViewport();

    switch (projection) {
    case PROJECTION_2D: {
        Mat4 orthographic;
        Mat4::createOrthographicOffCenter(0, width, 0, height, -1024, 1024, &orthographic);
        loadIdentityMatrix(MatrixStackType::PROJECTION);
        multiplyMatrix(MatrixStackType::PROJECTION, orthographic);
        loadIdentityMatrix(MatrixStackType::MODELVIEW);
        break;
    }
    case PROJECTION_3D: {
        const float zEye = height / kZEyeDivisor;
        Mat4 perspective;
        Mat4::createPerspective(60, width / height, 10, zEye + height / 2, &perspective);
        Mat4 lookAt;
        Mat4::createLookAt(Vec3(width / 2, height / 2, zEye), Vec3(width / 2, height / 2, 0), Vec3(0, 1, 0),
                           &lookAt);
        loadIdentityMatrix(MatrixStackType::PROJECTION);
        multiplyMatrix(MatrixStackType::PROJECTION, perspective);
        multiplyMatrix(MatrixStackType::PROJECTION, lookAt);
        loadIdentityMatrix(MatrixStackType::MODELVIEW);
        break;
    }
    case PROJECTION_CUSTOM:
        // The caller sets the matrices.
        break;
    }

    _projection = projection;
    _eventDispatcher->dispatchEvent(_eventProjectionChanged);
}

Size Director::getWinSizeInPixels() const
{
    return Size(_winSizeInPoints.width * _contentScaleFactor, _winSizeInPoints.height * _contentScaleFactor);
}

Size Director::getVisibleSize() const
{
    return _openGLView ? _openGLView->getVisibleSize() : Size::ZERO;
}

Vec2 Director::getVisibleOrigin() const
{
    return _openGLView ? _openGLView->getVisibleOrigin() : Vec2::ZERO;
}

std::vector<Mat4>* Director::stackOfType(int type)
{
    switch (type) {
    case MatrixStackType::MODELVIEW:
        return &_modelViewMatrixStack;
    case MatrixStackType::PROJECTION:
        return &_projectionMatrixStack;
    case MatrixStackType::TEXTURE:
        return &_textureMatrixStack;
    default:
        return nullptr;
    }
}

void Director::pushMatrix(int type)
{
    if (auto* stack = stackOfType(type))
        stack->push_back(stack->back());
}

void Director::popMatrix(int type)
{
    auto* stack = stackOfType(type);
    if (stack && stack->size() > 1)
        stack->pop_back();
}

void Director::loadIdentityMatrix(int type)
{
    if (auto* stack = stackOfType(type))
        stack->back() = Mat4::IDENTITY;
}

void Director::loadMatrix(int type, const Mat4& mat)
{
    if (auto* stack = stackOfType(type))
        stack->back() = mat;
}

void Director::multiplyMatrix(int type, const Mat4& mat)
{
    if (auto* stack = stackOfType(type))
        stack->back().multiply(mat);
}

Mat4 Director::getMatrix(int type) const
{
    switch (type) {
    case MatrixStackType::PROJECTION:
        return _projectionMatrixStack.back();
    case MatrixStackType::TEXTURE:
        return _textureMatrixStack.back();
    default:
        return _modelViewMatrixStack.back();
    }
}

void Director::initMatrixStack()
{
    for (auto* stack : {&_modelViewMatrixStack, &_projectionMatrixStack, &_textureMatrixStack}) {
        stack->clear();
        stack->reserve(kMatrixStackRoom);
        stack->push_back(Mat4::IDENTITY);
    }
}

void Director::resetMatrixStack()
{
    initMatrixStack();
}

void Director::getClipTransform(Mat4* out) const
{
    if (out)
        Mat4::multiply(_projectionMatrixStack.back(), _modelViewMatrixStack.back(), out);
}

Vec2 Director::convertToGL(const Vec2& uiPoint) const
{
    Mat4 transform;
    getClipTransform(&transform);
    const Mat4 inverse = transform.getInversed();
    const float zClip = transform.m[14] / transform.m[15];

    const Size glSize = _openGLView ? _openGLView->getDesignResolutionSize() : _winSizeInPoints;
    const Vec4 clipCoord(2.0f * uiPoint.x / glSize.width - 1.0f, 1.0f - 2.0f * uiPoint.y / glSize.height, zClip, 1);
    Vec4 glCoord;
    inverse.transformVector(clipCoord, &glCoord);
    return Vec2(glCoord.x / glCoord.w, glCoord.y / glCoord.w);
}

void DisplayLinkDirector::setAnimationInterval(double interval)
{
    _animationInterval = interval;
    if (!_invalid) {
        stopAnimation();
        startAnimation();
    }
}

void DisplayLinkDirector::stopAnimation()
{
    _invalid = true;
}

void DisplayLinkDirector::startAnimation()
{
    _timeSource(&_lastUpdate);
    _invalid = false;
    if (Application* application = Application::getInstance())
        application->setAnimationInterval(_animationInterval);
    _nextDeltaTimeZero = true;
}

void DisplayLinkDirector::mainLoop()
{
    if (_purgeDirectorInNextLoop) {
        _purgeDirectorInNextLoop = false;
        purgeDirector();
        return;
    }
    // The console's "director resume" and "director start" run here: the
    // scheduler they would wait for stands still while paused or stopped.
    if (_console)
        _console->runDirectorWork();
    if (_invalid)
        return;

    drawScene();
    // The one place autoreleased objects are let go: whatever a frame made
    // lives at least until its end.
    PoolManager::getInstance()->getCurrentPool()->clear();
}

} // namespace kiln
