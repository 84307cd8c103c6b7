/*
 * Backs SDL's stream callbacks with a caller's string. Either factory fills a Memory and hands it
 * to stream(), which hangs it on the SDL_RWops. Each callback gets it back through of(), and all
 * share its one position.
 */
#include "runtime/backend/memory_stream.hpp"

#include <algorithm>
#include <cstring>

namespace rt {

namespace {

// Exactly one of `out` and `in` is set, and size() relies on that.
struct Memory {
    std::string* out = nullptr;      // a writer's
    const std::string* in = nullptr;  // a reader's
    std::function<bool()> mayRead;
    bool stopped = false;
    size_t at = 0;  // the position

    size_t size() const { return out ? out->size() : in->size(); }
};

Memory& of(SDL_RWops* c) { return *static_cast<Memory*>(c->hidden.unknown.data1); }

SDL_RWops* stream(Memory* m) {
    SDL_RWops* rw = SDL_AllocRW();
    // stream() owns `m` from the call on, so a failed allocation frees it here.
    if (!rw) {
        delete m;
        return nullptr;
    }
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = m;
    rw->size = [](SDL_RWops* c) -> Sint64 { return Sint64(of(c).size()); };
    rw->seek = [](SDL_RWops* c, Sint64 offset, int whence) -> Sint64 {
        Memory& k = of(c);
        const Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? Sint64(k.at) : Sint64(k.size());
        // SDL_SetError returns -1, and the position stays put.
        if (base + offset < 0) return SDL_SetError("seek before the start");
        k.at = size_t(base + offset);
        return Sint64(k.at);
    };
    rw->read = [](SDL_RWops* c, void* to, size_t size, size_t n) -> size_t {
        Memory& k = of(c);
        if (!k.in || size == 0 || k.stopped) return 0;
        if (k.mayRead && !k.mayRead()) {
            k.stopped = true;
            return 0;
        }
        // A seek may pass the end; unsigned subtraction would then wrap.
        const size_t left = k.at < k.in->size() ? k.in->size() - k.at : 0;
        // Whole items only: 10 bytes left, size 4, n 5 gives 2 items and moves 8 bytes.
        const size_t whole = std::min(n, left / size);
        std::memcpy(to, k.in->data() + k.at, whole * size);
        k.at += whole * size;
        return whole;
    };
    rw->write = [](SDL_RWops* c, const void* from, size_t size, size_t n) -> size_t {
        Memory& k = of(c);
        if (!k.out) return 0;
        const size_t len = size * n;
        // Overwrites from the position, growing the string only past its end; a gap left by a seek
        // fills with zero bytes.
        if (k.out->size() < k.at + len) k.out->resize(k.at + len);
        if (len) std::memcpy(k.out->data() + k.at, from, len);
        k.at += len;
        return n;
    };
    rw->close = [](SDL_RWops* c) -> int {
        // Memory goes first, being reached through `c`.
        delete &of(c);
        SDL_FreeRW(c);
        return 0;
    };
    return rw;
}

}  // namespace

SDL_RWops* stringWriter(std::string& out) {
    auto* m = new Memory;
    m->out = &out;
    return stream(m);
}

SDL_RWops* stringReader(const std::string& bytes, std::function<bool()> mayRead) {
    auto* m = new Memory;
    m->in = &bytes;
    m->mayRead = std::move(mayRead);
    return stream(m);
}

}  // namespace rt
