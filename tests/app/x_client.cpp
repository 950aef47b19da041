/*
 * Speaks the X protocol through xcb to act on another process's window. The constructor connects
 * to the default display and keeps the first screen's root. findWindow scans the root's children
 * for a matching _NET_WM_PID and _NET_WM_NAME and a viewable map state. focus sets the input
 * focus. pressWithControl maps keysyms to keycodes and injects key events through XTEST.
 * sendDeleteWindow sends the WM_PROTOCOLS close request. Every xcb reply is held in a ReplyPtr,
 * which frees it when it goes out of scope.
 */
#include "tests/app/x_client.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include <xcb/xtest.h>

namespace {
// The X keysym of the left Control key, held down by pressWithControl.
constexpr uint32_t keysymControlLeft = 0xFFE3;

// xcb allocates replies with malloc and leaves freeing them to the caller, so the unique_ptr calls
// free instead of delete.
struct FreeDeleter {
    void operator()(void* block) const { free(block); }
};
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeDeleter>;
}

XClient::XClient()
{
    // Null arguments use the DISPLAY environment variable. xcb returns an error-state connection
    // instead of null, so the later calls stay valid, root stays 0, and connected() reports false.
    connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        return;
    // Takes the first screen's root, because the preferred screen number is not requested.
    root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

XClient::~XClient()
{
    // Also called on a connection in error state, which xcb requires in order to free it.
    xcb_disconnect(connection);
}

bool XClient::connected() const
{
    return !xcb_connection_has_error(connection);
}

xcb_atom_t XClient::atom(const char* name)
{
    // only_if_exists is 0, so a missing atom is created. A failed request gives XCB_ATOM_NONE.
    ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::string XClient::textProperty(xcb_window_t window, xcb_atom_t property)
{
    ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr));
    if (!reply)
        return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                       size_t(xcb_get_property_value_length(reply.get())));
}

int64_t XClient::cardinalProperty(xcb_window_t window, xcb_atom_t property)
{
    ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, XCB_ATOM_CARDINAL, 0, 1), nullptr));
    // Only a single 32-bit CARDINAL is accepted. A missing, longer or shorter value gives -1.
    if (!reply || xcb_get_property_value_length(reply.get()) != 4)
        return -1;
    return *static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
}

xcb_window_t XClient::findWindow(int64_t pid, const std::string& title)
{
    // Only the root's direct children are searched. On failure the result is 0, as when no window
    // matches.
    ReplyPtr<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr));
    if (!tree)
        return 0;
    xcb_atom_t pidAtom = atom("_NET_WM_PID");
    xcb_atom_t nameAtom = atom("_NET_WM_NAME");
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); i++) {
        xcb_window_t window = children[i];
        // Both the process id and the exact bytes of the UTF-8 title must match.
        if (cardinalProperty(window, pidAtom) != pid || textProperty(window, nameAtom) != title)
            continue;
        ReplyPtr<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
            connection, xcb_get_window_attributes(connection, window), nullptr));
        // Viewable means the window and all its ancestors are mapped, so hidden windows of the
        // same process are skipped.
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
            return window;
    }
    return 0;
}

void XClient::focus(xcb_window_t window)
{
    // If the window later becomes unviewable, the focus reverts to its parent.
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
    xcb_flush(connection);
}

xcb_keycode_t XClient::keycode(uint32_t keysym)
{
    const xcb_setup_t* setup = xcb_get_setup(connection);
    // The number of keycodes in the server's range; for example, min 8 and max 255 give 248.
    uint8_t count = uint8_t(setup->max_keycode - setup->min_keycode + 1);
    ReplyPtr<xcb_get_keyboard_mapping_reply_t> mapping(xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, count), nullptr));
    if (!mapping)
        return 0;
    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(mapping.get());
    int perCode = mapping->keysyms_per_keycode;
    // keysyms_per_keycode symbols are stored for each keycode in turn. The first keycode carrying
    // the keysym at any level wins, and 0 means none does.
    for (int code = 0; code < count; code++)
        for (int level = 0; level < perCode; level++)
            if (symbols[code * perCode + level] == keysym)
                return xcb_keycode_t(setup->min_keycode + code);
    return 0;
}

void XClient::fakeKey(uint8_t type, xcb_keycode_t code)
{
    // Injects a press or release through XTEST at the current time, without a target window or
    // pointer position.
    xcb_test_fake_input(connection, type, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
}

void XClient::pressWithControl(uint32_t keysym)
{
    xcb_keycode_t control = keycode(keysymControlLeft);
    xcb_keycode_t key = keycode(keysym);
    // Control goes down before the key and comes up after it, so the key is seen with Control
    // held. The flush sends the buffered requests.
    fakeKey(XCB_KEY_PRESS, control);
    fakeKey(XCB_KEY_PRESS, key);
    fakeKey(XCB_KEY_RELEASE, key);
    fakeKey(XCB_KEY_RELEASE, control);
    xcb_flush(connection);
}

void XClient::sendDeleteWindow(xcb_window_t window)
{
    xcb_client_message_event_t message;
    // Zeroed first, so unused data words and padding are sent as zero.
    memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom("WM_PROTOCOLS");
    message.data.data32[0] = atom("WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask, X delivers the event to the client that created the window, which
    // is the program being closed.
    xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}
