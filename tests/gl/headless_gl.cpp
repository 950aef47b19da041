/*
 * Makes one EGL context current with no surface and gives it a 512 x 512 framebuffer object, with
 * colour and depth renderbuffers, to draw into, plus three zeroed work textures; the constructor
 * ends by resetting the frame. resetFrame, readFrame, pixel and writeFrame act on whatever
 * framebuffer is bound, which after setup is that object. FreshHeadlessGL reuses the constructor
 * and restores the previous context when it is destroyed.
 */
#include "tests/gl/headless_gl.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <stdexcept>
#include <string>

#include "render/gl_extensions.h"

namespace {

// Looks an entry point up by name and casts it to the given pointer type; a null result throws and
// names the function, so a missing one fails at setup.
template <typename Proc>
Proc eglProc(const char* name)
{
    Proc proc = reinterpret_cast<Proc>(eglGetProcAddress(name));
    if (!proc)
        throw std::runtime_error(std::string("EGL lacks ") + name);
    return proc;
}

struct Context {
    EGLDisplay display;
    EGLContext context;
};

// The Mesa surfaceless platform needs no window system. The context asks for OpenGL 2.1 with no
// config, since there is no surface to match, and it is made current with no draw or read surface,
// so all drawing needs the framebuffer object.
Context makeSurfacelessContext()
{
    auto getPlatformDisplay = eglProc<PFNEGLGETPLATFORMDISPLAYEXTPROC>("eglGetPlatformDisplayEXT");
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr))
        throw std::runtime_error("no surfaceless EGL display");
    if (!eglBindAPI(EGL_OPENGL_API))
        throw std::runtime_error("EGL cannot bind desktop OpenGL");
    const EGLint attributes[] = {
        EGL_CONTEXT_MAJOR_VERSION, 2,
        EGL_CONTEXT_MINOR_VERSION, 1,
        EGL_NONE,
    };
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT)
        throw std::runtime_error("no OpenGL context");
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
        throw std::runtime_error("cannot make the context current");
    return {display, context};
}

}

HeadlessGL& HeadlessGL::instance()
{
    static HeadlessGL gl;
    return gl;
}

// contextBefore is read before the new context is made current; FreshHeadlessGL's destructor
// switches back to it.
HeadlessGL::HeadlessGL() : contextBefore(eglGetCurrentContext())
{
    const Context made = makeSurfacelessContext();
    display = made.display;
    context = made.context;

    auto genFramebuffers = eglProc<PFNGLGENFRAMEBUFFERSPROC>("glGenFramebuffers");
    auto bindFramebuffer = eglProc<PFNGLBINDFRAMEBUFFERPROC>("glBindFramebuffer");
    auto genRenderbuffers = eglProc<PFNGLGENRENDERBUFFERSPROC>("glGenRenderbuffers");
    auto bindRenderbuffer = eglProc<PFNGLBINDRENDERBUFFERPROC>("glBindRenderbuffer");
    auto renderbufferStorage = eglProc<PFNGLRENDERBUFFERSTORAGEPROC>("glRenderbufferStorage");
    auto framebufferRenderbuffer = eglProc<PFNGLFRAMEBUFFERRENDERBUFFERPROC>("glFramebufferRenderbuffer");
    auto checkFramebufferStatus = eglProc<PFNGLCHECKFRAMEBUFFERSTATUSPROC>("glCheckFramebufferStatus");

    // buffers[0] gets RGB8 colour, with no alpha, and buffers[1] gets 24-bit depth, each 512 x
    // 512.
    GLuint buffers[2];
    genRenderbuffers(2, buffers);
    genFramebuffers(1, &framebuffer);
    bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    bindRenderbuffer(GL_RENDERBUFFER, buffers[0]);
    renderbufferStorage(GL_RENDERBUFFER, GL_RGB8, size, size);
    framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffers[0]);
    bindRenderbuffer(GL_RENDERBUFFER, buffers[1]);
    renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size, size);
    framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, buffers[1]);
    if (checkFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error("the 512 x 512 frame is incomplete");

    screen = makeWorkTexture(3, GL_RGB);
    save = makeWorkTexture(3, GL_RGB);
    luminance = makeWorkTexture(1, GL_LUMINANCE);
    extensionsAvailable = initExtensions();
    // Rows are packed with no padding, so a frame is exactly width * 3 bytes per row, whatever the
    // width.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    resetFrame();
}

GLuint HeadlessGL::makeWorkTexture(GLint components, GLenum format)
{
    GLuint name;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Zeros give the texture defined contents: an RGB texture takes 512 * 512 * 3 = 786432 bytes.
    // The internal format is passed as the component count.
    std::vector<uint8_t> zeros(size * size * components, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, components, size, size, 0, format, GL_UNSIGNED_BYTE, zeros.data());
    return name;
}

void HeadlessGL::resetFrame(float red, float green, float blue)
{
    glViewport(0, 0, size, size);
    glClearColor(red, green, blue, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    // The blend function is reset too, so a layer that enables blending without setting it gets
    // GL_ONE, GL_ZERO.
    glBlendFunc(GL_ONE, GL_ZERO);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // Reset both units whenever the driver has them, also while a test has
    // switched the extension paths off.
    if (extensionInfo.multitexture) {
        // Each unit has its cube-map target disabled and its texture environment set back to
        // GL_MODULATE; unit 0 is handled last.
        for (GLenum unit : {GL_TEXTURE1_ARB, GL_TEXTURE0_ARB}) {
            disableTextureUnit(unit);
            glDisable(GL_TEXTURE_CUBE_MAP_ARB);
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        }
    } else {
        glDisable(GL_TEXTURE_2D);
    }
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor4f(1, 1, 1, 1);
}

std::vector<uint8_t> HeadlessGL::readFrame() const
{
    std::vector<uint8_t> rgb(size * size * 3);
    glReadPixels(0, 0, size, size, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
}

std::array<uint8_t, 3> HeadlessGL::pixel(int x, int y) const
{
    std::array<uint8_t, 3> rgb{};
    glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
}

void HeadlessGL::writeFrame(const std::vector<uint8_t>& rgb)
{
    if (rgb.size() != static_cast<size_t>(size) * size * 3)
        throw std::invalid_argument("a frame is 512 x 512 RGB");
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // Matrices, enables and colour-buffer state are saved here and popped afterwards, so the
    // caller's state survives. With the depth test off, the pixels are neither rejected nor
    // written to the depth buffer.
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    // Under identity matrices, (-1, -1) is the frame's bottom-left corner, where row 0 goes.
    glRasterPos2f(-1, -1);
    glDrawPixels(size, size, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    glPopAttrib();
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

FreshHeadlessGL::~FreshHeadlessGL()
{
    // Switches back first, so the context being destroyed is not current; objects made in it go
    // with it. The display stays initialised.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, contextBefore);
    eglDestroyContext(display, context);
}
