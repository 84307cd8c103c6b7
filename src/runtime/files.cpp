/*
 * Reads a whole regular file into memory under a size limit, and words each refusal as the path
 * followed by the reason. A check by path comes first and turns away folders, devices and
 * oversized files without opening them. The same judgement is repeated on the open descriptor,
 * since the path may name something else by then, and the read loop applies the limit once more to
 * a file that grows meanwhile. An empty file gives an empty string, while nullopt always comes
 * with a reason.
 */
#include "runtime/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "runtime/device/log.hpp"

namespace rt {

namespace {

// "" for a regular file within the bound, else the reason (without the path).
std::string judge(const struct stat& st, uint64_t maxBytes) {
    if (S_ISREG(st.st_mode)) {
        const auto size = static_cast<uint64_t>(st.st_size);
        // The limit is inclusive: a file of exactly maxBytes passes.
        if (size <= maxBytes) return "";
        return std::to_string(size) + " bytes, more than the " + std::to_string(maxBytes) + " such a file may hold";
    }
    if (S_ISDIR(st.st_mode)) return "a folder, not a regular file";
    if (S_ISFIFO(st.st_mode)) return "a FIFO, not a regular file";
    if (S_ISSOCK(st.st_mode)) return "a socket, not a regular file";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device, not a regular file";
    return "not a regular file";
}

std::string named(const std::string& path, const std::string& why) { return forLog(path) + ": " + why; }

}  // namespace

std::string unreadableFile(const std::string& path, uint64_t maxBytes, bool* missing) {
    if (missing) *missing = false;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        const int err = errno;
        // ENOTDIR means a parent in the path is not a folder, so the file cannot exist either;
        // other errors, such as denied permission, leave missing false.
        if (missing) *missing = err == ENOENT || err == ENOTDIR;
        return named(path, err == ENOENT ? "no such file" : std::strerror(err));
    }
    const std::string why = judge(st, maxBytes);
    return why.empty() ? "" : named(path, why);
}

std::optional<std::string> readBoundedFile(const std::string& path, uint64_t maxBytes, std::string& why,
                                           bool* missing) {
    why = unreadableFile(path, maxBytes, missing);
    if (!why.empty()) return std::nullopt;
    // Opened without blocking, so a FIFO that took the file's place since
    // the look above is refused below instead of waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int err = errno;
        if (missing) *missing = err == ENOENT;
        why = named(path, std::strerror(err));
        return std::nullopt;
    }
    // Closes the descriptor on every return below, the failures included.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        why = named(path, std::strerror(errno));
        return std::nullopt;
    }
    if (const std::string bad = judge(st, maxBytes); !bad.empty()) {
        why = named(path, bad);
        return std::nullopt;
    }
    std::string out;
    // The size was just judged, so this first allocation stays within maxBytes.
    out.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    for (;;) {
        // A read into zero bytes returns 0 and would pass for the end of the file, so there must
        // be room before each read. A 10-byte file fills the buffer at once, the buffer grows to
        // 4106, and the next read returns 0.
        if (got == out.size()) out.resize(out.size() + 4096);  // it grew since the look
        const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            why = named(path, std::strerror(errno));
            return std::nullopt;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
        if (got > maxBytes) {
            why = named(path, "more than the " + std::to_string(maxBytes) + " bytes such a file may hold");
            return std::nullopt;
        }
    }
    // Cuts the spare room, 4106 back to 10 in that case, and also the tail left when the file
    // shrank after its size was taken.
    out.resize(got);
    return out;
}

}  // namespace rt
