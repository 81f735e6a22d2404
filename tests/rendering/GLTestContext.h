#pragma once
// Test fixture with an offscreen window whose GL ES 2.0 context is current
// for the whole test, and the engine's GL bookkeeping made to match it: the
// configuration is read from this context and the GL state cache forgets
// whatever an earlier context left in it.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <array>
#include <memory>

#include "rendering/Pixels.h"
#include "Host/VideoSystem.h"
#include "Host/Window.h"
#include "kiln/base/Configuration.h"
#include "kiln/renderer/GLProgram.h"
#include "kiln/renderer/GLProgramState.h"
#include "kiln/renderer/GLStateCache.h"

namespace testsupport {

// A fragment shader painting the uniform colour u_tint.
inline const char* const kTintFragment = R"(
uniform vec4 u_tint;
void main() { gl_FragColor = u_tint; }
)";

// Holds one reference to an engine object and releases it when destroyed.
struct Releaser {
    void operator()(kiln::Ref* object) const { object->release(); }
};
template <typename T>
using RefPtr = std::unique_ptr<T, Releaser>;

class GLTestContext : public ::testing::Test {
protected:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 64;

    void SetUp() override
    {
        // SDL stays up for the whole run: shutting it down unloads the GL
        // driver, and leak reports from an unloaded library can no longer be
        // told apart from our own.
        static const host::VideoSystem* const keepVideoRunning = new host::VideoSystem();
        ASSERT_TRUE(keepVideoRunning->ok());
        ASSERT_TRUE(_video.ok());
        _window = host::Window::create(_video, {"rendering test", kWidth, kHeight});
        ASSERT_NE(_window, nullptr);
        ASSERT_TRUE(_window->makeCurrent());
        kiln::Configuration::getInstance()->gatherGPUInfo();
        kiln::GL::invalidateStateCache();
    }

    void TearDown() override
    {
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        // Back to what the driver offers, for the next test.
        kiln::Configuration::getInstance()->gatherGPUInfo();
        // This context goes with the window: the cache must not carry its
        // program and enabled attributes into the next test's new context.
        kiln::GL::invalidateStateCache();
    }

    static Pixel pixelAt(int x, int y)
    {
        Pixel pixel{};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
        return pixel;
    }

    // A linked program with its built-in uniforms found; fails the test when
    // the sources do not build.
    static RefPtr<kiln::GLProgram> makeProgram(const char* vertexSource, const char* fragmentSource)
    {
        RefPtr<kiln::GLProgram> program(new kiln::GLProgram());
        EXPECT_TRUE(program->initWithByteArrays(vertexSource, fragmentSource));
        EXPECT_TRUE(program->link());
        program->updateUniforms();
        return program;
    }

    static RefPtr<kiln::GLProgramState> makeProgramState(kiln::GLProgram* program)
    {
        RefPtr<kiln::GLProgramState> state(new kiln::GLProgramState());
        EXPECT_TRUE(state->init(program));
        return state;
    }

    static GLint glInteger(GLenum name)
    {
        GLint value = -1;
        glGetIntegerv(name, &value);
        return value;
    }

    host::VideoSystem _video;
    std::unique_ptr<host::Window> _window;
};

} // namespace testsupport
