#pragma once

// The two operations of the window-system binding that the extension probe
// needs, over whichever binding (EGL or GLX) holds the current GL context.

using GLProc = void (*)();

// The entry point of that name, or null when the binding has none. The
// binding may hand out a pointer for a GL name it does not implement, so
// support is decided from the extension strings, never from this alone.
// "wglGetExtensionsStringARB" yields windowSystemExtensionsString; the other
// Windows-only names have no counterpart here and yield null.
GLProc windowSystemProcAddress(const char* name);

// The display of the current context: the handle that the extension string
// is asked for. Null without a current context.
void* windowSystemCurrentSurface();

// The window-system extension string of that display; "" when unknown.
const char* windowSystemExtensionsString(void* surface);
