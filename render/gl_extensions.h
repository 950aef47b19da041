#pragma once

#include <cstdint>

#include "render/gl_headers.h"
#include "render/window_system.h"

// What the driver offers, filled once per context by initExtensions.
struct ExtensionInfo {
    int maxTextureSize;
    int maxTextureUnits;
    uint8_t multitexture;
    uint8_t multisample;
    uint8_t textureCompression;
    uint8_t textureCubeMap;
    uint8_t textureEnvAdd;
    uint8_t textureEnvCombine;
    uint8_t textureEnvDot3;
    uint8_t textureFilterAnisotropic;
    uint8_t compiledVertexArray;
    uint8_t blendSubtract;
    uint8_t generateMipmap;
    uint8_t wglExtensionsString;
    uint8_t pbuffer;
};

extern ExtensionInfo extensionInfo;

// Nonzero when every extension the bump mode, the two-texture box blur and
// the subtractive high pass need is present with its entry points.
extern int extensionsAvailable;

// Entry points fetched by the probe; null until fetched or when missing. They
// live in a namespace because libGL exports functions of the same names.
namespace glext {

using ExtensionsStringProc = const char* (*)(void* surface);
using WindowSystemProc = GLProc;

extern PFNGLACTIVETEXTUREARBPROC glActiveTextureARB;
extern PFNGLCLIENTACTIVETEXTUREARBPROC glClientActiveTextureARB;
extern PFNGLMULTITEXCOORD2FARBPROC glMultiTexCoord2fARB;
extern PFNGLMULTITEXCOORD2FVARBPROC glMultiTexCoord2fvARB;
extern PFNGLMULTITEXCOORD3FARBPROC glMultiTexCoord3fARB;
extern PFNGLMULTITEXCOORD3FVARBPROC glMultiTexCoord3fvARB;
extern PFNGLCOMPRESSEDTEXIMAGE2DARBPROC glCompressedTexImage2DARB;
extern PFNGLLOCKARRAYSEXTPROC glLockArraysEXT;
extern PFNGLUNLOCKARRAYSEXTPROC glUnlockArraysEXT;
extern PFNGLBLENDEQUATIONEXTPROC glBlendEquationEXT;
extern ExtensionsStringProc wglGetExtensionsStringARB;
// Fetched and never called: pbuffers are not used for drawing.
extern WindowSystemProc wglCreatePbufferARB;
extern WindowSystemProc wglGetPbufferDCARB;
extern WindowSystemProc wglReleasePbufferDCARB;
extern WindowSystemProc wglDestroyPbufferARB;
extern WindowSystemProc wglQueryPbufferARB;
extern WindowSystemProc wglMakeContextCurrentARB;
extern WindowSystemProc wglGetPixelFormatAttribivARB;
extern WindowSystemProc wglGetPixelFormatAttribfvARB;
extern WindowSystemProc wglChoosePixelFormatARB;
extern WindowSystemProc wglBindTexImageARB;
extern WindowSystemProc wglReleaseTexImageARB;
extern WindowSystemProc wglSetPbufferAttribARB;

}

// Where the probe reads the driver: the GL's own string and limits and the
// window-system binding. Tests stand in a fake driver through this.
struct ExtensionDriver {
    const char* (*glExtensions)();
    void (*getIntegerv)(GLenum name, GLint* value);
    GLProc (*procAddress)(const char* name);
    void* (*currentSurface)();
};

// The driver of the current GL context.
const ExtensionDriver& platformExtensionDriver();

// 1 when the name occurs in the GL extension string or, once the probe has
// found the window-system string's entry point, in that string; else 0.
int hasExtension(const char* name);

// Fills extensionInfo and the entry points from the current context and
// returns 1 when every needed extension is present, else 0. The driver given
// stays the one hasExtension reads until the next call.
int initExtensions();
int initExtensions(const ExtensionDriver& driver);

// Makes the unit active and client-active and switches its 2D texturing.
void enableTextureUnit(GLenum unit);
void disableTextureUnit(GLenum unit);
