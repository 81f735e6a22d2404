// The floor under the sprite benchmark: the same moving sprites drawn by a
// bare OpenGL ES 2.0 program with no engine in between, through the same
// window, context and software driver. Each frame moves every quad on the
// CPU, writes its four vertices straight into the one vertex buffer (orphaned
// and mapped anew for each fill) and draws each fill with one draw call, as
// many quads at a time as 16-bit indices reach; then it presents.
//
// Same scene as BM_Sprites of sprite_benchmark, pixel for pixel: the farm
// sheet's texture, its four item frames, the same scattering and speeds, and
// the same two windows (see SpriteScene.h). Run both in one go to see what
// the engine adds to a frame.
#include "BuildPaths.h"
#include <benchmark/benchmark.h>

#include "OffscreenBenchmarkMain.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Host/VideoSystem.h"
#include "Host/Window.h"
#include "SpriteScene.h"
#include "kiln/base/Value.h"
#include "kiln/math/GeometryFromString.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/platform/Image.h"

namespace {

// Quads one fill of the buffer holds: as many as 16-bit indices reach.
constexpr int kQuadsPerFill = 65536 / 6;

struct Vertex {
    float x, y, z;
    uint8_t r, g, b, a;
    float u, v;
};
static_assert(sizeof(Vertex) == 24);

// One frame of the sheet as a sprite shows it: texture coordinates of the
// quad's corners (top-left, bottom-left, top-right, bottom-right) and the
// quad's edges around the sprite's centre (trimmed frames are smaller than
// their 64x64 picture and sit at their offset in it).
struct Frame {
    float u[4];
    float v[4];
    float left, bottom, right, top;
};

const char kVertexShader[] = R"(
uniform mat4 u_projection;
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
void main()
{
    gl_Position = u_projection * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

const char kFragmentShader[] = R"(
precision lowp float;
uniform sampler2D u_texture;
varying vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
void main()
{
    gl_FragColor = v_fragmentColor * texture2D(u_texture, v_texCoord);
}
)";

GLuint compile(GLenum kind, const char* source)
{
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// A frame as the sprite frame cache reads format 2: its rectangle in the
// sheet (stored a quarter turn clockwise when rotated), its offset from the
// picture's centre and the picture's size.
bool readFrame(const kiln::ValueMap& frames, const std::string& name, float sheetWidth, float sheetHeight,
               Frame* out)
{
    const auto it = frames.find(name);
    if (it == frames.end() || it->second.getType() != kiln::Value::Type::MAP)
        return false;
    const kiln::ValueMap& frame = it->second.asValueMap();
    const auto text = [&frame](const char* key) {
        const auto found = frame.find(key);
        return found == frame.end() ? std::string() : found->second.asString();
    };
    const kiln::Rect r = kiln::RectFromString(text("frame"));
    const kiln::Vec2 offset = kiln::PointFromString(text("offset"));
    const kiln::Size picture = kiln::SizeFromString(text("sourceSize"));
    const auto turned = frame.find("rotated");
    const bool rotated = turned != frame.end() && turned->second.asBool();
    if (r.size.width <= 0 || r.size.height <= 0)
        return false;

    const float w = r.size.width, h = r.size.height;
    const float left = r.origin.x / sheetWidth;
    const float top = r.origin.y / sheetHeight;
    if (rotated) {
        const float right = (r.origin.x + h) / sheetWidth;
        const float bottom = (r.origin.y + w) / sheetHeight;
        *out = {{right, left, right, left}, {top, top, bottom, bottom}, 0, 0, 0, 0};
    } else {
        const float right = (r.origin.x + w) / sheetWidth;
        const float bottom = (r.origin.y + h) / sheetHeight;
        *out = {{left, left, right, right}, {top, bottom, top, bottom}, 0, 0, 0, 0};
    }
    // The sprite's anchor is its picture's centre.
    out->left = offset.x + (picture.width - w) / 2 - picture.width / 2;
    out->bottom = offset.y + (picture.height - h) / 2 - picture.height / 2;
    out->right = out->left + w;
    out->top = out->bottom + h;
    return true;
}

} // namespace

namespace {

using spritescene::Mover;
using spritescene::WindowSize;

// A window and the GL objects of the floor: the sheet's texture, one program,
// one index buffer built once and one vertex buffer filled anew each frame.
class Floor {
public:
    Floor(int count, WindowSize size) : _size(size)
    {
        host::WindowConfig config;
        config.widthPoints = static_cast<int>(size.width);
        config.heightPoints = static_cast<int>(size.height);
        _window = host::Window::create(_video, config);
        if (!_window || !_window->makeCurrent()) {
            _error = "no offscreen window";
            return;
        }
        _mapBuffer = reinterpret_cast<PFNGLMAPBUFFEROESPROC>(SDL_GL_GetProcAddress("glMapBufferOES"));
        _unmapBuffer = reinterpret_cast<PFNGLUNMAPBUFFEROESPROC>(SDL_GL_GetProcAddress("glUnmapBufferOES"));
        if (!_mapBuffer || !_unmapBuffer) {
            _error = "the driver maps no buffers";
            return;
        }
        if (!loadSheet() || !buildProgram())
            return;
        buildBuffers();
        _movers = spritescene::scatter(count, size);
        _frameOf.resize(_movers.size());
        for (size_t i = 0; i < _movers.size(); ++i)
            _frameOf[i] = static_cast<uint8_t>(i % std::size(spritescene::kPieces));
    }

    ~Floor()
    {
        if (!_window)
            return;
        glDeleteBuffers(2, _buffers);
        glDeleteTextures(1, &_texture);
        glDeleteProgram(_program);
    }

    Floor(const Floor&) = delete;
    Floor& operator=(const Floor&) = delete;

    const std::string& error() const { return _error; }

    // Moves every quad, draws them all and presents; returns the draw calls.
    // Kept a call of its own: tools/frame_instructions.py counts by it.
    [[gnu::noinline]] size_t frame()
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        size_t draws = 0;
        const size_t total = _movers.size();
        for (size_t first = 0; first < total; first += kQuadsPerFill) {
            const size_t count = std::min<size_t>(kQuadsPerFill, total - first);
            const auto bytes = static_cast<GLsizeiptr>(count * 4 * sizeof(Vertex));
            glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_DYNAMIC_DRAW);
            auto* vertex = static_cast<Vertex*>(_mapBuffer(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES));
            if (!vertex)
                return draws;
            for (size_t i = first; i < first + count; ++i) {
                Mover& m = _movers[i];
                spritescene::step(m, _size);
                const Frame& c = _frames[_frameOf[i]];
                const float left = m.x + c.left, right = m.x + c.right;
                const float bottom = m.y + c.bottom, top = m.y + c.top;
                const float xs[4] = {left, left, right, right};
                const float ys[4] = {top, bottom, top, bottom};
                for (int k = 0; k < 4; ++k)
                    *vertex++ = Vertex{xs[k], ys[k], 0, 255, 255, 255, 255, c.u[k], c.v[k]};
            }
            _unmapBuffer(GL_ARRAY_BUFFER);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_SHORT, nullptr);
            ++draws;
        }
        _window->present();
        return draws;
    }

private:
    bool loadSheet()
    {
        kiln::FileUtils* files = kiln::FileUtils::getInstance();
        files->setSearchPaths({std::string(MARLWICK_BUNDLE_DIR) + "/"});
        std::string picture = spritescene::kSheet;
        picture.replace(picture.rfind(".plist"), 6, ".png");
        auto* image = new kiln::Image();
        const bool loaded = image->initWithImageFile(picture);
        const int width = image->getWidth();
        const int height = image->getHeight();
        if (loaded) {
            glGenTextures(1, &_texture);
            glBindTexture(GL_TEXTURE_2D, _texture);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, image->getData());
            _premultiplied = image->hasPremultipliedAlpha();
        }
        image->release();
        if (!loaded) {
            _error = "the sheet's picture did not load";
            return false;
        }
        const kiln::ValueMap sheet = files->getValueMapFromFile(spritescene::kSheet);
        const auto frames = sheet.find("frames");
        if (frames == sheet.end() || frames->second.getType() != kiln::Value::Type::MAP) {
            _error = "the sheet lists no frames";
            return false;
        }
        for (const char* name : spritescene::kPieces) {
            Frame frame{};
            if (!readFrame(frames->second.asValueMap(), name, static_cast<float>(width), static_cast<float>(height),
                           &frame)) {
                _error = std::string("the sheet has no frame ") + name;
                return false;
            }
            _frames.push_back(frame);
        }
        return true;
    }

    bool buildProgram()
    {
        const GLuint vertex = compile(GL_VERTEX_SHADER, kVertexShader);
        const GLuint fragment = compile(GL_FRAGMENT_SHADER, kFragmentShader);
        if (!vertex || !fragment) {
            _error = "the floor's shaders did not compile";
            return false;
        }
        _program = glCreateProgram();
        glAttachShader(_program, vertex);
        glAttachShader(_program, fragment);
        glBindAttribLocation(_program, 0, "a_position");
        glBindAttribLocation(_program, 1, "a_color");
        glBindAttribLocation(_program, 2, "a_texCoord");
        glLinkProgram(_program);
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        GLint linked = 0;
        glGetProgramiv(_program, GL_LINK_STATUS, &linked);
        if (!linked) {
            _error = "the floor's program did not link";
            return false;
        }
        glUseProgram(_program);
        // Points are pixels here, as in the engine's benchmark at scale 1.
        const float w = _size.width, h = _size.height;
        const float projection[16] = {2 / w, 0, 0, 0, 0, 2 / h, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1};
        glUniformMatrix4fv(glGetUniformLocation(_program, "u_projection"), 1, GL_FALSE, projection);
        glUniform1i(glGetUniformLocation(_program, "u_texture"), 0);
        glEnable(GL_BLEND);
        glBlendFunc(_premultiplied ? GL_ONE : GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glViewport(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h));
        return true;
    }

    void buildBuffers()
    {
        std::vector<GLushort> indices(static_cast<size_t>(kQuadsPerFill) * 6);
        for (size_t i = 0; i < static_cast<size_t>(kQuadsPerFill); ++i) {
            const auto first = static_cast<GLushort>(i * 4);
            const GLushort quad[6] = {first, static_cast<GLushort>(first + 1), static_cast<GLushort>(first + 2),
                                      static_cast<GLushort>(first + 3), static_cast<GLushort>(first + 2),
                                      static_cast<GLushort>(first + 1)};
            std::copy(std::begin(quad), std::end(quad), &indices[i * 6]);
        }
        glGenBuffers(2, _buffers);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)),
                     indices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, _buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, kQuadsPerFill * 4 * static_cast<GLsizeiptr>(sizeof(Vertex)), nullptr,
                     GL_DYNAMIC_DRAW);
        for (GLuint attribute : {0u, 1u, 2u})
            glEnableVertexAttribArray(attribute);
        constexpr GLsizei stride = sizeof(Vertex);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const GLvoid*>(offsetof(Vertex, x)));
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<const GLvoid*>(offsetof(Vertex, r)));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const GLvoid*>(offsetof(Vertex, u)));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, _texture);
    }

    host::VideoSystem _video;
    WindowSize _size;
    std::unique_ptr<host::Window> _window;
    PFNGLMAPBUFFEROESPROC _mapBuffer = nullptr;
    PFNGLUNMAPBUFFEROESPROC _unmapBuffer = nullptr;
    GLuint _texture = 0;
    GLuint _program = 0;
    GLuint _buffers[2] = {0, 0};
    bool _premultiplied = false;
    std::vector<Frame> _frames;
    std::vector<Mover> _movers;
    std::vector<uint8_t> _frameOf;
    std::string _error;
};

void BM_SpriteFloor(benchmark::State& state)
{
    Floor floor(static_cast<int>(state.range(0)), spritescene::windowFor(state.range(1)));
    if (!floor.error().empty()) {
        state.SkipWithError(floor.error().c_str());
        return;
    }
    // As the engine's benchmark: the first frames draw before timing starts.
    floor.frame();
    floor.frame();
    double drawCalls = 0;
    for (auto _ : state)
        drawCalls += static_cast<double>(floor.frame());
    state.counters["draw_calls"] = benchmark::Counter(drawCalls, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SpriteFloor)->Apply(spritescene::arguments);

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::runOffscreenBenchmarks(argc, argv);
}
