// The X display behind a window, asked directly where SDL cannot tell.
// Apart from the rest of the backend: Xlib's macros (None, Status, ...)
// clash with ordinary names.
#include "runtime/backend/sdl/window.hpp"

#include <poll.h>

#include <algorithm>
#include <cmath>
#include <ctime>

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

bool waitOnX11Display(SDL_Window* window, double ms) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* d = info.info.x11.display;
    // What SDL has asked of the server goes out before the wait (the flush
    // also takes in what has come), and events already taken in are not
    // waited for.
    XFlush(d);
    if (XEventsQueued(d, QueuedAlready) > 0) return true;
    // To the microsecond, rounded up: the wait ends at the time asked, not
    // before it (a pass woken early would find nothing due and wait again).
    const long long us = static_cast<long long>(std::ceil(std::max(0.0, ms) * 1000));
    const timespec t{static_cast<time_t>(us / 1000000), static_cast<long>(us % 1000000) * 1000};
    pollfd p{ConnectionNumber(d), POLLIN, 0};
    ppoll(&p, 1, &t, nullptr);  // woken early by a signal: the pass looks at it
    return true;
#else
    (void)window;
    (void)ms;
    return false;
#endif
}

}  // namespace rt
