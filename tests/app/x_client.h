#pragma once

#include <cstdint>
#include <string>

#include <xcb/xcb.h>

// A small X client that does to another program's window what a person and
// a window manager do: find it, give it the keyboard focus, press keys on the
// server's keyboard (the XTEST extension) and ask the window to close.
class XClient {
public:
    XClient();
    ~XClient();
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    bool connected() const;
    // A viewable top-level window of the process with this title, or 0.
    xcb_window_t findWindow(int64_t pid, const std::string& title);
    void focus(xcb_window_t window);
    // Presses and releases the key with the Control key held.
    void pressWithControl(uint32_t keysym);
    // The message a window manager sends when the window's close button is
    // clicked.
    void sendDeleteWindow(xcb_window_t window);

private:
    xcb_atom_t atom(const char* name);
    xcb_keycode_t keycode(uint32_t keysym);
    void fakeKey(uint8_t type, xcb_keycode_t code);
    std::string textProperty(xcb_window_t window, xcb_atom_t property);
    int64_t cardinalProperty(xcb_window_t window, xcb_atom_t property);

    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
};
