// Files named from outside (the data folder, a setting, the command line,
// the assets): each is a regular file within a size bound before it is
// read. A folder, a FIFO, a device or an oversized file is refused with a
// reason naming it, and nothing waits on a FIFO: a name is looked at with
// stat (which never opens it), and a file is opened without blocking and
// checked again on the open descriptor, so a FIFO put in its place in
// between is refused too.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace rt {

// Bounds of the files the game reads, each far above what a healthy file of
// its kind holds.
constexpr uint64_t kMaxSettingsBytes = 1 << 20;       // settings.ini
constexpr uint64_t kMaxScriptBytes = 16 << 20;        // a --script file
constexpr uint64_t kMaxDocumentBytes = 64 << 20;      // an art file, a texts file
constexpr uint64_t kMaxCertificateBytes = 16 << 20;   // download_ca_file
constexpr uint64_t kMaxStoreFileBytes = 256 << 20;    // the save file, its log and index

// Why `path` may not be read: "" when it is a regular file (a link to one
// counts) of at most maxBytes; else the path and the reason ("PATH: no such
// file", "PATH: a FIFO, not a regular file", "PATH: 3221225472 bytes, more
// than the 268435456 such a file may hold"). `missing` tells the first.
std::string unreadableFile(const std::string& path, uint64_t maxBytes, bool* missing = nullptr);

// The whole file, when it passes the check above; otherwise nullopt with
// the reason in `why` (and `missing` set when there is no such file).
std::optional<std::string> readBoundedFile(const std::string& path, uint64_t maxBytes, std::string& why,
                                           bool* missing = nullptr);

}  // namespace rt
