// Names of the X11 protocol, as the server numbers them for a connection.
#pragma once

#include <xcb/xcb.h>

// XCB_ATOM_NONE when the server does not answer.
xcb_atom_t X11Atom(xcb_connection_t* connection, const char* name);
