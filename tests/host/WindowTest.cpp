/*
 * Checks that the video system and its windows give a usable OpenGL ES context, mostly without a
 * display. A test first makes a VideoSystem, then a Window from it, and makes the window current
 * before any GL call, since GL acts on the current context. Drawing is judged by reading pixels
 * back or, for present, by an occlusion query that does not read them. Choice of driver depends on
 * environment variables, which have to be set before the code that reads them runs.
 */
#include <gtest/gtest.h>

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <SDL.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <utility>

#include "Host/VideoSystem.h"
#include "Host/Window.h"
#include "host/ScopedEnv.h"

namespace {

// Coordinates count from the lower left corner, as GL does. Reading also makes the driver finish
// the draws so far, so this cannot be used to test whether they were finished already.
std::array<GLubyte, 4> pixelAt(int x, int y)
{
    std::array<GLubyte, 4> pixel{};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    return pixel;
}

GLint glInteger(GLenum name)
{
    // A name GL does not know raises an error and leaves the value alone, so -1 remains and fails
    // the comparison.
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

TEST(Window, OffscreenContextIsGles2WithDepthAndStencil)
{
    host::VideoSystem video;
    ASSERT_TRUE(video.ok());
    EXPECT_TRUE(video.headless());
    EXPECT_EQ(video.driverName(), "offscreen");

    auto window = host::Window::create(video, {"Smoke", 320, 200});
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->makeCurrent());

    int major = 0;
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    // An ES context has to start its version text this way; a desktop GL context does not and
    // stops the test here.
    ASSERT_EQ(std::sscanf(version, "OpenGL ES %d.", &major), 1) << version;
    EXPECT_GE(major, 2);

    EXPECT_EQ(glInteger(GL_DEPTH_BITS), 24);
    EXPECT_EQ(glInteger(GL_STENCIL_BITS), 8);
    for (GLenum channel : {GL_RED_BITS, GL_GREEN_BITS, GL_BLUE_BITS, GL_ALPHA_BITS})
        EXPECT_EQ(glInteger(channel), 8);

    EXPECT_EQ(window->drawableSize().width, 320);
    EXPECT_EQ(window->drawableSize().height, 200);
    EXPECT_EQ(window->windowSize().width, 320);
    EXPECT_EQ(window->windowSize().height, 200);
    EXPECT_EQ(window->title(), "Smoke");
    window->setTitle("Marlwick 2");
    EXPECT_EQ(window->title(), "Marlwick 2");

    glClearColor(1.0f, 0.5f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // A channel of 0.5 in 8 bits is 127.5, which is expected to round up to 128.
    EXPECT_EQ(pixelAt(0, 0), (std::array<GLubyte, 4>{255, 128, 0, 255}));
    // The corner opposite to the first, at 319, 199, shows that the drawing surface covers the
    // full 320 by 200.
    EXPECT_EQ(pixelAt(319, 199), (std::array<GLubyte, 4>{255, 128, 0, 255}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(Window, CreatedAndDestroyedAgainAndAgain)
{
    for (int round = 0; round < 3; ++round) {
        host::VideoSystem video;
        ASSERT_TRUE(video.ok());
        // Two owners at once: SDL must outlive the first to go.
        auto inner = std::make_unique<host::VideoSystem>();
        auto window = host::Window::create(*inner, {"Round", 64, 64});
        // The window was made from the owner that goes here, yet it must go on working because the
        // other owner still holds SDL.
        inner.reset();
        ASSERT_NE(window, nullptr) << "round " << round;
        ASSERT_TRUE(window->makeCurrent());
        // The comparisons turn into 1 or 0, giving red, green and blue in turn, so pixels left
        // from an earlier round would not match.
        glClearColor(round == 0, round == 1, round == 2, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        const GLubyte r = round == 0 ? 255 : 0, g = round == 1 ? 255 : 0, b = round == 2 ? 255 : 0;
        EXPECT_EQ(pixelAt(10, 10), (std::array<GLubyte, 4>{r, g, b, 255})) << "round " << round;
        // Presenting comes after the read, because the contents of the back buffer are undefined
        // after a swap.
        window->present();
    }
}

TEST(Window, MultisampledWindowDraws)
{
    host::VideoSystem video;
    auto window = host::Window::create(video, {"Samples", 64, 64, 4});
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->makeCurrent());
    // Four samples are asked for, but the test accepts a different count from the driver as long
    // as multisampling is on.
    EXPECT_GT(glInteger(GL_SAMPLES), 0);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(pixelAt(32, 32), (std::array<GLubyte, 4>{0, 255, 0, 255}));
}

TEST(Window, BadSettingsAreRefused)
{
    host::VideoSystem video;
    // Width, height and sample count are each wrong once. The answer has to be a null window, not
    // one with corrected values.
    const host::WindowConfig bad[] = {{"zero wide", 0, 100, 0}, {"negative high", 100, -1, 0}, {"samples", 10, 10, -2}};
    for (const host::WindowConfig& config : bad)
        EXPECT_EQ(host::Window::create(video, config), nullptr) << config.title;
}

TEST(Window, UnavailableDriverFailsWithSdlsReason)
{
    // A display that seems to exist, and a driver SDL does not have.
    ScopedEnv env{{"SDL_VIDEODRIVER", "no-such-driver"}, {"DISPLAY", ":99"}};
    testing::internal::CaptureStdout();
    host::VideoSystem video;
    // Creating a window on a video system that failed to start must return null.
    auto window = host::Window::create(video);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(video.ok());
    EXPECT_EQ(window, nullptr);
    EXPECT_NE(log.find("no-such-driver"), std::string::npos) << log;
}

// A frame's GL work is done when present returns, offscreen as in a window:
// the software driver otherwise keeps every frame's draws binned, unfilled,
// until something reads the pixels back. An occlusion query around the
// frame's one draw shows it: its answer is there at once only when the
// driver has filled the triangle.
TEST(Window, HeadlessPresentFinishesTheFrame)
{
    host::VideoSystem video;
    ASSERT_TRUE(video.headless());
    auto window = host::Window::create(video, {"Finished", 256, 256});
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->makeCurrent());
    // Extension functions are looked up at run time, and after makeCurrent because the lookup
    // needs a context.
    const auto genQueries = reinterpret_cast<PFNGLGENQUERIESEXTPROC>(SDL_GL_GetProcAddress("glGenQueriesEXT"));
    const auto beginQuery = reinterpret_cast<PFNGLBEGINQUERYEXTPROC>(SDL_GL_GetProcAddress("glBeginQueryEXT"));
    const auto endQuery = reinterpret_cast<PFNGLENDQUERYEXTPROC>(SDL_GL_GetProcAddress("glEndQueryEXT"));
    const auto queryResult =
        reinterpret_cast<PFNGLGETQUERYOBJECTUIVEXTPROC>(SDL_GL_GetProcAddress("glGetQueryObjectuivEXT"));
    const auto deleteQueries =
        reinterpret_cast<PFNGLDELETEQUERIESEXTPROC>(SDL_GL_GetProcAddress("glDeleteQueriesEXT"));
    if (!genQueries || !beginQuery || !endQuery || !queryResult || !deleteQueries)
        GTEST_SKIP() << "the driver has no occlusion queries";

    const char* vertexSource = "attribute vec2 a_position; void main() { gl_Position = vec4(a_position, 0.0, 1.0); }";
    const char* fragmentSource = "void main() { gl_FragColor = vec4(0.0, 0.0, 1.0, 1.0); }";
    const GLuint program = glCreateProgram();
    for (const auto& [kind, source] : {std::pair{GL_VERTEX_SHADER, vertexSource}, {GL_FRAGMENT_SHADER, fragmentSource}}) {
        const GLuint shader = glCreateShader(kind);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        // A shader attached to a program is just marked here, and GL frees it when the program is
        // deleted at the end.
        glDeleteShader(shader);
    }
    // The location has to be bound before linking to take effect; the vertex data below is fed to
    // location 0.
    glBindAttribLocation(program, 0, "a_position");
    glLinkProgram(program);
    glUseProgram(program);
    // No buffer object is bound, so GL reads this array itself at each draw, and it must live
    // until the loop ends. Its corners cover the lower left half of the window.
    const GLfloat triangle[] = {-1, -1, 1, -1, -1, 1};
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, triangle);

    GLuint query = 0;
    genQueries(1, &query);
    // Three frames with the same query object show that it is not just the first present that
    // finishes the work.
    for (int frame = 0; frame < 3; ++frame) {
        glClear(GL_COLOR_BUFFER_BIT);
        beginQuery(GL_ANY_SAMPLES_PASSED_EXT, query);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        endQuery(GL_ANY_SAMPLES_PASSED_EXT);
        window->present();
        GLuint available = GL_FALSE;
        // This asks without waiting and so must come first: fetching the result itself waits for
        // the driver and would hide an unfinished frame.
        queryResult(query, GL_QUERY_RESULT_AVAILABLE_EXT, &available);
        EXPECT_EQ(available, static_cast<GLuint>(GL_TRUE)) << "frame " << frame;
        GLuint drawn = GL_FALSE;
        queryResult(query, GL_QUERY_RESULT_EXT, &drawn);
        // The triangle must have passed some samples, so the early answer is not that of a draw
        // that covered nothing.
        EXPECT_EQ(drawn, static_cast<GLuint>(GL_TRUE)) << "frame " << frame;
    }
    deleteQueries(1, &query);
    glDeleteProgram(program);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A null pointer means the variable is unset, which the cases keep apart from set but empty.
struct HeadlessCase {
    bool forced;
    const char* driver;
    const char* display;
    const char* wayland;
    bool headless;
};

TEST(Window, HeadlessWhenAskedOrWithoutDisplay)
{
    // Being forced or naming the offscreen driver wins even with a display at :0. Otherwise one
    // display, X11 or Wayland, is enough for a visible run, and empty values count as no display.
    const HeadlessCase cases[] = {
        {true, nullptr, ":0", nullptr, true},
        {false, "offscreen", ":0", nullptr, true},
        {false, nullptr, nullptr, nullptr, true},
        {false, nullptr, "", "", true},
        {false, nullptr, ":0", nullptr, false},
        {false, nullptr, nullptr, "wayland-0", false},
        {false, "x11", ":0", nullptr, false},
    };
    for (const HeadlessCase& c : cases) {
        // The three variables are set or cleared for each case, so the session the tests run in
        // has no say in the result.
        ScopedEnv env{{"SDL_VIDEODRIVER", c.driver}, {"DISPLAY", c.display}, {"WAYLAND_DISPLAY", c.wayland}};
        EXPECT_EQ(host::VideoSystem::shouldRunHeadless(c.forced), c.headless)
            << "forced " << c.forced << ", driver " << (c.driver ? c.driver : "(unset)") << ", display "
            << (c.display ? c.display : "(unset)") << ", wayland " << (c.wayland ? c.wayland : "(unset)");
    }
}

} // namespace
