/*
 * Runs each https transfer on a thread of its own and hands the result back on the game thread.
 * fetch and fetchPicture fill a Job and pass it through startJob to Transfers::start, which spawns
 * the worker; work downloads with curl, decodes when a picture was asked for, and raises
 * `finished`. deliver then joins the worker and runs the callback, unless the job was cancelled or
 * its owner is gone. The Download handle, the Transfers list and the worker share the Job, and the
 * worker's results may be read only once `finished` is set.
 */
#include "runtime/net/download.hpp"

#include <SDL.h>
#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

#include "runtime/device/device.hpp"
#include "runtime/device/log.hpp"
#include "runtime/display/bitmap.hpp"
#include "runtime/files.hpp"
#include "runtime/runtime.hpp"

namespace rt::net {

namespace detail {

// The request fields are filled in before the worker starts and only read by it. `worker` must be
// joined or detached before the last reference goes, since destroying a joinable std::thread ends
// the program.
struct Job {
    std::string url;
    Limits limits;
    std::string caFile;
    bool picture = false;
    PictureLimits pictureLimits;
    std::function<void(const Response&)> onResponse;
    std::function<void(const PictureResult&)> onPicture;
    std::shared_ptr<const bool> ownerAlive;  // null: no owner
    std::atomic<bool> cancelled{false};
    std::atomic<bool> finished{false};
    // The thread: running, ended, or let go by the runtime's end.
    enum : int { Running, Ended, LetGo };
    std::atomic<int> thread{Running};
    bool delivered = false;
    std::thread worker;
    // Written by the worker before it sets `finished`.
    Response response;
    std::optional<Picture> decoded;
};

}  // namespace detail

using detail::Job;

namespace {

struct Sink {
    std::string* body;
    size_t maxBytes;
    bool over = false;
    const std::atomic<bool>* cancelled;
};

// Returning fewer bytes than were offered makes curl stop with a write error, so `over` records
// that the cap was the cause. An answer of exactly maxBytes passes: with a cap of 2097152 and
// 2097000 bytes held, a chunk of 152 is kept and one of 153 ends the transfer.
size_t onData(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const size_t n = size * count;
    if (sink->body->size() + n > sink->maxBytes) {
        sink->over = true;
        return 0;  // ends the transfer
    }
    sink->body->append(data, n);
    return n;
}

// A non-zero return makes curl abort. Curl asks regularly even while no data arrives, so a silent
// server does not hold up a cancel.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Sink*>(user)->cancelled->load() ? 1 : 0;
}

std::string tooLarge(size_t max) { return "answer larger than " + std::to_string(max) + " bytes"; }

// One transfer on the worker thread.
Response transfer(const Job& job) {
    Response r;
    CURL* c = curl_easy_init();
    if (!c) {
        r.error = "cannot start a transfer";
        return r;
    }
    Sink sink{&r.body, job.limits.maxBytes, false, &job.cancelled};
    char err[CURL_ERROR_SIZE] = {};
    // Curl does not read a timeout of 0 as "at once" but as no limit or its own default, so zero
    // and negative settings become 1 ms.
    const long timeout = std::max(1, job.limits.timeoutMs);
    curl_easy_setopt(c, CURLOPT_URL, job.url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!job.caFile.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, job.caFile.c_str());
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, timeout);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, timeout);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);  // threads: no alarm signals
    // This refuses an answer by its announced length before the body is read; onData counts what
    // really arrives, for answers that announce none.
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job.limits.maxBytes));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onData);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &sink);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, err);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "orrinvale/" ORR_VERSION);
    const CURLcode rc = curl_easy_perform(c);
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.status);
    curl_easy_cleanup(c);
    // The order picks the truest reason: a cancel surfaces in curl as an abort and a passed cap as
    // a write error, so both are tested before curl's own text. The status counts only after a
    // complete transfer, so a finished 404 page gives "HTTP 404".
    if (job.cancelled) {
        r.error = "cancelled";
    } else if (sink.over || rc == CURLE_FILESIZE_EXCEEDED) {
        r.error = tooLarge(job.limits.maxBytes);
    } else if (rc == CURLE_OPERATION_TIMEDOUT) {
        r.error = "no answer within " + std::to_string(timeout) + " ms";
    } else if (rc != CURLE_OK) {
        r.error = err[0] ? std::string(err) : std::string(curl_easy_strerror(rc));
    } else if (r.status < 200 || r.status > 299) {
        r.error = "HTTP " + std::to_string(r.status);
    } else {
        r.ok = true;
    }
    if (!r.ok) r.body.clear();
    return r;
}

// Threads of transfers that the runtime's end let go while they ran.
std::atomic<size_t> gLetGo{0};

void work(Job& job) {
    try {
        job.response = transfer(job);
        if (job.picture && job.response.ok) {
            std::string why;
            job.decoded = decodePicture(job.response.body, job.pictureLimits, &why, &job.cancelled);
            if (!job.decoded) {
                job.response.ok = false;
                job.response.error = why;
            }
            job.response.body.clear();
        }
    } catch (const std::exception& e) {  // memory, say: a failed transfer, not the end of the program
        job.decoded.reset();
        job.response = Response{};
        job.response.error = e.what();
    }
    SDL_TLSCleanup();  // the decoder's error text lives in this thread's storage
    // Publishes `response` and `decoded`: neither is written after this store, and deliver reads
    // them only after seeing it.
    job.finished = true;
}

// Called before a worker is spawned, since curl_easy_init would otherwise do this set-up itself,
// perhaps from several workers at once.
void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

Download startJob(std::shared_ptr<Job> job, const std::string& url, const Limits& limits, const Node* owner) {
    job->url = url;
    job->limits = limits;
    job->ownerAlive = owner ? ownerToken(owner) : nullptr;
    if (!isFetchableURL(url)) {
        job->response.error = url.empty() ? "no address set" : "refused address \"" + forLog(url, 120) + "\"";
        job->finished = true;
    } else {
        job->caFile = rt::device::setting("download_ca_file");
        // The TLS library opens the file itself and waits on a FIFO for ever:
        // only a regular file of sane size is handed to it, else nothing is
        // fetched (as with a file that is missing).
        if (!job->caFile.empty()) {
            bool missing = false;
            const std::string why = unreadableFile(job->caFile, kMaxCertificateBytes, &missing);
            if (!why.empty() && !missing) {
                job->response.error = "download_ca_file " + why;
                job->finished = true;
            }
        }
    }
    return Runtime::get().transfers().start(std::move(job));
}

}  // namespace

// ---------------------------------------------------------------------------

void Download::cancel() {
    // Only raises the flag: the job stays in the Transfers list until its worker has finished, and
    // deliver then drops it without a callback.
    if (job_) job_->cancelled = true;
}

bool Download::pending() const { return job_ && !job_->delivered && !job_->cancelled; }

bool isFetchableURL(const std::string& url) {
    if (!rt::device::isOpenableURL(url) || url.size() < 8) return false;
    std::string scheme = url.substr(0, 8);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char ch) { return std::tolower(ch); });
    return scheme == "https://";
}

Download fetch(const std::string& url, const Limits& limits, std::function<void(const Response&)> done,
               const Node* owner) {
    auto job = std::make_shared<Job>();
    job->onResponse = std::move(done);
    return startJob(std::move(job), url, limits, owner);
}

Download fetchPicture(const std::string& url, const Limits& limits, const PictureLimits& pictureLimits,
                      std::function<void(const PictureResult&)> done, const Node* owner) {
    auto job = std::make_shared<Job>();
    job->picture = true;
    job->pictureLimits = pictureLimits;
    job->onPicture = std::move(done);
    return startJob(std::move(job), url, limits, owner);
}

// ---------------------------------------------------------------------------

Transfers::~Transfers() { cancelAll(); }

size_t threadsLeftRunning() { return gLetGo.load(); }

Download Transfers::start(std::shared_ptr<Job> job) {
    if (!job->finished) {
        globalInit();
        // The thread shares the job: a thread the end of the runtime lets go
        // still has it.
        job->worker = std::thread([job] {
            work(*job);
            // If cancelAll set LetGo first, it has counted this thread in gLetGo and will not join
            // it, so the thread takes itself off the count.
            if (job->thread.exchange(Job::Ended) == Job::LetGo) --gLetGo;
        });
    }
    jobs_.push_back(job);
    return Download(std::move(job));
}

void Transfers::deliver() {
    if (jobs_.empty()) return;
    std::vector<std::shared_ptr<Job>> done;
    for (auto it = jobs_.begin(); it != jobs_.end();) {
        if ((*it)->finished) {
            // A refused job never had a thread; for the others the wait is short, as `finished` is
            // set at the end of the work.
            if ((*it)->worker.joinable()) (*it)->worker.join();
            done.push_back(std::move(*it));
            it = jobs_.erase(it);
        } else {
            ++it;
        }
    }
    // Callbacks may start new transfers: the list is settled first.
    for (auto& job : done) {
        // Set before the callback, so pending() is already false inside it.
        job->delivered = true;
        // Looked at just before each callback, because an earlier one in this batch may have
        // cancelled the job or ended its owner.
        if (job->cancelled || (job->ownerAlive && !*job->ownerAlive)) continue;
        Runtime::get().guard("download", [&] {
            if (!job->picture) {
                if (job->onResponse) job->onResponse(job->response);
                return;
            }
            PictureResult r;
            r.ok = job->response.ok && job->decoded;
            r.error = job->response.error;
            if (r.ok) {
                r.bitmap = std::make_shared<BitmapData>(job->decoded->width, job->decoded->height);
                r.bitmap->pixels() = std::move(job->decoded->argb);
            }
            if (job->onPicture) job->onPicture(r);
        });
    }
}

void Transfers::cancelAll() {
    // All flags go up first, so the transfers wind down side by side and share one deadline of 250
    // ms instead of taking one each.
    for (auto& job : jobs_) job->cancelled = true;
    // A cancelled transfer ends at its next progress call, a decode at its
    // next read; what has not ended by the deadline is let go, so the end of
    // a run never waits for a server or a picture.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kEndWaitMs);
    while (std::chrono::steady_clock::now() < until &&
           !std::all_of(jobs_.begin(), jobs_.end(), [](const auto& j) { return j->finished.load(); }))
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    for (auto& job : jobs_) {
        if (job->worker.joinable()) {
            // Raised before the hand-over, so the worker's own decrement cannot come first and
            // wrap the unsigned count below zero. If the job has finished, or its thread reached
            // Ended first, nothing is let go: the count is taken back and the join is brief.
            ++gLetGo;
            int running = Job::Running;
            if (!job->finished && job->thread.compare_exchange_strong(running, Job::LetGo)) {
                job->worker.detach();
            } else {
                --gLetGo;
                job->worker.join();
            }
        }
        job->delivered = true;
    }
    jobs_.clear();
}

// Looks at the jobs before the clock, so 0 seconds still gives one look and an empty list is true
// at once. It neither joins nor delivers.
bool Transfers::waitFinished(double seconds) const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (true) {
        const bool all = std::all_of(jobs_.begin(), jobs_.end(), [](const auto& j) { return j->finished.load(); });
        if (all) return true;
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace rt::net
