// Downloads over https: each transfer runs on a thread of its own, and its
// result is delivered on the game thread at the start of a frame tick, in
// turn with everything else. What arrives is data only: bytes within a size
// cap, or a picture decoded from them (PNG or JPEG, bounded in size); nothing
// downloaded is ever run.
//
// Every transfer is https only (redirects too), checks the server's
// certificate and host name against the system's certificate authorities, or
// against the file named by the setting "download_ca_file" when it is set,
// and ends at its time limit. A failure of any kind is a result with a reason
// for the log, never an exception on the game thread.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/net/picture.hpp"

namespace rt {
class Node;
class BitmapData;
}  // namespace rt

namespace rt::net {

struct Limits {
    size_t maxBytes = 2 * 1024 * 1024;  // a longer answer fails
    int timeoutMs = 10000;              // the whole transfer, connection included
};

struct Response {
    bool ok = false;    // a 2xx answer, complete and within the limits
    long status = 0;    // the HTTP status, 0 when no answer came
    std::string body;   // the answer (empty unless ok)
    std::string error;  // why it failed, for the log ("" when ok)
};

struct PictureResult {
    bool ok = false;
    std::shared_ptr<BitmapData> bitmap;  // set when ok
    std::string error;                   // why it failed, for the log
};

namespace detail {
struct Job;
}

// A running download. Cancelling drops its result (its callback never runs);
// so does the end of its owner node or of the runtime.
class Download {
public:
    Download() = default;
    void cancel();
    // Started and neither delivered nor cancelled.
    bool pending() const;

private:
    friend class Transfers;
    explicit Download(std::shared_ptr<detail::Job> j) : job_(std::move(j)) {}
    std::shared_ptr<detail::Job> job_;
};

// An https address this module would fetch: what the URL opener accepts,
// with the https scheme.
bool isFetchableURL(const std::string& url);

// Starts a download of `url`; `done` runs on the game thread at a later
// tick, never inside the call (an address that is refused fails that way too).
Download fetch(const std::string& url, const Limits& limits, std::function<void(const Response&)> done,
               const Node* owner = nullptr);
// The same, decoding the answer as a picture off the game thread.
Download fetchPicture(const std::string& url, const Limits& limits, const PictureLimits& pictureLimits,
                      std::function<void(const PictureResult&)> done, const Node* owner = nullptr);

// Threads that the end of a runtime let go and that still run: the program's
// exit does not run the libraries' clean-up under them.
size_t threadsLeftRunning();

// The runtime's transfers (Runtime owns one): started on the game thread,
// delivered at ticks, cancelled and waited for when the runtime goes.
class Transfers {
public:
    Transfers() = default;
    ~Transfers();
    Transfers(const Transfers&) = delete;
    Transfers& operator=(const Transfers&) = delete;

    Download start(std::shared_ptr<detail::Job> job);
    // Runs the callbacks of the transfers that have finished (game thread).
    void deliver();
    // Cancels every transfer and waits for their threads, kEndWaitMs at
    // most: a thread still running then is let go (it ends on its own soon,
    // at its next progress call or read).
    void cancelAll();
    static constexpr int kEndWaitMs = 250;
    // Transfers started and not yet delivered.
    size_t count() const { return jobs_.size(); }
    // Tests: waits in real time, up to `seconds`, until every transfer has
    // finished on its thread (delivery still waits for a tick). True when
    // none is left running.
    bool waitFinished(double seconds) const;

private:
    std::vector<std::shared_ptr<detail::Job>> jobs_;
};

}  // namespace rt::net
