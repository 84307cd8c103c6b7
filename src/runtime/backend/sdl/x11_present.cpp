// Apart from the rest of the backend: Xlib's macros (None, Status, ...)
// clash with ordinary names.
#include "runtime/backend/sdl/x11_present.hpp"

#include "runtime/backend/draw_pool.hpp"

#include <algorithm>
#include <condition_variable>
#include <cstring>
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

// Pixels a job of the copy into a buffer takes at least: smaller copies
// stay on the game thread.
constexpr long long kPixelsPerCopyJob = DrawPool::kLeastPixelsPerJob;
// A change of fewer pixels is put straight from the frame (the request
// carrying them costs less than waking the present thread).
constexpr long long kMostDirectPixels = 2 * kPixelsPerCopyJob;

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
    int next = 0;
    // Small changes are put from the frame's own pixels through this image
    // (its data set for each put), on the game thread.
    XImage* direct = nullptr;
    bool unsynced = false;  // a direct put not yet known to be shown
    std::vector<SDL_Rect> cut;

    std::mutex m;
    std::condition_variable cv;
    std::deque<int> queue;
    bool stop = false;
    std::thread thread;

    ~Impl() {
        {
            std::unique_lock<std::mutex> l(m);
            cv.wait(l, [&] { return queue.empty() && !buffers[0].busy && !buffers[1].busy; });
            stop = true;
        }
        cv.notify_all();
        if (thread.joinable()) thread.join();
        if (!display) return;
        if (direct) {
            direct->data = nullptr;  // the frame's pixels, not Xlib's to free
            XDestroyImage(direct);
        }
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
            if (!b.image || b.image->bits_per_pixel != 32 || b.image->byte_order != LSBFirst) return false;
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
        direct = XCreateImage(display, a.visual, static_cast<unsigned>(a.depth), ZPixmap, 0, nullptr,
                              static_cast<unsigned>(wd), static_cast<unsigned>(ht), 32, 0);
        if (!direct || direct->bits_per_pixel != 32) return false;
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

    // A run of rows of one of the buffer's rectangles.
    struct Rows {
        int rect, y0, y1;
    };
    std::vector<Rows> jobs;

    void copyRows(Buffer& b, const char* pixels, int pitch, const Rows& j) const {
        const SDL_Rect& r = b.rects[static_cast<size_t>(j.rect)];
        for (int y = j.y0; y < j.y1; ++y)
            std::memcpy(b.image->data + static_cast<size_t>(y) * b.image->bytes_per_line + static_cast<size_t>(r.x) * 4,
                        pixels + static_cast<size_t>(y) * pitch + static_cast<size_t>(r.x) * 4,
                        static_cast<size_t>(r.w) * 4);
    }

    // Copies the buffer's rectangles from `pixels`: a large frame's rows on
    // the drawing threads too (one thread's copy of a whole 1920 x 1080
    // frame was a fifth of the game thread's frame).
    void copy(Buffer& b, const char* pixels, int pitch, long long area) {
        jobs.clear();
        DrawPool& pool = DrawPool::shared();
        const long long parts = std::min<long long>(area / kPixelsPerCopyJob, pool.threads() * 2);
        if (parts < 2) {
            for (int i = 0; i < static_cast<int>(b.rects.size()); ++i) {
                const SDL_Rect& r = b.rects[static_cast<size_t>(i)];
                copyRows(b, pixels, pitch, Rows{i, r.y, r.y + r.h});
            }
            return;
        }
        const long long perJob = (area + parts - 1) / parts;
        for (int i = 0; i < static_cast<int>(b.rects.size()); ++i) {
            const SDL_Rect& r = b.rects[static_cast<size_t>(i)];
            const int step = static_cast<int>(std::max<long long>(1, perJob / r.w));
            for (int y = r.y; y < r.y + r.h; y += step) jobs.push_back(Rows{i, y, std::min(r.y + r.h, y + step)});
        }
        auto job = [&](int i) { copyRows(b, pixels, pitch, jobs[static_cast<size_t>(i)]); };
        pool.run(static_cast<int>(jobs.size()), job);
    }

    void present(const void* pixels, int pitch, const std::vector<SDL_Rect>& rects) {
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
        // put from here: the request carries the pixels (no buffer to keep
        // until the server has read it, no thread to wake), and the one
        // connection keeps it after what went before and before what follows.
        if (area < kMostDirectPixels) {
            std::unique_lock<std::mutex> l(m);
            if (queue.empty() && !buffers[0].busy && !buffers[1].busy) {
                l.unlock();  // the present thread touches the display only for what is queued
                direct->data = static_cast<char*>(const_cast<void*>(pixels));
                direct->bytes_per_line = pitch;
                for (const SDL_Rect& r : cut)
                    XPutImage(display, window, gc, direct, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.w),
                              static_cast<unsigned>(r.h));
                XFlush(display);
                direct->data = nullptr;
                unsynced = true;
                return;
            }
        }
        Buffer& b = buffers[next];
        {
            std::unique_lock<std::mutex> l(m);
            cv.wait(l, [&] { return !b.busy; });
        }
        b.rects = cut;
        copy(b, static_cast<const char*>(pixels), pitch, area);
        {
            std::lock_guard<std::mutex> l(m);
            b.busy = true;
            queue.push_back(next);
        }
        cv.notify_all();
        next ^= 1;
    }

    void finish() {
        std::unique_lock<std::mutex> l(m);
        cv.wait(l, [&] { return queue.empty() && !buffers[0].busy && !buffers[1].busy; });
        if (unsynced) {
            XSync(display, False);  // the server has drawn what was put from here
            unsynced = false;
        }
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
void X11Presenter::present(const void* pixels, int pitch, const std::vector<SDL_Rect>& rects) {
    impl_->present(pixels, pitch, rects);
}
void X11Presenter::finish() { impl_->finish(); }

#else

struct X11Presenter::Impl {};
std::unique_ptr<X11Presenter> X11Presenter::make(SDL_Window*, int, int) { return nullptr; }
int X11Presenter::width() const { return 0; }
int X11Presenter::height() const { return 0; }
void X11Presenter::present(const void*, int, const std::vector<SDL_Rect>&) {}
void X11Presenter::finish() {}

#endif

X11Presenter::X11Presenter(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
X11Presenter::~X11Presenter() = default;

}  // namespace rt
