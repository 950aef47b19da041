/*
 * Answers the extension probe's window-system questions over whichever binding holds the current
 * context. EGL is asked first and GLX second; with neither current, every answer is null or "".
 * The WGL extension-string name is mapped onto a local function, so the probe's Windows-style
 * lookup still finds a string to search.
 */
#include "render/window_system.h"

#include <EGL/egl.h>
#include <GL/glx.h>
#include <cstring>

namespace {

enum class Binding { Absent, Egl, Glx };

Binding currentBinding()
{
    // When both bindings report a current context, EGL is the one used.
    if (eglGetCurrentContext() != EGL_NO_CONTEXT)
        return Binding::Egl;
    if (glXGetCurrentContext())
        return Binding::Glx;
    return Binding::Absent;
}

}

GLProc windowSystemProcAddress(const char* name)
{
    // This is checked before the "gl" prefix test, because the name starts with "wgl" and would
    // otherwise yield null.
    if (strcmp(name, "wglGetExtensionsStringARB") == 0)
        return reinterpret_cast<GLProc>(&windowSystemExtensionsString);
    // Every other wgl name, and any name without the gl prefix, yields null.
    if (strncmp(name, "gl", 2) != 0)
        return nullptr;
    switch (currentBinding()) {
    case Binding::Egl:
        return reinterpret_cast<GLProc>(eglGetProcAddress(name));
    case Binding::Glx:
        return glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name));
    case Binding::Absent:
        break;
    }
    return nullptr;
}

void* windowSystemCurrentSurface()
{
    switch (currentBinding()) {
    case Binding::Egl:
        return eglGetCurrentDisplay();
    case Binding::Glx:
        return glXGetCurrentDisplay();
    case Binding::Absent:
        break;
    }
    return nullptr;
}

const char* windowSystemExtensionsString(void* surface)
{
    if (!surface)
        return "";
    const char* extensions = nullptr;
    switch (currentBinding()) {
    case Binding::Egl:
        extensions = eglQueryString(static_cast<EGLDisplay>(surface), EGL_EXTENSIONS);
        break;
    case Binding::Glx: {
        Display* display = static_cast<Display*>(surface);
        int screen = DefaultScreen(display);
        // The screen starts as the display's default screen, and the query replaces it with the
        // screen of the current context.
        glXQueryContext(display, glXGetCurrentContext(), GLX_SCREEN, &screen);
        extensions = glXQueryExtensionsString(display, screen);
        break;
    }
    case Binding::Absent:
        break;
    }
    // A null answer from either binding becomes "", so callers can always search the result.
    return extensions ? extensions : "";
}
