// The X display behind a window, asked directly where SDL cannot tell.
// Apart from the rest of the backend: Xlib's macros (None, Status, ...)
// clash with ordinary names.
#include "runtime/backend/sdl/window.hpp"

// After every other header.
#include <SDL_syswm.h>

namespace rt {

bool onBareX11Display(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* d = info.info.x11.display;
    // A window manager of the usual kind names its own window on the root.
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return true;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int rc = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                                      &after, &data);
    const bool managed = rc == Success && data && count == 1;
    if (data) XFree(data);
    return !managed;
#else
    (void)window;
    return false;
#endif
}

}  // namespace rt
