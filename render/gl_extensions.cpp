/*
 * Detects OpenGL and WGL extensions, loads their entry points into the glext pointers and records
 * the results in extensionInfo. Every query goes through an ExtensionDriver, the platform one by
 * default or one passed to initExtensions, so probing can run against another source of extension
 * strings and procedure addresses. initExtensions clears earlier results, reads texture limits and
 * probes each extension in turn. It returns nonzero only when a fixed set of six features is
 * present. The unit helpers call through the loaded multitexture pointers, so they need a
 * successful multitexture probe.
 */
#include "render/gl_extensions.h"

#include <cstring>
#include <initializer_list>

// Filled in by initExtensions; hasExtension reads its wglExtensionsString flag.
ExtensionInfo extensionInfo;
// This file only defines it. The filters and draw routines shown take their multi-unit or
// blend-subtract paths when it is nonzero.
int extensionsAvailable = 0;

namespace glext {

// Each pointer stays null until its extension's probe looks it up. A group whose lookups partly
// fail can be left with some pointers set and others null.
PFNGLACTIVETEXTUREARBPROC glActiveTextureARB = nullptr;
PFNGLCLIENTACTIVETEXTUREARBPROC glClientActiveTextureARB = nullptr;
PFNGLMULTITEXCOORD2FARBPROC glMultiTexCoord2fARB = nullptr;
PFNGLMULTITEXCOORD2FVARBPROC glMultiTexCoord2fvARB = nullptr;
PFNGLMULTITEXCOORD3FARBPROC glMultiTexCoord3fARB = nullptr;
PFNGLMULTITEXCOORD3FVARBPROC glMultiTexCoord3fvARB = nullptr;
PFNGLCOMPRESSEDTEXIMAGE2DARBPROC glCompressedTexImage2DARB = nullptr;
PFNGLLOCKARRAYSEXTPROC glLockArraysEXT = nullptr;
PFNGLUNLOCKARRAYSEXTPROC glUnlockArraysEXT = nullptr;
PFNGLBLENDEQUATIONEXTPROC glBlendEquationEXT = nullptr;
ExtensionsStringProc wglGetExtensionsStringARB = nullptr;
WindowSystemProc wglCreatePbufferARB = nullptr;
WindowSystemProc wglGetPbufferDCARB = nullptr;
WindowSystemProc wglReleasePbufferDCARB = nullptr;
WindowSystemProc wglDestroyPbufferARB = nullptr;
WindowSystemProc wglQueryPbufferARB = nullptr;
WindowSystemProc wglMakeContextCurrentARB = nullptr;
WindowSystemProc wglGetPixelFormatAttribivARB = nullptr;
WindowSystemProc wglGetPixelFormatAttribfvARB = nullptr;
WindowSystemProc wglChoosePixelFormatARB = nullptr;
WindowSystemProc wglBindTexImageARB = nullptr;
WindowSystemProc wglReleaseTexImageARB = nullptr;
WindowSystemProc wglSetPbufferAttribARB = nullptr;

}

namespace {

const char* platformGlExtensions()
{
    // A null string counts as no extensions in contains.
    return reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
}

// Positional initialisation: the four entries must stay in the order of ExtensionDriver's fields.
const ExtensionDriver platformDriver = {
    platformGlExtensions,
    glGetIntegerv,
    windowSystemProcAddress,
    windowSystemCurrentSurface,
};

// Replaced by each initExtensions call and kept afterwards, so hasExtension and fetch go on using
// the last driver passed.
const ExtensionDriver* activeDriver = &platformDriver;

bool contains(const char* list, const char* name)
{
    // A null list counts as holding no extensions.
    return list && strstr(list, name) != nullptr;
}

// Looks up one entry point into its pointer; false when the lookup fails.
template <typename Proc>
bool fetch(Proc& pointer, const char* name)
{
    // The driver's untyped address is cast to the exact pointer type of the variable.
    pointer = reinterpret_cast<Proc>(activeDriver->procAddress(name));
    return pointer != nullptr;
}

// Clears every pointer so that a probe failing on a later initExtensions keeps no entry point from
// an earlier driver.
void resetEntryPoints()
{
    glext::glActiveTextureARB = nullptr;
    glext::glClientActiveTextureARB = nullptr;
    glext::glMultiTexCoord2fARB = nullptr;
    glext::glMultiTexCoord2fvARB = nullptr;
    glext::glMultiTexCoord3fARB = nullptr;
    glext::glMultiTexCoord3fvARB = nullptr;
    glext::glCompressedTexImage2DARB = nullptr;
    glext::glLockArraysEXT = nullptr;
    glext::glUnlockArraysEXT = nullptr;
    glext::glBlendEquationEXT = nullptr;
    glext::wglGetExtensionsStringARB = nullptr;
    glext::wglCreatePbufferARB = nullptr;
    glext::wglGetPbufferDCARB = nullptr;
    glext::wglReleasePbufferDCARB = nullptr;
    glext::wglDestroyPbufferARB = nullptr;
    glext::wglQueryPbufferARB = nullptr;
    glext::wglMakeContextCurrentARB = nullptr;
    glext::wglGetPixelFormatAttribivARB = nullptr;
    glext::wglGetPixelFormatAttribfvARB = nullptr;
    glext::wglChoosePixelFormatARB = nullptr;
    glext::wglBindTexImageARB = nullptr;
    glext::wglReleaseTexImageARB = nullptr;
    glext::wglSetPbufferAttribARB = nullptr;
}

uint8_t probeMultitexture()
{
    if (!hasExtension("GL_ARB_multitexture"))
        return 0;
    // Every lookup runs, also after one has failed.
    bool found = fetch(glext::glActiveTextureARB, "glActiveTextureARB");
    found &= fetch(glext::glClientActiveTextureARB, "glClientActiveTextureARB");
    found &= fetch(glext::glMultiTexCoord2fARB, "glMultiTexCoord2fARB");
    found &= fetch(glext::glMultiTexCoord2fvARB, "glMultiTexCoord2fvARB");
    found &= fetch(glext::glMultiTexCoord3fARB, "glMultiTexCoord3fARB");
    found &= fetch(glext::glMultiTexCoord3fvARB, "glMultiTexCoord3fvARB");
    // The combined result goes out as 1 or 0.
    return found;
}

uint8_t probeTextureCompression()
{
    if (!hasExtension("GL_ARB_texture_compression"))
        return 0;
    return fetch(glext::glCompressedTexImage2DARB, "glCompressedTexImage2DARB");
}

uint8_t probeCompiledVertexArray()
{
    if (!hasExtension("GL_EXT_compiled_vertex_array"))
        return 0;
    bool found = fetch(glext::glLockArraysEXT, "glLockArraysEXT");
    found &= fetch(glext::glUnlockArraysEXT, "glUnlockArraysEXT");
    return found;
}

uint8_t probeBlendSubtract()
{
    if (!hasExtension("GL_EXT_blend_subtract"))
        return 0;
    return fetch(glext::glBlendEquationEXT, "glBlendEquationEXT");
}

uint8_t probeWindowSystemExtensionsString()
{
    if (!hasExtension("WGL_EXT_extensions_string"))
        return 0;
    return fetch(glext::wglGetExtensionsStringARB, "wglGetExtensionsStringARB");
}

uint8_t probePbuffer()
{
    // All four names must be advertised before any pbuffer entry point is looked up.
    for (const char* name : {"WGL_ARB_pbuffer", "WGL_ARB_make_current_read", "WGL_ARB_pixel_format",
                             "WGL_ARB_render_texture"})
        if (!hasExtension(name))
            return 0;
    bool found = fetch(glext::wglCreatePbufferARB, "wglCreatePbufferARB");
    found &= fetch(glext::wglGetPbufferDCARB, "wglGetPbufferDCARB");
    found &= fetch(glext::wglReleasePbufferDCARB, "wglReleasePbufferDCARB");
    found &= fetch(glext::wglDestroyPbufferARB, "wglDestroyPbufferARB");
    found &= fetch(glext::wglQueryPbufferARB, "wglQueryPbufferARB");
    found &= fetch(glext::wglMakeContextCurrentARB, "wglMakeContextCurrentARB");
    found &= fetch(glext::wglGetPixelFormatAttribivARB, "wglGetPixelFormatAttribivARB");
    found &= fetch(glext::wglGetPixelFormatAttribfvARB, "wglGetPixelFormatAttribfvARB");
    found &= fetch(glext::wglChoosePixelFormatARB, "wglChoosePixelFormatARB");
    found &= fetch(glext::wglBindTexImageARB, "wglBindTexImageARB");
    found &= fetch(glext::wglReleaseTexImageARB, "wglReleaseTexImageARB");
    found &= fetch(glext::wglSetPbufferAttribARB, "wglSetPbufferAttribARB");
    return found;
}

}

const ExtensionDriver& platformExtensionDriver()
{
    return platformDriver;
}

int hasExtension(const char* name)
{
    if (contains(activeDriver->glExtensions(), name))
        return 1;
    // The WGL list is searched only once its probe has succeeded. During initExtensions, names
    // checked before probeWindowSystemExtensionsString, that probe's own name included, are
    // matched against the GL list alone.
    if (extensionInfo.wglExtensionsString && glext::wglGetExtensionsStringARB
        && contains(glext::wglGetExtensionsStringARB(activeDriver->currentSurface()), name))
        return 1;
    return 0;
}

int initExtensions()
{
    return initExtensions(platformDriver);
}

int initExtensions(const ExtensionDriver& driver)
{
    activeDriver = &driver;
    // The reset drops flags from a previous driver and makes hasExtension ignore the WGL string
    // until it is probed again.
    extensionInfo = ExtensionInfo{};
    resetEntryPoints();

    activeDriver->getIntegerv(GL_MAX_TEXTURE_SIZE, &extensionInfo.maxTextureSize);
    // Queried whether or not multitexture is advertised.
    activeDriver->getIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &extensionInfo.maxTextureUnits);

    ExtensionInfo& info = extensionInfo;
    info.multitexture = probeMultitexture();
    info.multisample = hasExtension("GL_ARB_multisample");
    info.textureCompression = probeTextureCompression();
    info.textureCubeMap = hasExtension("GL_ARB_texture_cube_map");
    info.textureEnvAdd = hasExtension("GL_ARB_texture_env_add");
    info.textureEnvCombine = hasExtension("GL_ARB_texture_env_combine");
    info.textureEnvDot3 = hasExtension("GL_ARB_texture_env_dot3");
    info.textureFilterAnisotropic = hasExtension("GL_EXT_texture_filter_anisotropic");
    info.compiledVertexArray = probeCompiledVertexArray();
    info.blendSubtract = probeBlendSubtract();
    info.generateMipmap = hasExtension("GL_SGIS_generate_mipmap");
    // Must come before probePbuffer, whose WGL names can only be found through the WGL extensions
    // string.
    info.wglExtensionsString = probeWindowSystemExtensionsString();
    info.pbuffer = probePbuffer();

    // Multisample, compression, dot3, anisotropic filtering, compiled arrays, the WGL string and
    // pbuffers are recorded but do not affect the result.
    return info.multitexture && info.textureCubeMap && info.textureEnvAdd && info.textureEnvCombine
        && info.blendSubtract && info.generateMipmap;
}

void enableTextureUnit(GLenum unit)
{
    glext::glActiveTextureARB(unit);
    // Both the texture unit and the client array unit are switched and stay switched after return,
    // so later texture state and array calls apply to this unit.
    glext::glClientActiveTextureARB(unit);
    glEnable(GL_TEXTURE_2D);
}

void disableTextureUnit(GLenum unit)
{
    // Leaves the given unit active, so disabling unit 1 and then unit 0 ends with unit 0 active.
    glext::glActiveTextureARB(unit);
    glext::glClientActiveTextureARB(unit);
    glDisable(GL_TEXTURE_2D);
}
