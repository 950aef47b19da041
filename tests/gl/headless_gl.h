#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "render/gl_headers.h"

// One OpenGL compatibility context without a display (EGL, surfaceless) that
// draws into a 512 x 512 frame without alpha, like the viewport's. The frame
// is a framebuffer object that stays bound; every GL test shares the context.
class HeadlessGL {
public:
    static constexpr int size = 512;

    // The context, made current; created on first use.
    static HeadlessGL& instance();

    // Clears colour and depth to the given colour and sets the state the
    // viewport keeps between frames: depth test with GL_LEQUAL, blending off,
    // texturing off on every unit, identity matrices, viewport 512 x 512.
    void resetFrame(float red = 0, float green = 0, float blue = 0);

    // The three work textures of the filters (512 x 512, linear, clamped to
    // the edge): two RGB and one luminance texture.
    GLuint screenTexture() const { return screen; }
    GLuint saveTexture() const { return save; }
    GLuint luminanceTexture() const { return luminance; }

    // The frame read back: RGB bytes, row 0 at the bottom.
    std::vector<uint8_t> readFrame() const;
    std::array<uint8_t, 3> pixel(int x, int y) const;

    // Fills the frame from RGB bytes (512 x 512 x 3, row 0 at the bottom).
    void writeFrame(const std::vector<uint8_t>& rgb);

protected:
    // A new context with its own frame and work textures, made current.
    HeadlessGL();
    HeadlessGL(const HeadlessGL&) = delete;
    HeadlessGL& operator=(const HeadlessGL&) = delete;

    // EGLDisplay and EGLContext, which are pointers; the context that was
    // current before this one was made.
    void* display = nullptr;
    void* context = nullptr;
    void* contextBefore = nullptr;

private:
    GLuint makeWorkTexture(GLint components, GLenum format);

    GLuint framebuffer = 0;
    GLuint screen = 0;
    GLuint save = 0;
    GLuint luminance = 0;
};

// A context of its own, made like the shared one and current while it lives,
// for a test that must start from the GL's initial state also when the whole
// binary runs in one process. Its end destroys it with all that was made in
// it and makes the context that was current before current again.
class FreshHeadlessGL : public HeadlessGL {
public:
    FreshHeadlessGL() = default;
    ~FreshHeadlessGL();
};
