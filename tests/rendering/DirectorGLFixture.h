#pragma once
// A director with a real GL view for one test: a KLEAGLView (an offscreen
// window with its GL ES 2.0 context) wrapped in a GLView and handed to the
// director, a hand-moved clock, and a node that fills its content box with
// one colour, so that what the director draws can be read back.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <array>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "foundation/DirectorTestSupport.h"
#include "rendering/Pixels.h"
#include "Host/Window.h"
#include "kiln/2d/Node.h"
#include "kiln/2d/Scene.h"
#include "kiln/base/Director.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/platform/GLView.h"
#include "kiln/platform/ios/KLDirectorCaller.h"
#include "kiln/platform/ios/KLEAGLView.h"
#include "kiln/renderer/CustomCommand.h"
#include "kiln/renderer/GLProgram.h"
#include "kiln/renderer/GLStateCache.h"
#include "kiln/renderer/Renderer.h"

namespace testsupport {


// Fills its content box with one colour through the full model-view-
// projection matrix.
class SolidRectNode : public kiln::Node {
public:
    static SolidRectNode* create(const kiln::Size& size, const kiln::Color4F& colour)
    {
        auto* node = new SolidRectNode(colour);
        node->setContentSize(size);
        node->autorelease();
        return node;
    }

    ~SolidRectNode() override { kiln::safeRelease(_program); }

    void draw(kiln::Renderer* renderer, const kiln::Mat4& transform, bool) override
    {
        _command.init(_globalZOrder);
        _command.func = [this, transform] { fill(transform); };
        renderer->addCommand(&_command);
    }

private:
    explicit SolidRectNode(const kiln::Color4F& colour)
        : _colour(colour)
    {
        _program = new kiln::GLProgram();
        EXPECT_TRUE(_program->initWithByteArrays("attribute vec4 a_position;\n"
                                                 "void main() { gl_Position = KL_MVPMatrix * a_position; }\n",
                                                 "precision mediump float;\n"
                                                 "uniform vec4 u_colour;\n"
                                                 "void main() { gl_FragColor = u_colour; }\n"));
        EXPECT_TRUE(_program->link());
        _program->updateUniforms();
    }

    void fill(const kiln::Mat4& transform) const
    {
        const float w = _contentSize.width;
        const float h = _contentSize.height;
        const GLfloat corners[] = {0, 0, w, 0, 0, h, w, h};
        _program->use();
        _program->setUniformsForBuiltins(transform);
        glUniform4f(_program->getUniformLocation("u_colour"), _colour.r, _colour.g, _colour.b, _colour.a);
        kiln::GL::blendFunc(GL_ONE, GL_ZERO);
        kiln::GL::enableVertexAttribs(kiln::GL::VERTEX_ATTRIB_FLAG_POSITION);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glVertexAttribPointer(kiln::GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, 0, corners);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }

    kiln::Color4F _colour;
    kiln::GLProgram* _program = nullptr;
    kiln::CustomCommand _command;
};

class DirectorGLFixture : public ::testing::Test {
protected:
    // The window's size in points; tests may change it before SetUp.
    int _windowWidth = 960;
    int _windowHeight = 640;

    void SetUp() override
    {
        kiln::Director::createInstance();
        _director = kiln::Director::getInstance();
        _director->setTimeSource(_clock.source());
        _eaglView = kiln::KLEAGLView::viewWithFrame(
            kiln::Rect(0, 0, static_cast<float>(_windowWidth), static_cast<float>(_windowHeight)),
            kiln::kEAGLColorFormatRGBA8, 0x88F0, false, false, 0);
        ASSERT_NE(_eaglView, nullptr);
        _eaglView->retain();
        _glView = kiln::GLView::createWithEAGLView(_eaglView);
        _director->setOpenGLView(_glView);
    }

    void TearDown() override
    {
        if (kiln::Director* director = kiln::Director::getInstance())
            director->purgeDirector();
        kiln::KLDirectorCaller::destroy();
        kiln::KLDirectorCaller::setRefreshClock(nullptr);
        if (_eaglView) {
            _eaglView->getWindow().setPresentHook({});
            _eaglView->release();
        }
    }

    // Resources are looked up in these folders for the rest of the test; the
    // director's purge at its end drops the file utilities and their paths.
    static void searchIn(std::initializer_list<std::filesystem::path> folders)
    {
        std::vector<std::string> paths;
        for (const std::filesystem::path& folder : folders)
            paths.push_back(folder.string() + "/");
        kiln::FileUtils::getInstance()->setSearchPaths(paths);
    }

    void frame(double seconds = 1.0 / 60)
    {
        _clock.seconds += seconds;
        kiln::Director::getInstance()->mainLoop();
    }

    // A running scene holding the nodes (the director's first frame after
    // starting is skipped, the scene takes over in the next).
    void runScene(std::initializer_list<kiln::Node*> nodes)
    {
        kiln::Scene* scene = kiln::Scene::create();
        for (kiln::Node* node : nodes)
            scene->addChild(node);
        _director->runWithScene(scene);
        frame();
        frame();
        ASSERT_EQ(_director->getRunningScene(), scene);
    }

    // Makes the scene the running one, replacing any, and draws a frame of
    // it.
    void showScene(kiln::Scene* scene)
    {
        if (_director->getRunningScene())
            _director->replaceScene(scene);
        else
            _director->runWithScene(scene);
        frame();
        frame();
        frame();
        ASSERT_EQ(_director->getRunningScene(), scene);
    }

    // The colour of each framebuffer pixel asked for, read as the next drawn
    // frame is presented.
    std::vector<Pixel> pixelsOfNextFrame(const std::vector<std::array<int, 2>>& points)
    {
        std::vector<Pixel> pixels;
        _eaglView->getWindow().setPresentHook([&] {
            for (const auto& point : points) {
                Pixel pixel{};
                glReadPixels(point[0], point[1], 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
                pixels.push_back(pixel);
            }
        });
        for (int i = 0; i < 3 && pixels.empty(); ++i) {
            _director->drawNextFrame();
            frame();
        }
        _eaglView->getWindow().setPresentHook({});
        return pixels;
    }

    // A pixel expected at a point of the next frame, and what it shows.
    struct PixelProbe {
        int x;
        int y;
        Pixel expected;
        const char* what;
    };

    void expectPixelsOfNextFrame(const std::vector<PixelProbe>& probes)
    {
        std::vector<std::array<int, 2>> points;
        for (const PixelProbe& probe : probes)
            points.push_back({probe.x, probe.y});
        const std::vector<Pixel> pixels = pixelsOfNextFrame(points);
        ASSERT_EQ(pixels.size(), probes.size());
        for (size_t i = 0; i < pixels.size(); ++i)
            EXPECT_EQ(pixels[i], probes[i].expected) << probes[i].what;
    }

    ManualClock _clock;
    kiln::Director* _director = nullptr;
    kiln::KLEAGLView* _eaglView = nullptr;
    kiln::GLView* _glView = nullptr;
    Log _log;
};

} // namespace testsupport
