// Apart from the rest of the backend: Xlib's macros (None, Status, ...)
// clash with ordinary names.
#include "runtime/backend/sdl/x11_present.hpp"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

// After every other header.
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#endif

namespace rt {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

// A change of fewer pixels is put straight from the frame on the calling
// thread (the server copies it from the shared memory while the game goes
// on; waking the present thread would cost more).
constexpr long long kMostDirectPixels = 131072;

// Set while a shared-memory segment is attached: a server that cannot
// reach our memory (a remote display) answers with an error, which must not
// end the process.
bool gAttachFailed = false;
int noteAttachError(Display*, XErrorEvent*) {
    gAttachFailed = true;
    return 0;
}

}  // namespace

struct X11Presenter::Impl {
    struct Buffer {
        XShmSegmentInfo seg{};
        XImage* image = nullptr;
        bool attached = false;
        bool busy = false;  // handed over and not yet copied by the server
        std::vector<SDL_Rect> rects;
    };

    // The present thread's own connection: Xlib connections are not shared
    // between threads, and SDL's stays the game thread's.
    Display* display = nullptr;
    ::Window window = 0;
    GC gc = nullptr;
    int width = 0, height = 0;
    Buffer buffers[2];
    int drawn = 0;  // the buffer frames are drawn into
    // Small changes are put from a buffer on the game thread, the last
    // rectangle of each asking for the server's completion event (the
    // server handles one connection's requests in order: that event says
    // it has read every rectangle of that put, and of every put before).
    // Counted (the game thread's alone): puts sent, completions seen, and
    // the last put from each buffer, which must be seen before the buffer
    // is drawn into again.
    int completionType = 0;
    unsigned long long directSent = 0, directSeen = 0;
    unsigned long long directOf[2] = {0, 0};
    std::vector<SDL_Rect> cut;

    std::mutex m;
    std::condition_variable cv;
    std::deque<int> queue;
    bool stop = false;
    std::thread thread;

    ~Impl() {
        {
            std::unique_lock<std::mutex> l(m);
            cv.wait(l, [&] { return idle(); });
            stop = true;
        }
        cv.notify_all();
        if (thread.joinable()) thread.join();
        if (!display) return;
        for (Buffer& b : buffers) {
            if (b.attached) XShmDetach(display, &b.seg);
            if (b.image) {
                b.image->data = nullptr;  // the segment's, not Xlib's to free
                XDestroyImage(b.image);
            }
        }
        XSync(display, False);
        for (Buffer& b : buffers)
            if (b.seg.shmaddr && b.seg.shmaddr != reinterpret_cast<char*>(-1)) shmdt(b.seg.shmaddr);
        if (gc) XFreeGC(display, gc);
        XCloseDisplay(display);
    }

    bool open(SDL_Window* w, int wd, int ht) {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return false;
        // Shared memory reaches a server on this machine only.
        const std::string name = DisplayString(info.info.x11.display);
        if (name.empty() || (name[0] != ':' && name.rfind("unix:", 0) != 0)) return false;
        display = XOpenDisplay(name.c_str());
        if (!display || !XShmQueryExtension(display)) return false;
        window = info.info.x11.window;
        width = wd;
        height = ht;
        XWindowAttributes a;
        if (!XGetWindowAttributes(display, window, &a) || !a.visual || a.visual->red_mask != 0xFF0000 ||
            a.visual->green_mask != 0xFF00 || a.visual->blue_mask != 0xFF)
            return false;
        gc = XCreateGC(display, window, 0, nullptr);
        if (!gc) return false;
        for (Buffer& b : buffers) {
            b.image = XShmCreateImage(display, a.visual, static_cast<unsigned>(a.depth), ZPixmap, nullptr, &b.seg,
                                      static_cast<unsigned>(wd), static_cast<unsigned>(ht));
            if (!b.image || b.image->bits_per_pixel != 32 || b.image->byte_order != LSBFirst ||
                b.image->bytes_per_line != wd * 4)
                return false;
            b.seg.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(b.image->bytes_per_line) * ht, IPC_CREAT | 0600);
            if (b.seg.shmid < 0) return false;
            b.seg.shmaddr = b.image->data = static_cast<char*>(shmat(b.seg.shmid, nullptr, 0));
            if (b.seg.shmaddr == reinterpret_cast<char*>(-1)) {
                shmctl(b.seg.shmid, IPC_RMID, nullptr);
                b.image->data = nullptr;
                return false;
            }
            b.seg.readOnly = False;
            gAttachFailed = false;
            auto previous = XSetErrorHandler(noteAttachError);
            b.attached = XShmAttach(display, &b.seg) != 0;
            XSync(display, False);
            XSetErrorHandler(previous);
            // Gone once both sides let go of it.
            shmctl(b.seg.shmid, IPC_RMID, nullptr);
            if (!b.attached || gAttachFailed) {
                b.attached = false;
                return false;
            }
        }
        completionType = XShmGetEventBase(display) + ShmCompletion;
        thread = std::thread([this] { run(); });
        return true;
    }

    void run() {
        for (;;) {
            int i;
            {
                std::unique_lock<std::mutex> l(m);
                cv.wait(l, [&] { return stop || !queue.empty(); });
                if (queue.empty()) return;
                i = queue.front();
                queue.pop_front();
            }
            Buffer& b = buffers[i];
            for (const SDL_Rect& r : b.rects)
                XShmPutImage(display, window, gc, b.image, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.w),
                             static_cast<unsigned>(r.h), False);
            // The server has copied the buffer once it answers.
            XSync(display, False);
            {
                std::lock_guard<std::mutex> l(m);
                b.busy = false;
            }
            cv.notify_all();
        }
    }

    bool idle() const { return queue.empty() && !buffers[0].busy && !buffers[1].busy; }

    void* frameBuffer() {
        std::unique_lock<std::mutex> l(m);
        if (buffers[drawn].busy) {
            drawn ^= 1;
            cv.wait(l, [&] { return !buffers[drawn].busy; });
        }
        if (directOf[drawn] > directSeen) {
            // A put from here the server may still be reading. The game
            // thread reads the connection only while the present thread is
            // off it (nothing queued or being shown); its XSync, had it run
            // since, has already brought the completion in.
            cv.wait(l, [&] { return idle(); });
            l.unlock();
            awaitDirect(directOf[drawn]);
        }
        return buffers[drawn].image->data;
    }

    // Until the server has read the puts from here up to the `upTo`th: the
    // completions already come (a read that does not block; at 48 frames a
    // second the last frame's has come long since), else a round trip, after
    // which every request so far has been handled. Game thread, the present
    // thread off the connection.
    void awaitDirect(unsigned long long upTo) {
        XEvent e;
        while (directSeen < upTo && XCheckTypedEvent(display, completionType, &e)) ++directSeen;
        if (directSeen >= upTo) return;
        XSync(display, False);
        while (XCheckTypedEvent(display, completionType, &e)) {
        }
        directSeen = directSent;
    }

    void present(const std::vector<SDL_Rect>& rects) {
        cut.clear();
        long long area = 0;
        for (SDL_Rect r : rects) {
            // Within the buffer (a rectangle of a larger frame is cut).
            const int x0 = std::max(0, r.x), y0 = std::max(0, r.y);
            const int x1 = std::min(width, r.x + r.w), y1 = std::min(height, r.y + r.h);
            if (x1 <= x0 || y1 <= y0) continue;
            cut.push_back(SDL_Rect{x0, y0, x1 - x0, y1 - y0});
            area += static_cast<long long>(x1 - x0) * (y1 - y0);
        }
        if (cut.empty()) return;
        // A small change, while nothing handed over is still being shown, is
        // put from here, from the shared memory it was drawn into: the
        // request is a few bytes (the pixels do not go through the socket),
        // no thread is woken, and the one connection keeps it after what
        // went before and before what follows. The buffer is not drawn into
        // again before the server has read it (frameBuffer).
        if (area < kMostDirectPixels) {
            std::unique_lock<std::mutex> l(m);
            if (idle()) {
                l.unlock();  // the present thread touches the display only for what is queued
                const Buffer& b = buffers[drawn];
                for (size_t k = 0; k < cut.size(); ++k) {
                    const SDL_Rect& r = cut[k];
                    XShmPutImage(display, window, gc, b.image, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.w),
                                 static_cast<unsigned>(r.h), k + 1 == cut.size() ? True : False);
                }
                XFlush(display);
                directOf[drawn] = ++directSent;
                return;
            }
        }
        Buffer& b = buffers[drawn];
        {
            std::lock_guard<std::mutex> l(m);
            b.rects = cut;
            b.busy = true;
            queue.push_back(drawn);
        }
        cv.notify_all();
    }

    void finish() {
        std::unique_lock<std::mutex> l(m);
        cv.wait(l, [&] { return idle(); });
        l.unlock();
        awaitDirect(directSent);  // the server has drawn what was put from here
    }
};

std::unique_ptr<X11Presenter> X11Presenter::make(SDL_Window* window, int width, int height) {
    if (!window || width <= 0 || height <= 0) return nullptr;
    auto impl = std::make_unique<Impl>();
    if (!impl->open(window, width, height)) return nullptr;
    return std::unique_ptr<X11Presenter>(new X11Presenter(std::move(impl)));
}

int X11Presenter::width() const { return impl_->width; }
int X11Presenter::height() const { return impl_->height; }
void* X11Presenter::frameBuffer() { return impl_->frameBuffer(); }
void X11Presenter::present(const std::vector<SDL_Rect>& rects) { impl_->present(rects); }
void X11Presenter::finish() { impl_->finish(); }

#else

struct X11Presenter::Impl {};
std::unique_ptr<X11Presenter> X11Presenter::make(SDL_Window*, int, int) { return nullptr; }
int X11Presenter::width() const { return 0; }
int X11Presenter::height() const { return 0; }
void* X11Presenter::frameBuffer() { return nullptr; }
void X11Presenter::present(const std::vector<SDL_Rect>&) {}
void X11Presenter::finish() {}

#endif

X11Presenter::X11Presenter(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
X11Presenter::~X11Presenter() = default;

}  // namespace rt
