// A disk and a folder that are unwell, for the tests of the save stores:
//
// - FullDisk: while it lives, SQLite's files go through a file system that
//   is the real one underneath, except that while it is full every write
//   that would make a file longer fails as on a full disk (SQLITE_FULL), as
//   does a truncation that would grow one. Connections opened while it
//   lives use it; it closes the stores' files when it goes.
// - unprivileged(fn): runs fn in a child process that file permissions bind
//   (the user nobody when the tests run as root), and returns its answer.
#pragma once

#include <grp.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>

#include "runtime/store/store.hpp"

namespace testsupport {

class FullDisk {
public:
    FullDisk() {
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "orrinvale-full-disk";
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.pAppData = this;
        vfs_.xOpen = &FullDisk::open;
        vfs_.xDelete = [](sqlite3_vfs* v, const char* n, int s) { return self(v).real_->xDelete(self(v).real_, n, s); };
        vfs_.xAccess = [](sqlite3_vfs* v, const char* n, int f, int* o) {
            return self(v).real_->xAccess(self(v).real_, n, f, o);
        };
        vfs_.xFullPathname = [](sqlite3_vfs* v, const char* n, int k, char* o) {
            return self(v).real_->xFullPathname(self(v).real_, n, k, o);
        };
        if (sqlite3_vfs_register(&vfs_, 1) != SQLITE_OK) throw std::runtime_error("cannot register the full disk");
    }
    ~FullDisk() {
        rt::store::closeAll();  // no connection outlives the disk it uses
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, 1);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    void fill(bool full) { full_ = full; }
    int refused() const { return refused_; }  // writes refused so far

private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
        FullDisk* disk;
    };
    static FullDisk& self(sqlite3_vfs* v) { return *static_cast<FullDisk*>(v->pAppData); }
    static File& file(sqlite3_file* f) { return *reinterpret_cast<File*>(f); }
    static sqlite3_file* real(sqlite3_file* f) { return file(f).real; }
    static const sqlite3_io_methods* m(sqlite3_file* f) { return real(f)->pMethods; }

    // Whether a file grown to `end` bytes no longer fits.
    static bool wontFit(sqlite3_file* f, sqlite3_int64 end) {
        FullDisk& d = *file(f).disk;
        if (!d.full_) return false;
        sqlite3_int64 size = 0;
        if (m(f)->xFileSize(real(f), &size) != SQLITE_OK || end > size) {
            ++d.refused_;
            return true;
        }
        return false;
    }

    static int open(sqlite3_vfs* v, const char* name, sqlite3_file* f, int flags, int* outFlags) {
        File& fl = file(f);
        fl.real = reinterpret_cast<sqlite3_file*>(&fl + 1);
        fl.disk = &self(v);
        const int rc = self(v).real_->xOpen(self(v).real_, name, fl.real, flags, outFlags);
        fl.base.pMethods = fl.real->pMethods ? &kMethods : nullptr;
        return rc;
    }

    static inline const sqlite3_io_methods kMethods = {
        3,
        [](sqlite3_file* f) { return m(f)->xClose(real(f)); },
        [](sqlite3_file* f, void* p, int n, sqlite3_int64 off) { return m(f)->xRead(real(f), p, n, off); },
        [](sqlite3_file* f, const void* p, int n, sqlite3_int64 off) {
            return wontFit(f, off + n) ? SQLITE_FULL : m(f)->xWrite(real(f), p, n, off);
        },
        [](sqlite3_file* f, sqlite3_int64 size) {
            return wontFit(f, size) ? SQLITE_FULL : m(f)->xTruncate(real(f), size);
        },
        [](sqlite3_file* f, int flags) { return m(f)->xSync(real(f), flags); },
        [](sqlite3_file* f, sqlite3_int64* size) { return m(f)->xFileSize(real(f), size); },
        [](sqlite3_file* f, int l) { return m(f)->xLock(real(f), l); },
        [](sqlite3_file* f, int l) { return m(f)->xUnlock(real(f), l); },
        [](sqlite3_file* f, int* out) { return m(f)->xCheckReservedLock(real(f), out); },
        [](sqlite3_file* f, int op, void* arg) { return m(f)->xFileControl(real(f), op, arg); },
        [](sqlite3_file* f) { return m(f)->xSectorSize(real(f)); },
        [](sqlite3_file* f) { return m(f)->xDeviceCharacteristics(real(f)); },
        [](sqlite3_file* f, int pg, int sz, int extend, void volatile** p) {
            return m(f)->xShmMap(real(f), pg, sz, extend, p);
        },
        [](sqlite3_file* f, int off, int n, int flags) { return m(f)->xShmLock(real(f), off, n, flags); },
        [](sqlite3_file* f) { m(f)->xShmBarrier(real(f)); },
        [](sqlite3_file* f, int del) { return m(f)->xShmUnmap(real(f), del); },
        [](sqlite3_file* f, sqlite3_int64 off, int n, void** p) { return m(f)->xFetch(real(f), off, n, p); },
        [](sqlite3_file* f, sqlite3_int64 off, void* p) { return m(f)->xUnfetch(real(f), off, p); },
    };

    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
    bool full_ = false;
    int refused_ = 0;
};

// The child's answer ("ok" or what went wrong), or "skip: ..." when the
// child cannot give up the powers of root.
inline std::string unprivileged(const std::function<std::string()>& fn) {
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return "no fork";
    if (pid == 0) {
        close(fds[0]);
        std::string answer;
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            answer = "skip: cannot run as the user nobody";
        else
            answer = fn();
        const ssize_t ignored = write(fds[1], answer.data(), answer.size());
        (void)ignored;
        _exit(0);  // no exit handlers: the parent owns the test's state
    }
    close(fds[1]);
    std::string answer;
    char buf[512];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) answer.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child failed, status " + std::to_string(status);
    return answer;
}

}  // namespace testsupport
